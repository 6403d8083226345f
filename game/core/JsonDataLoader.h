#pragma once
// One configuration table held in memory: its rows in file order and a map
// from the row's integer key column to the row. Both views share the same row
// objects, so a change made through one (the English text copy at boot) shows
// through the other.
//
// The loader does not fetch assets itself: the owner passes a TableTextSource
// that delivers the table's text (the asset system's text load in the game, a
// fixture string in tests).
//
// Failure handling: a table whose text cannot be read as rows, or that holds a
// key twice, is logged at error level as "<error>path:<path>" and left empty
// (no rows, empty map); the load's promise then rejects with
// "JsonDataLoader 加载错误<path>", as it does when the text never arrives.
//
// The loader lives in Game::Framework beside the asset loads it rides on;
// Tavo::Game names it through the using-declarations at the end.
//
// Main thread only. The loader must outlive the loads it starts.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/io/JsonRows.h"
#include "engine/async/Promise.h"

namespace Game::Framework {

// Raised by GetInfoById for an id without a row: callers ask only for ids
// that the tables define, so a miss is a broken invariant.
class KeyNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Delivers the text of the table asset at `path`: calls `done` exactly once,
// with the text, or with nullopt when the asset could not be loaded. It may
// call it inside the call or on a later frame, on the main thread.
using TableTextSource =
    std::function<void(const std::string& path, std::function<void(std::optional<std::string> text)> done)>;

// A row type with JSON columns (Kiva::JsonField), a table name and an integer
// key column.
template <class T>
concept ConfigRow = std::default_initializable<T> && requires {
    T::JsonFields();
    { T::TableName } -> std::convertible_to<std::string_view>;
    requires std::same_as<std::remove_cv_t<decltype(T::KeyField)>, int T::*>;
};

namespace detail {
void LogTableError(std::string_view error, std::string_view path);
std::string TableLoadErrorText(std::string_view path);
std::string MissingRowText(std::string_view table, int id);
}  // namespace detail

template <ConfigRow T>
class JsonDataLoader {
public:
    using RowPtr = std::shared_ptr<T>;
    using List = std::vector<RowPtr>;
    using Map = std::unordered_map<int, RowPtr>;

    // Loads the table at `filePath` into the rows and the key map. Resolves
    // once both are set; rejects as described above.
    Kiva::Promise<void> LoadData(const std::string& filePath, const TableTextSource& source) {
        Kiva::Promise<void> promise;
        source(filePath, [this, promise, filePath](std::optional<std::string> text) {
            if (text && LoadFromText(*text, filePath)) {
                promise.Resolve();
                return;
            }
            Clear();
            promise.Reject(detail::TableLoadErrorText(filePath));
        });
        return promise;
    }

    // Loads the rows only (the key map stays as it is, duplicates are not
    // checked); rejects like LoadData.
    Kiva::Promise<void> LoadDataDef(const std::string& filePath, const TableTextSource& source) {
        Kiva::Promise<void> promise;
        GetLstObjByLoad(filePath, source, [this, promise, filePath](std::optional<std::vector<T>> rows) {
            if (!rows) {
                lstItem_.clear();
                promise.Reject(detail::TableLoadErrorText(filePath));
                return;
            }
            lstItem_ = ToList(std::move(*rows));
            promise.Resolve();
        });
        return promise;
    }

    // Fetches and reads the table, then calls `onCompleted` with the rows in
    // file order, or with nullopt when the text did not arrive or could not be
    // read (the latter logged as "<error>path:<path>").
    void GetLstObjByLoad(const std::string& filePath, const TableTextSource& source,
                         std::function<void(std::optional<std::vector<T>>)> onCompleted) {
        source(filePath, [filePath, done = std::move(onCompleted)](std::optional<std::string> text) {
            if (!text) {
                done(std::nullopt);
                return;
            }
            std::vector<T> rows;
            std::string error;
            if (!Kiva::ReadJsonRows(*text, rows, error)) {
                detail::LogTableError(error, filePath);
                done(std::nullopt);
                return;
            }
            done(std::move(rows));
        });
    }

    // Reads a table whose text is at hand into the rows and the key map.
    // Returns false after logging "<error>path:<path>" and emptying the table.
    bool LoadFromText(std::string_view text, std::string_view path) {
        std::vector<T> rows;
        std::string error;
        if (!Kiva::ReadJsonRows(text, rows, error) || !BuildMap(rows, error)) {
            detail::LogTableError(error, path);
            Clear();
            return false;
        }
        return true;
    }

    // The row whose key is `id`; KeyNotFoundError when there is none.
    const T& GetInfoById(int id) const {
        auto it = dicItem_.find(id);
        if (it == dicItem_.end()) throw KeyNotFoundError(detail::MissingRowText(T::TableName, id));
        return *it->second;
    }
    // The row whose key is `id`, or null.
    const T* FindById(int id) const {
        auto it = dicItem_.find(id);
        return it == dicItem_.end() ? nullptr : it->second.get();
    }

    // The rows in file order (empty before loading and after a failed load).
    const List& GetAllItems() const { return lstItem_; }
    const Map& GetAllDictionaryItems() const { return dicItem_; }
    // Replaces the row list only; the key map is left as it is.
    void SetAllItems(List items) { lstItem_ = std::move(items); }

private:
    static List ToList(std::vector<T> rows) {
        List list;
        list.reserve(rows.size());
        for (auto& r : rows) list.push_back(std::make_shared<T>(std::move(r)));
        return list;
    }

    static std::string_view KeyColumnName() {
        std::string_view name;
        Kiva::ForEachJsonField<T>([&](const auto& f) {
            if constexpr (std::is_same_v<std::remove_cv_t<decltype(f.member)>, int T::*>) {
                if (f.member == T::KeyField) name = f.name;
            }
        });
        return name;
    }

    // Keys the rows by their key column; fails on a key that occurs twice.
    bool BuildMap(std::vector<T>& rows, std::string& error) {
        List list = ToList(std::move(rows));
        Map map;
        map.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int key = (*list[i]).*(T::KeyField);
            if (!map.emplace(key, list[i]).second) {
                error = Kiva::JsonRowError(i, KeyColumnName(), "duplicate key " + std::to_string(key));
                return false;
            }
        }
        lstItem_ = std::move(list);
        dicItem_ = std::move(map);
        return true;
    }

    void Clear() {
        lstItem_.clear();
        dicItem_.clear();
    }

    List lstItem_;
    Map dicItem_;
};

}  // namespace Game::Framework

namespace Tavo::Game {
using ::Game::Framework::ConfigRow;
using ::Game::Framework::JsonDataLoader;
using ::Game::Framework::KeyNotFoundError;
using ::Game::Framework::TableTextSource;
}  // namespace Tavo::Game
