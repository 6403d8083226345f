#include "engine/io/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "engine/os/Application.h"
#include "engine/core/Log.h"

namespace Kiva {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultFileName = "prefs.db";
constexpr const char* kCorruptSuffix = ".corrupt";
constexpr int kBusyTimeoutMs = 2000;
// Files SQLite keeps beside the store; they travel with it when it is moved aside.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

// Stored in the kind column; the numbers are on disk, never renumber them.
enum class Kind : int { Text = 0, Int = 1, Float = 2 };

struct Value {
    Kind kind = Kind::Text;
    std::string text;
    int i = 0;
    float f = 0.0f;

    bool operator==(const Value& o) const {
        if (kind != o.kind) return false;
        switch (kind) {
            case Kind::Text: return text == o.text;
            case Kind::Int: return i == o.i;
            // Bitwise, so that NaN and -0 round-trip as changes like any other.
            case Kind::Float: return std::memcmp(&f, &o.f, sizeof f) == 0;
        }
        return false;
    }
};

struct Store {
    bool opened = false;
    fs::path file;
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> values;
    // Changes since the last successful Save; the file holds everything else.
    std::set<std::string, std::less<>> dirty;
    std::set<std::string, std::less<>> deleted;
    bool clearAll = false;

    ~Store() {
        if (db) sqlite3_close_v2(db);
    }
};

Store& S() {
    static Store store;
    return store;
}

std::string PathText(const fs::path& p) { return p.string(); }

// RAII prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string DbError(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg + " (" + std::to_string(rc) + ")";
}

