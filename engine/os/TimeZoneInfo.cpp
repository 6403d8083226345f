/*
 * Answers which UTC offset applies at an instant and converts date-times both ways with it. A zone
 * comes from a fixed offset, a POSIX TZ rule or TZif data, and malformed rules or data yield no
 * zone. TypeAt is the lookup behind both conversions: it searches the sorted transitions and hands
 * instants past the last one to the rule, if there is one. Zones are shared as const objects; the
 * detected local zone sits in a slot guarded by a mutex until ClearCachedData empties it.
 */
#include "engine/os/TimeZoneInfo.h"

#include "engine/os/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"

namespace Kiva {

// A date in a POSIX TZ rule: Jn (1..365, no leap day), n (0..365) or Mm.w.d.
struct PosixDate {
    enum class Kind { Julian1, Julian0, MonthWeekDay } kind = Kind::MonthWeekDay;
    // For the two Julian kinds day is a day of the year; for MonthWeekDay it is the weekday, 0 for
    // Sunday, and month and week are used as well.
    int day = 0, month = 0, week = 0;
    std::int64_t time = 2 * 3600;  // local seconds after midnight
};

// Offsets are stored with east positive, the reverse of the sign in the rule text. Without hasDst
// the lookup reads stdOffset alone.
struct TimeZoneInfo::Rule {
    std::int64_t stdOffset = 0;  // seconds east of UTC
    std::int64_t dstOffset = 0;
    bool hasDst = false;
    PosixDate start, end;
};

namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t YearStartUnix(int year) {
    return (DateTime(year, 1, 1).Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
}

// Seconds from the start of `year` (local) to the rule date.
std::int64_t RuleSeconds(const PosixDate& d, int year) {
    std::int64_t yday = 0;
    switch (d.kind) {
        case PosixDate::Kind::Julian1:
            // This count never includes 29 February, so from day 60 (1 March) on a leap year needs
            // one more: day 60 gives 60 in a leap year and 59 otherwise.
            yday = d.day - 1 + ((DateTime::IsLeapYear(year) && d.day >= 60) ? 1 : 0);
            break;
        case PosixDate::Kind::Julian0: yday = d.day; break;
        case PosixDate::Kind::MonthWeekDay: {
            const int first = DateTime(year, d.month, 1).DayOfWeek();
            // First matching weekday, then whole weeks. For M3.2.0 in 2024, 1 March is a Friday
            // (5), so this is 1 + 2 + 7 = 10 March. Week 5 means the last such weekday and may run
            // past the month, so it is pulled back below: M10.5.0 gives 34, then 27.
            int mday = 1 + (d.day - first + 7) % 7 + 7 * (d.week - 1);
            const int dim = DateTime::DaysInMonth(year, d.month);
            while (mday > dim) mday -= 7;
            yday = DateTime(year, d.month, mday).DayOfYear() - 1;
            break;
        }
    }
    return yday * kDay + d.time;
}

TimeZoneInfo::LocalType RuleTypeAt(const TimeZoneInfo::Rule& r, std::int64_t t) {
    if (!r.hasDst) return {r.stdOffset, false};
    // Instants beyond the calendar (with two days for the offset, which the
    // parser keeps within a day) keep standard time; tested on `t` itself,
    // before any arithmetic could overflow.
    constexpr std::int64_t kFirstUnix = -DateTime::UnixEpochTicks / DateTime::TicksPerSecond;
    constexpr std::int64_t kLastUnix = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
    if (t < kFirstUnix + 2 * kDay || t > kLastUnix - 2 * kDay) return {r.stdOffset, false};
    const std::int64_t local = t + r.stdOffset;
    const std::int64_t ticks = DateTime::UnixEpochTicks + local * DateTime::TicksPerSecond;
    const int year = DateTime(ticks).Year();
    const std::int64_t base = YearStartUnix(year);
    // The start is written in standard time and the end in daylight time, so each drops a
    // different offset: with EST5EDT, 02:00 becomes 07:00 UTC in March and 06:00 UTC in November.
    const std::int64_t start = base + RuleSeconds(r.start, year) - r.stdOffset;
    const std::int64_t end = base + RuleSeconds(r.end, year) - r.dstOffset;
    // In the southern hemisphere start falls after end within a year, so daylight time is
    // everything outside the span from end to start.
    const bool dst = start < end ? (t >= start && t < end) : !(t >= end && t < start);
    return dst ? TimeZoneInfo::LocalType{r.dstOffset, true} : TimeZoneInfo::LocalType{r.stdOffset, false};
}

// --- POSIX TZ string parsing -------------------------------------------------

class PosixParser {
public:
    explicit PosixParser(std::string_view s) : s_(s) {}

    // Reads a name and offset, then optionally a daylight name, its offset and two dates. Text
    // left over fails the whole parse.
    std::optional<TimeZoneInfo::Rule> Parse() {
        TimeZoneInfo::Rule r;
        if (!Name()) return std::nullopt;
        auto standard = Offset();
        if (!standard) return std::nullopt;
        // POSIX counts west of Greenwich as positive: EST5 parses as 18000 and is stored as
        // -18000.
        r.stdOffset = -*standard;
        if (AtEnd()) return r;
        if (!Name()) return std::nullopt;
        r.hasDst = true;
        r.dstOffset = r.stdOffset + 3600;
        if (!AtEnd() && Peek() != ',') {
            auto dst = Offset();
            if (!dst) return std::nullopt;
            r.dstOffset = -*dst;
        }
        if (AtEnd()) {  // the customary default rule
            r.start = {PosixDate::Kind::MonthWeekDay, 0, 3, 2, 7200};
            r.end = {PosixDate::Kind::MonthWeekDay, 0, 11, 1, 7200};
            return r;
        }
        if (!Eat(',') || !Date(r.start) || !Eat(',') || !Date(r.end) || !AtEnd()) return std::nullopt;
        return r;
    }

private:
    bool AtEnd() const { return i_ >= s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    bool Name() {
        if (Eat('<')) {
            const std::size_t close = s_.find('>', i_);
            if (close == std::string_view::npos || close - i_ < 3) return false;
            i_ = close + 1;
            return true;
        }
        const std::size_t begin = i_;
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) ++i_;
        return i_ - begin >= 3;
    }
    std::optional<int> Number(int maxValue) {
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) return std::nullopt;
        int v = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            v = v * 10 + (s_[i_++] - '0');
            // Testing after each digit also keeps v from overflowing on a long run of digits.
            if (v > maxValue) return std::nullopt;
        }
        return v;
    }
    // [+-]hh[:mm[:ss]] as seconds, sign as written.
    std::optional<std::int64_t> Offset(int maxHours = 24) {
        int sign = 1;
        if (Eat('-')) sign = -1;
        else Eat('+');
        auto h = Number(maxHours);
        if (!h) return std::nullopt;
        std::int64_t v = *h * 3600LL;
        if (Eat(':')) {
            auto m = Number(59);
            if (!m) return std::nullopt;
            v += *m * 60LL;
            if (Eat(':')) {
                auto sec = Number(59);
                if (!sec) return std::nullopt;
                v += *sec;
            }
        }
        return sign * v;
    }
    bool Date(PosixDate& d) {
        if (Eat('J')) {
            auto n = Number(365);
            if (!n || *n < 1) return false;
            d.kind = PosixDate::Kind::Julian1;
            d.day = *n;
        } else if (Eat('M')) {
            auto m = Number(12);
            if (!m || *m < 1 || !Eat('.')) return false;
            auto w = Number(5);
            if (!w || *w < 1 || !Eat('.')) return false;
            auto wd = Number(6);
            if (!wd) return false;
            d.kind = PosixDate::Kind::MonthWeekDay;
            d.month = *m;
            d.week = *w;
            d.day = *wd;
        } else {
            auto n = Number(365);
            if (!n) return false;
            d.kind = PosixDate::Kind::Julian0;
            d.day = *n;
        }
        d.time = 7200;
        if (Eat('/')) {
            // A rule time may be negative or pass 24 hours, up to 167: /-1 is 23:00 on the day
            // before.
            auto t = Offset(167);
            if (!t) return false;
            d.time = *t;
        }
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// --- TZif parsing ------------------------------------------------------------

struct Reader {
    std::string_view data;
    std::size_t pos = 0;
    // Once false it stays false and later reads return 0, so callers can read a run of fields and
    // test it once.
    bool ok = true;

    bool Has(std::size_t n) const { return ok && pos <= data.size() && data.size() - pos >= n; }
    std::uint64_t Be(std::size_t n) {
        if (!Has(n)) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        // Big-endian; the cast to unsigned char stops bytes of 0x80 and above from being
        // sign-extended over the earlier ones. 00 00 0E 10 gives 3600.
        for (std::size_t k = 0; k < n; ++k) v = (v << 8) | static_cast<unsigned char>(data[pos + k]);
        pos += n;
        return v;
    }
    void Skip(std::size_t n) {
        if (!Has(n)) ok = false;
        else pos += n;
    }
};

struct TzifCounts {
    std::uint32_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

bool ReadHeader(Reader& r, char& version, TzifCounts& c) {
    if (!r.Has(44) || r.data.substr(r.pos, 4) != "TZif") return false;
    version = r.data[r.pos + 4];
    r.Skip(20);
    c.isut = static_cast<std::uint32_t>(r.Be(4));
    c.isstd = static_cast<std::uint32_t>(r.Be(4));
    c.leap = static_cast<std::uint32_t>(r.Be(4));
    c.time = static_cast<std::uint32_t>(r.Be(4));
    c.type = static_cast<std::uint32_t>(r.Be(4));
    c.chars = static_cast<std::uint32_t>(r.Be(4));
    // Transition indexes are one byte wide, so more than 256 types could not be addressed. The
    // limit on time bounds the vectors FromTzif allocates from a damaged header.
    return r.ok && c.type > 0 && c.type <= 256 && c.time <= 100000 && c.leap <= 100000 && c.chars <= 100000;
}

std::filesystem::path ZoneFolder() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/usr/share/zoneinfo");
}

// The id is appended to the zone folder, so an absolute path, which would replace the folder, and
// components that climb out of it are refused.
bool IsSafeZoneId(std::string_view id) {
    if (id.empty() || id.front() == '/' || id.size() > 255) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+')) return false;
    std::size_t start = 0;
    while (start <= id.size()) {  // no empty, "." or ".." component
        const std::size_t slash = std::min(id.find('/', start), id.size());
        const std::string_view part = id.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Adds no log entry of its own, so DetectLocal can try a name and go on to a rule;
// FindSystemTimeZoneById reports the error.
std::shared_ptr<const TimeZoneInfo> FindQuiet(std::string_view id) {
    if (!IsSafeZoneId(id)) return nullptr;
    auto data = FileSystem::ReadAllBytes(ZoneFolder() / std::filesystem::path(std::string(id)));
    if (!data) return nullptr;
    return TimeZoneInfo::FromTzif(std::string(id), *data);
}

// TZ, when set, decides alone: whatever fails to load ends in UTC and /etc/localtime is not
// consulted. This runs under the lock held by Local, so nothing here may call Local.
std::shared_ptr<const TimeZoneInfo> DetectLocal() {
    if (const char* tz = std::getenv("TZ")) {
        std::string_view v(tz);
        if (!v.empty() && v.front() == ':') v.remove_prefix(1);
        if (v.empty()) return TimeZoneInfo::Utc();
        if (v.front() == '/') {
            if (auto data = FileSystem::ReadAllBytes(std::filesystem::path(std::string(v))))
                if (auto z = TimeZoneInfo::FromTzif("Local", *data)) return z;
            return TimeZoneInfo::Utc();
        }
        // A zone file wins over a rule. EST5EDT can be either, while <+03>-3 fails the id check
        // and is parsed as a rule.
        if (auto z = FindQuiet(v)) return z;
        if (auto z = TimeZoneInfo::FromPosixRule(std::string(v), v)) return z;
        return TimeZoneInfo::Utc();
    }
    std::error_code ec;
    const std::filesystem::path link("/etc/localtime");
    std::string id = "Local";
    const auto target = std::filesystem::canonical(link, ec);
    if (!ec) {
        const std::string s = target.string();
        // When the link resolves into a zoneinfo tree, the rest of the path is the id:
        // /usr/share/zoneinfo/Europe/Paris gives Europe/Paris. Otherwise the id stays Local.
        const std::size_t at = s.find("zoneinfo/");
        if (at != std::string::npos) id = s.substr(at + 9);
    }
    if (auto data = FileSystem::ReadAllBytes(link))
        if (auto z = TimeZoneInfo::FromTzif(id, *data)) return z;
    return TimeZoneInfo::Utc();
}

std::mutex& LocalMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const TimeZoneInfo>& LocalSlot() {
    static std::shared_ptr<const TimeZoneInfo> slot;
    return slot;
}

}  // namespace

TimeZoneInfo::TimeZoneInfo(std::string id, std::vector<std::int64_t> transitions, std::vector<std::uint8_t> transitionTypes,
                           std::vector<LocalType> types, std::shared_ptr<const Rule> rule)
    : id_(std::move(id)),
      transitions_(std::move(transitions)),
      transitionTypes_(std::move(transitionTypes)),
      types_(std::move(types)),
      rule_(std::move(rule)) {
    // Keeps types_ from being empty, which TypeAt relies on when it takes the front element.
    if (types_.empty()) types_.push_back({rule_ ? rule_->stdOffset : 0, false});
}

TimeZoneInfo::~TimeZoneInfo() = default;

// One shared object for the whole run; ConvertTimeFromUtc recognises UTC by its address.
std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::Utc() {
    static const std::shared_ptr<const TimeZoneInfo> utc = CreateCustomTimeZone("UTC", 0);
    return utc;
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::Local() {
    std::lock_guard<std::mutex> lock(LocalMutex());
    auto& slot = LocalSlot();
    if (!slot) slot = DetectLocal();
    return slot;
}

void TimeZoneInfo::ClearCachedData() {
    std::lock_guard<std::mutex> lock(LocalMutex());
    LocalSlot().reset();
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::FindSystemTimeZoneById(std::string_view id) {
    if (id == "UTC") return Utc();
    auto zone = FindQuiet(id);
    if (!zone) Log::Error("TimeZoneInfo: unknown time zone id \"" + std::string(id) + "\"");
    return zone;
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::CreateCustomTimeZone(std::string id, std::int64_t offsetSeconds) {
    return std::make_shared<const TimeZoneInfo>(std::move(id), std::vector<std::int64_t>{}, std::vector<std::uint8_t>{},
                                                std::vector<LocalType>{{offsetSeconds, false}}, nullptr);
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::FromPosixRule(std::string id, std::string_view rule) {
    auto parsed = PosixParser(rule).Parse();
    if (!parsed) return nullptr;
    return std::make_shared<const TimeZoneInfo>(std::move(id), std::vector<std::int64_t>{}, std::vector<std::uint8_t>{},
                                                std::vector<LocalType>{}, std::make_shared<const Rule>(*parsed));
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::FromTzif(std::string id, std::string_view data) {
    Reader r{data};
    char version = 0;
    TzifCounts c;
    if (!ReadHeader(r, version, c)) return nullptr;
    std::size_t timeSize = 4;
    if (version >= '2') {  // skip the 32-bit block; the 64-bit one follows
        // Each transition takes 4 bytes of time and 1 of index, each type 6 and each leap entry 8.
        // Two transitions, one type and 4 name characters make 10 + 6 + 4 = 20 bytes.
        r.Skip(c.time * 5ULL + c.type * 6ULL + c.chars + c.leap * 8ULL + c.isstd + c.isut);
        if (!ReadHeader(r, version, c)) return nullptr;
        timeSize = 8;
    }
    std::vector<std::int64_t> transitions(c.time);
    for (auto& t : transitions) {
        const std::uint64_t raw = r.Be(timeSize);
        // Narrowing to signed 32 bits first keeps times before 1970 negative: FFFFFFFF becomes -1.
        t = timeSize == 8 ? static_cast<std::int64_t>(raw) : static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    }
    std::vector<std::uint8_t> idx(c.time);
    for (auto& i : idx) i = static_cast<std::uint8_t>(r.Be(1));
    std::vector<LocalType> types(c.type);
    for (auto& t : types) {
        t.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.Be(4)));
        t.isDst = r.Be(1) != 0;
        r.Skip(1);
    }
    r.Skip(c.chars + c.leap * (timeSize + 4ULL) + c.isstd + c.isut);
    if (!r.ok) return nullptr;
    // TypeAt indexes types_ with these values unchecked, and its binary search needs ordered
    // times, so bad data must be refused here.
    for (auto i : idx)
        if (i >= types.size()) return nullptr;
    if (!std::is_sorted(transitions.begin(), transitions.end())) return nullptr;
    std::shared_ptr<const Rule> rule;
    if (timeSize == 8 && r.pos < data.size() && data[r.pos] == '\n') {
        const std::size_t end = data.find('\n', r.pos + 1);
        // The footer is a rule between two newlines. An empty or unreadable one leaves rule null,
        // and the zone still loads with its transitions alone.
        if (end != std::string_view::npos && end > r.pos + 1) {
            if (auto parsed = PosixParser(data.substr(r.pos + 1, end - r.pos - 1)).Parse())
                rule = std::make_shared<const Rule>(*parsed);
        }
    }
    return std::make_shared<const TimeZoneInfo>(std::move(id), std::move(transitions), std::move(idx), std::move(types),
                                                std::move(rule));
}

TimeZoneInfo::LocalType TimeZoneInfo::TypeAt(std::int64_t t) const {
    if (transitions_.empty()) return rule_ ? RuleTypeAt(*rule_, t) : types_.front();
    if (t < transitions_.front()) return types_.front();
    // This finds the first transition after t, so the one before it is in force. With transitions
    // at 100 and 200, t = 100 or 150 uses index 0; t = 250 uses index 1, or the rule when there is
    // one.
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), t);
    if (after == transitions_.end() && rule_) return RuleTypeAt(*rule_, t);
    return types_[transitionTypes_[static_cast<std::size_t>(std::distance(transitions_.begin(), after) - 1)]];
}

std::int64_t TimeZoneInfo::GetUtcOffsetSeconds(std::int64_t unixSeconds) const { return TypeAt(unixSeconds).offset; }

bool TimeZoneInfo::IsDaylightSavingTime(std::int64_t unixSeconds) const { return TypeAt(unixSeconds).isDst; }

std::int64_t TimeZoneInfo::BaseUtcOffsetSeconds() const {
    const std::int64_t now = (DateTime::UtcNow().Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
    const LocalType current = TypeAt(now);
    if (!current.isDst) return current.offset;
    // During daylight time the rule's standard offset is used; without a rule, the latest past
    // transition to a standard type, then the current offset as a last resort.
    if (rule_) return rule_->stdOffset;
    for (auto i = transitions_.size(); i-- > 0;)
        if (transitions_[i] <= now && !types_[transitionTypes_[i]].isDst) return types_[transitionTypes_[i]].offset;
    return current.offset;
}

namespace {
std::int64_t FloorSeconds(std::int64_t ticks) {
    const std::int64_t rel = ticks - DateTime::UnixEpochTicks;
    std::int64_t s = rel / DateTime::TicksPerSecond;
    // Division rounds towards zero, so times before 1970 need a step down: half a second before
    // the epoch gives 0 and becomes -1.
    if (rel % DateTime::TicksPerSecond < 0) --s;
    return s;
}
}  // namespace

DateTime TimeZoneInfo::ConvertTimeFromUtc(DateTime utc) const {
    const std::int64_t offset = GetUtcOffsetSeconds(FloorSeconds(utc.Ticks()));
    DateTimeKind kind = DateTimeKind::Unspecified;
    // UTC is tested first because Local returns the same object when detection falls back to it.
    if (this == Utc().get()) kind = DateTimeKind::Utc;
    else if (this == Local().get()) kind = DateTimeKind::Local;
    return DateTime(utc.Ticks() + offset * DateTime::TicksPerSecond, kind);
}

// A wall clock may match two instants or none, so the offsets in force a day before and a day
// after are tried. One fits if the instant it leads to really has that offset.
DateTime TimeZoneInfo::ConvertTimeToUtc(DateTime wallClock) const {
    const std::int64_t w = FloorSeconds(wallClock.Ticks());
    const LocalType before = TypeAt(w - kDay);
    const LocalType after = TypeAt(w + kDay);
    const bool beforeFits = TypeAt(w - before.offset).offset == before.offset;
    const bool afterFits = TypeAt(w - after.offset).offset == after.offset;
    // In New York 02:30 on 10 March 2024 does not exist: neither offset fits, and the earlier -5 h
    // gives 07:30 UTC, shown as 03:30 daylight time.
    std::int64_t offset = before.offset;  // also the choice inside a gap
    if (beforeFits && afterFits && before.offset != after.offset) {
        // In New York 01:30 on 3 November 2024 fits both -4 h (05:30 UTC) and -5 h (06:30 UTC);
        // before is daylight time, so 06:30 is taken.
        offset = before.isDst ? after.offset : before.offset;  // ambiguous: standard time
    } else if (!beforeFits && afterFits) {
        offset = after.offset;
    }
    return DateTime(wallClock.Ticks() - offset * DateTime::TicksPerSecond, DateTimeKind::Utc);
}

}  // namespace Kiva
