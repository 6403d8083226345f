#pragma once
// The localisation service: string tables by name, the locales they offer and
// the selected locale.
//
// A string table is a content file "<table folder>/<name>.json" (the table
// folder is Application::contentPath()/"Localization" unless a test sets
// another):
//
//   {"name": "QPRXTable",
//    "locales": [{"code": "en", "name": "English (en)"}, ...],
//    "entries": {"<key>": {"en": "...", "zh-CN": "..."}, ...}}
//
// - The locales the service offers are those declared by the tables loaded so
//   far, in the order first seen (a code declared twice keeps its first name).
// - A fetched StringTable is a view of one table for the locale selected at
//   the time of the fetch. Loaded tables are cached for the run; a failed load
//   is not cached, so it is retried by the next fetch.
// - Looking up a key that has no entry, or no text for the view's locale, is
//   an error: StringTable::GetLocalizedString throws LocalizationError.
// - Table names are plain file names: a name that is empty or holds a path
//   separator or ".." is refused, so a name can never reach outside the folder.
//
// Main thread only.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/AsyncOperation.h"

namespace Kiva {

// One locale: its code ("en", "zh-CN") and its display name ("English (en)").
// The default value is the empty locale.
struct Locale {
    std::string code;
    std::string name;

    bool IsEmpty() const { return code.empty(); }
    friend bool operator==(const Locale&, const Locale&) = default;
};

// A failed look-up or fetch.
class LocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct StringTableData;
}

// A view of one loaded string table for one locale. A cheap value; the
// default value is the empty view, which holds no table.
class StringTable {
public:
    StringTable() = default;

    bool IsValid() const { return data_ != nullptr; }
    // The table's name; empty for the empty view.
    const std::string& TableName() const;
    const Locale& GetLocale() const { return locale_; }
    bool ContainsKey(std::string_view key) const;

    // The text of entry `key` in this view's locale. Throws LocalizationError
    // for the empty view, an empty locale, a key without an entry, or an entry
    // without a text in the locale.
    const std::string& GetLocalizedString(std::string_view key) const;

private:
    friend class Localization;
    StringTable(std::shared_ptr<const detail::StringTableData> data, Locale locale)
        : data_(std::move(data)), locale_(std::move(locale)) {}

    std::shared_ptr<const detail::StringTableData> data_;
    Locale locale_;
};

enum class LocalizationStatus { None = 0, Succeeded = 1, Failed = 2 };

// An asynchronous table fetch. It completes on a later frame than the request,
// at the main thread's continuation drain; routines can wait for it.
class StringTableOperation : public AsyncOperation {
public:
    explicit StringTableOperation(std::string tableName) : tableName_(std::move(tableName)) {}

    const std::string& TableName() const { return tableName_; }
    // None while pending.
    LocalizationStatus Status() const { return status_; }
    // Why the fetch failed; empty otherwise.
    const std::string& Error() const { return error_; }
    // The table for the locale selected when the fetch completed; the empty
    // view unless the fetch succeeded.
    const StringTable& Result() const { return result_; }

private:
    friend class Localization;
    std::string tableName_;
    LocalizationStatus status_ = LocalizationStatus::None;
    std::string error_;
    StringTable result_;
};

class Localization {
public:
    // Starts fetching a table; never completes inside this call.
    static std::shared_ptr<StringTableOperation> GetTableAsync(std::string_view tableName);
    // Fetches a table now, for the selected locale. On failure logs an error
    // and returns the empty view.
    static StringTable GetTable(std::string_view tableName);

    // The locales of the tables loaded so far.
    static const std::vector<Locale>& AvailableLocales();
    // Selects `locale` for later fetches; the empty locale clears the choice.
    static void SelectLocale(const Locale& locale);
    static const Locale& SelectedLocale();

    // The device's language as a tag such as "en-US", "zh-TW" or "es"; empty
    // when the platform reports none. Read from the process environment.
    static std::string SystemLanguageTag();

    // The folder holding the table files; empty restores the default.
    static void SetTableFolder(const std::filesystem::path& folder);
    static std::filesystem::path TableFolder();
    // Forgets the loaded tables, the locales, the selection and the folder
    // (a new run; called by the engine's shutdown).
    static void Reset();

private:
    static void Deliver(std::shared_ptr<StringTableOperation> op, int requestFrame);
    static void Complete(const std::shared_ptr<StringTableOperation>& op);
};

}  // namespace Kiva