void CloseDb(Store& s) {
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Opens the connection and makes sure the table exists. Write-ahead log with
// normal sync: a commit appends the changed pages to the log and is durable
// across a process kill (the log is in the file system once the commit
// returns; only a power cut may lose the last commits, never consistency);
// a kill during a commit leaves an incomplete log tail that the next open
// ignores. No fsync on the main thread per Save, only at checkpoints.
int UseWriteAheadLog(Store& s) {
    int rc = Exec(s.db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = Exec(s.db, "PRAGMA synchronous=NORMAL");
    return rc;
}

// `journal`: switch the journal mode at once. An existing file is first read
// without changing it, so that an unusable one is moved aside as it was.
int OpenDb(Store& s, bool journal = true) {
    CloseDb(s);
    std::error_code ec;
    if (s.file.has_parent_path()) fs::create_directories(s.file.parent_path(), ec);
    int rc = sqlite3_open_v2(PathText(s.file).c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
    if (journal && (rc = UseWriteAheadLog(s)) != SQLITE_OK) return rc;
    return Exec(s.db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
}

// SQLite verdicts that mean the file is not a usable store (as opposed to
// locked by another process or a failing disk, where the file is kept).
bool IsUnusableFile(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_PERM || primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
}

// Floats are stored as their bit pattern so that every value (NaN payloads,
// -0, infinities) round-trips; stores written before hold REALs, still read.
void PackFloat(float f, unsigned char out[4]) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float ReadFloat(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_BLOB && sqlite3_column_bytes(st, column) == 4) {
        const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(st, column));
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(b[i]) << (8 * i);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    return static_cast<float>(sqlite3_column_double(st, column));
}

// Reads every row into memory; returns SQLITE_OK or the failure.
int LoadRows(Store& s, int& skipped) {
    {
        Statement check(s.db, "PRAGMA quick_check");
        if (!check.ok()) return check.rc();
        int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        if (!verdict || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") return SQLITE_CORRUPT;
    }
    Statement select(s.db, "SELECT key, kind, value FROM kv");
    if (!select.ok()) return select.rc();
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* st = select.get();
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        Value v;
        switch (sqlite3_column_int(st, 1)) {
            case static_cast<int>(Kind::Text): {
                v.kind = Kind::Text;
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                v.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
                break;
            }
            case static_cast<int>(Kind::Int): {
                v.kind = Kind::Int;
                sqlite3_int64 n = sqlite3_column_int64(st, 2);
                v.i = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
                break;
            }
            case static_cast<int>(Kind::Float):
                v.kind = Kind::Float;
                v.f = ReadFloat(st, 2);
                break;
            default:
                ++skipped;
                continue;
        }
        s.values[std::move(keyText)] = std::move(v);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Renames the store and its sidecar files to "<file>.corrupt...", replacing an
// older copy, so the next open starts from an empty store.
void MoveAside(const fs::path& file) {
    std::error_code ec;
    fs::path target = file;
    target += kCorruptSuffix;
    if (fs::exists(fs::symlink_status(file, ec))) {
        fs::remove_all(target, ec);
        fs::rename(file, target, ec);
        if (ec) Log::Error("KeyValueStore: cannot move " + PathText(file) + " aside: " + ec.message());
    }
    for (const char* suffix : kSidecarSuffixes) {
        fs::path side = file;
        side += suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::path sideTarget = target;
        sideTarget += suffix;
        fs::remove_all(sideTarget, ec);
        fs::rename(side, sideTarget, ec);
        if (ec) fs::remove(side, ec);  // a stale journal must never meet a new store
    }
}

void OpenFile(Store& s, const fs::path& file) {
    s.opened = true;
    s.file = file;
    int skipped = 0;
    int rc = OpenDb(s, false);
    if (rc == SQLITE_OK) rc = LoadRows(s, skipped);
    if (rc == SQLITE_OK) rc = UseWriteAheadLog(s);
    if (rc == SQLITE_OK) {
        if (skipped > 0)
            Log::Warning("KeyValueStore: skipped " + std::to_string(skipped) + " entries of unknown kind in " + PathText(file));
        return;
    }

    std::string reason = DbError(s.db, rc);
    CloseDb(s);
    s.values.clear();
    if (!IsUnusableFile(rc)) {
        // Locked or failing disk: keep the file; Save writes only this run's changes into it.
        Log::Error("KeyValueStore: cannot read the store " + PathText(file) + ": " + reason + "; starting with an empty store");
        return;
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) {
        fs::path aside = file;
        aside += kCorruptSuffix;
        Log::Error("KeyValueStore: the store " + PathText(file) + " is unreadable (" + reason + "); moved it to " +
                   PathText(aside) + " and started an empty store");
        MoveAside(file);
    }
    rc = OpenDb(s);
    if (rc != SQLITE_OK) {
        Log::Error("KeyValueStore: cannot create the store " + PathText(file) + ": " + DbError(s.db, rc));
        CloseDb(s);
    }
}

Store& Opened() {
    Store& s = S();
    if (!s.opened) OpenFile(s, Application::persistentDataPath() / kDefaultFileName);
    return s;
}

void Put(std::string_view key, Value v) {
    Store& s = Opened();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        it = s.values.emplace(std::string(key), std::move(v)).first;
    }
    if (auto d = s.deleted.find(key); d != s.deleted.end()) s.deleted.erase(d);
    s.dirty.emplace(it->first);
}

const Value* Find(std::string_view key, Kind kind) {
    Store& s = Opened();
    auto it = s.values.find(key);
    if (it == s.values.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

int BindValue(sqlite3_stmt* st, const Value& v) {
    int rc = sqlite3_bind_int(st, 2, static_cast<int>(v.kind));
    if (rc != SQLITE_OK) return rc;
    switch (v.kind) {
        case Kind::Text: return sqlite3_bind_text(st, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
        case Kind::Int: return sqlite3_bind_int(st, 3, v.i);
        case Kind::Float: {
            // The float's four bytes (little-endian), not a REAL: SQLite turns
            // a NaN REAL into NULL and may store -0 as 0.
            unsigned char bytes[4];
            PackFloat(v.f, bytes);
            return sqlite3_bind_blob(st, 3, bytes, 4, SQLITE_TRANSIENT);
        }
    }
    return SQLITE_MISUSE;
}

int StepOnce(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The whole change set in one transaction.
int WriteChanges(Store& s) {
    int rc = Exec(s.db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if (s.clearAll && (rc = Exec(s.db, "DELETE FROM kv")) != SQLITE_OK) return rc;
    if (!s.deleted.empty()) {
        Statement del(s.db, "DELETE FROM kv WHERE key = ?1");
        if (!del.ok()) return del.rc();
        for (const auto& key : s.deleted) {
            if ((rc = sqlite3_bind_text(del.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC)) != SQLITE_OK) return rc;
            if ((rc = StepOnce(del.get())) != SQLITE_OK) return rc;
        }
    }
    if (!s.dirty.empty()) {
        Statement put(s.db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)");
        if (!put.ok()) return put.rc();
        for (const auto& key : s.dirty) {
            auto it = s.values.find(key);
            if (it == s.values.end()) continue;
            if ((rc = sqlite3_bind_text(put.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC)) != SQLITE_OK) return rc;
            if ((rc = BindValue(put.get(), it->second)) != SQLITE_OK) return rc;
            if ((rc = StepOnce(put.get())) != SQLITE_OK) return rc;
        }
    }
    return Exec(s.db, "COMMIT");
}

}  // namespace

void KeyValueStore::Open(const std::filesystem::path& file) {
    Close();
    OpenFile(S(), file);
}

void KeyValueStore::Close() {
    Store& s = S();
    CloseDb(s);
    s.opened = false;
    s.file.clear();
    s.values.clear();
    s.dirty.clear();
    s.deleted.clear();
    s.clearAll = false;
}

std::filesystem::path KeyValueStore::filePath() {
    Store& s = S();
    return s.opened ? s.file : Application::persistentDataPath() / kDefaultFileName;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Value v;
    v.kind = Kind::Text;
    v.text = std::string(value);
    Put(key, std::move(v));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Find(key, Kind::Text);
    return v ? v->text : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    Put(key, std::move(v));
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
    const Value* v = Find(key, Kind::Int);
    return v ? v->i : defaultValue;
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    Value v;
    v.kind = Kind::Float;
    v.f = value;
    Put(key, std::move(v));
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = Find(key, Kind::Float);
    return v ? v->f : defaultValue;
}

bool KeyValueStore::HasKey(std::string_view key) {
    Store& s = Opened();
    return s.values.find(key) != s.values.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    Store& s = Opened();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    if (auto d = s.dirty.find(key); d != s.dirty.end()) s.dirty.erase(d);
    s.deleted.emplace(it->first);
    s.values.erase(it);
}

void KeyValueStore::DeleteAll() {
    Store& s = Opened();
    s.values.clear();
    s.dirty.clear();
    s.deleted.clear();
    s.clearAll = true;
}

bool KeyValueStore::Save() {
    Store& s = Opened();
    if (!s.clearAll && s.dirty.empty() && s.deleted.empty()) return true;
    if (!s.db) {
        int rc = OpenDb(s);
        if (rc != SQLITE_OK) {
            Log::Error("KeyValueStore: saving " + PathText(s.file) + " failed: " + DbError(s.db, rc));
            CloseDb(s);
            return false;
        }
    }
    int rc = WriteChanges(s);
    if (rc != SQLITE_OK) {
        std::string reason = DbError(s.db, rc);
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
        Log::Error("KeyValueStore: saving " + PathText(s.file) + " failed: " + reason);
        return false;  // the changes stay pending for the next Save
    }
    s.dirty.clear();
    s.deleted.clear();
    s.clearAll = false;
    return true;
}

}  // namespace Kiva
