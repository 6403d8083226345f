/*
 * Loads string tables from JSON files and hands them out as views bound to one locale. Both kinds
 * of fetch end in LoadTable, which answers from the cache or reads, checks and caches the file:
 * GetTable calls it at once, GetTableAsync through the main-thread queue on a later frame. The
 * cache, known locales, selection and folder override share one ServiceState. A view copies the
 * selected locale and shares ownership of its table, so later selections do not affect it and
 * Reset does not invalidate it.
 */
#include "engine/locale/Localization.h"

#include "engine/os/FileSystem.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/os/Application.h"
#include "engine/core/Log.h"
#include "engine/os/MainThreadQueue.h"
#include "engine/os/Time.h"

namespace Kiva {

namespace detail {

// One loaded table: entry key -> locale code -> text. Immutable once loaded.
struct StringTableData {
    std::string name;
    std::vector<Locale> locales;
    std::map<std::string, std::unordered_map<std::string, std::string>, std::less<>> entries;
};

}  // namespace detail

namespace {

constexpr std::string_view kTableExtension = ".json";
constexpr std::string_view kDefaultFolderName = "Localization";

struct ServiceState {
    std::map<std::string, std::shared_ptr<const detail::StringTableData>, std::less<>> tables;
    std::vector<Locale> locales;
    Locale selected;
    std::filesystem::path folderOverride;
};

ServiceState& S() {
    static ServiceState state;
    return state;
}

// The ".." test looks anywhere in the name, so "ui..old" is refused too, and the separator test
// rules out tables in subfolders.
bool IsSafeTableName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

const nlohmann::json* Member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Reads the table document; false with `error` set when it is not one.
bool ReadTable(const nlohmann::json& doc, std::string_view expectedName, detail::StringTableData& out, std::string& error) {
    if (!doc.is_object()) {
        error = "the document is no object";
        return false;
    }
    const nlohmann::json* name = Member(doc, "name");
    if (!name || !name->is_string()) {
        error = "\"name\" is missing or no text";
        return false;
    }
    // A file whose inner name differs is refused, even if only by case. So where the file system
    // ignores case, one file cannot be cached under two names.
    if (name->get_ref<const std::string&>() != expectedName) {
        error = "the file names the table \"" + name->get<std::string>() + "\"";
        return false;
    }
    out.name = name->get<std::string>();

    const nlohmann::json* locales = Member(doc, "locales");
    if (!locales || !locales->is_array()) {
        error = "\"locales\" is missing or no array";
        return false;
    }
    for (std::size_t i = 0; i < locales->size(); ++i) {
        const nlohmann::json& l = (*locales)[i];
        const nlohmann::json* code = l.is_object() ? Member(l, "code") : nullptr;
        const nlohmann::json* display = l.is_object() ? Member(l, "name") : nullptr;
        if (!code || !code->is_string() || code->get_ref<const std::string&>().empty() || !display || !display->is_string()) {
            error = "locale " + std::to_string(i) + " needs a \"code\" and a \"name\" text";
            return false;
        }
        out.locales.push_back(Locale{code->get<std::string>(), display->get<std::string>()});
    }

    const nlohmann::json* entries = Member(doc, "entries");
    if (!entries || !entries->is_object()) {
        error = "\"entries\" is missing or no object";
        return false;
    }
    for (const auto& [key, texts] : entries->items()) {
        if (!texts.is_object()) {
            error = "entry \"" + key + "\" is no object";
            return false;
        }
        // The entry is created before its texts are read, so one with an empty object still
        // exists: ContainsKey finds it, while GetLocalizedString throws. The codes used here are
        // not compared with the declared locales.
        auto& entry = out.entries[key];
        for (const auto& [code, text] : texts.items()) {
            if (!text.is_string()) {
                error = "entry \"" + key + "\", locale \"" + code + "\" is no text";
                return false;
            }
            entry.emplace(code, text.get<std::string>());
        }
    }
    return true;
}

void AddLocales(const std::vector<Locale>& locales) {
    auto& known = S().locales;
    for (const Locale& l : locales) {
        bool seen = false;
        for (const Locale& k : known) seen = seen || k.code == l.code;
        if (!seen) known.push_back(l);
    }
}

// The cached table, or the table read from its file (then cached).
std::shared_ptr<const detail::StringTableData> LoadTable(std::string_view tableName, std::string& error) {
    // The cache is keyed by name alone, so a table already loaded stays in use until Reset, even
    // if its file or the table folder changes.
    auto cached = S().tables.find(tableName);
    if (cached != S().tables.end()) return cached->second;

    if (!IsSafeTableName(tableName)) {
        error = "invalid string table name \"" + std::string(tableName) + "\"";
        return nullptr;
    }
    const std::filesystem::path file = Localization::TableFolder() / (std::string(tableName) + std::string(kTableExtension));
    const std::optional<std::string> text = FileSystem::ReadAllBytes(file);
    if (!text) {
        error = "string table file not found: " + file.string();
        return nullptr;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        error = "string table " + std::string(tableName) + " is no valid JSON: " + file.string();
        return nullptr;
    }
    auto data = std::make_shared<detail::StringTableData>();
    std::string why;
    if (!ReadTable(doc, tableName, *data, why)) {
        error = "string table " + std::string(tableName) + ": " + why;
        return nullptr;
    }
    // Reached only after ReadTable accepts the document, so a rejected file adds neither locales
    // nor a cache entry.
    AddLocales(data->locales);
    S().tables.emplace(std::string(tableName), data);
    return data;
}

}  // namespace

const std::string& StringTable::TableName() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

// Ignores the locale: true does not promise that GetLocalizedString finds a text.
bool StringTable::ContainsKey(std::string_view key) const { return data_ && data_->entries.find(key) != data_->entries.end(); }

const std::string& StringTable::GetLocalizedString(std::string_view key) const {
    if (!data_) throw LocalizationError("no string table loaded");
    if (locale_.IsEmpty()) throw LocalizationError("no locale selected for string table " + data_->name);
    auto entry = data_->entries.find(key);
    if (entry == data_->entries.end())
        throw LocalizationError("string table " + data_->name + " has no entry \"" + std::string(key) + "\"");
    // Codes must match exactly: a view for "en-US" does not fall back to "en". The returned text
    // belongs to the table data, so the reference holds only while a view or the cache keeps that
    // table.
    auto text = entry->second.find(locale_.code);
    if (text == entry->second.end())
        throw LocalizationError("entry \"" + std::string(key) + "\" of string table " + data_->name + " has no text for " +
                                locale_.code);
    return text->second;
}

std::shared_ptr<StringTableOperation> Localization::GetTableAsync(std::string_view tableName) {
    auto op = std::make_shared<StringTableOperation>(std::string(tableName));
    Deliver(op, Time::frameCount());
    return op;
}

void Localization::Deliver(std::shared_ptr<StringTableOperation> op, int requestFrame) {
    // Delivered at a continuation drain of a later frame than the request: a
    // request made before the drain of its own frame is put back once.
    MainThreadQueue::Post([op = std::move(op), requestFrame]() mutable {
        // A request from frame 10 that meets the drain of frame 10 is posted again, as 10 <= 10;
        // in frame 11 it completes. The lambda shares ownership, so the caller may drop its
        // pointer meanwhile.
        if (Time::frameCount() <= requestFrame)
            Deliver(std::move(op), requestFrame);
        else
            Complete(op);
    });
}

void Localization::Complete(const std::shared_ptr<StringTableOperation>& op) {
    std::string error;
    // The file is read here, on the main thread, unless the table is cached. A failure is kept in
    // the operation and, unlike in GetTable, not logged.
    auto data = LoadTable(op->tableName_, error);
    if (data) {
        op->status_ = LocalizationStatus::Succeeded;
        op->result_ = StringTable(std::move(data), S().selected);
    } else {
        op->status_ = LocalizationStatus::Failed;
        op->error_ = error;
    }
    // Comes last, so that code woken by the completion finds the status, result and error already
    // set.
    op->Complete();
}

StringTable Localization::GetTable(std::string_view tableName) {
    std::string error;
    auto data = LoadTable(tableName, error);
    if (!data) {
        Log::Error(error);
        return {};
    }
    return StringTable(std::move(data), S().selected);
}

const std::vector<Locale>& Localization::AvailableLocales() { return S().locales; }

// The locale is not checked against the known ones; a code without texts shows up only when a
// look-up throws.
void Localization::SelectLocale(const Locale& locale) { S().selected = locale; }

const Locale& Localization::SelectedLocale() { return S().selected; }

std::string Localization::SystemLanguageTag() {
    // In POSIX order of precedence. An unset or empty variable passes the turn to the next, but
    // "C" or "POSIX" ends the search: LC_ALL=C gives an empty tag even with LANG=es_ES.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string tag(value);
        // "de_DE.UTF-8" is cut to "de_DE" and becomes "de-DE" below; without '.' or '@' the search
        // gives npos and the whole value stays.
        tag = tag.substr(0, tag.find_first_of(".@"));
        if (tag == "C" || tag == "POSIX") return {};
        for (char& c : tag) {
            if (c == '_') c = '-';
        }
        return tag;
    }
    return {};
}

void Localization::SetTableFolder(const std::filesystem::path& folder) { S().folderOverride = folder; }

std::filesystem::path Localization::TableFolder() {
    if (!S().folderOverride.empty()) return S().folderOverride;
    return Application::contentPath() / kDefaultFolderName;
}

// Empties the state in place, so references from AvailableLocales and SelectedLocale stay bound
// but now see empty values. Queued operations are not cancelled here.
void Localization::Reset() { S() = ServiceState{}; }

}  // namespace Kiva
