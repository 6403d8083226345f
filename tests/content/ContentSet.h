#pragma once

// The game's content set as plain JSON, read straight from a content folder
// (the sixteen tables, the string table and the settings asset), with the
// column checks every table must pass before its references can be checked.
// Owned by the content tests only; the game reads the same files through its
// own loaders.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tavo::ContentTest {

using Json = nlohmann::json;

// Problems found while checking, one readable line each.
using Findings = std::vector<std::string>;

struct Table {
    std::string name;
    std::string keyColumn;
    std::vector<Json> rows;            // file order
    std::map<int, const Json*> byKey;  // valid only for rows with an int key
};

class ContentSet {
public:
    // Reads every file under `root`; unreadable files and column problems
    // are recorded in `LoadFindings()`, never thrown.
    explicit ContentSet(const std::filesystem::path& root);

    const Findings& LoadFindings() const { return findings_; }

    const Table& Get(const std::string& table) const;
    const Json* Row(const std::string& table, int key) const;
    bool Has(const std::string& table, int key) const { return Row(table, key) != nullptr; }

    // The rows of `table` whose integer column `column` equals `value`, in file order.
    std::vector<const Json*> Where(const std::string& table, const std::string& column, int value) const;

    const Json& Strings() const { return strings_; }
    const Json& GameInfo() const { return gameInfo_; }

    // The sixteen table names in the order the game requests them.
    static const std::vector<std::string>& TableNames();

private:
    void LoadTable(const std::filesystem::path& root, const std::string& name);

    std::map<std::string, Table> tables_;
    Json strings_;
    Json gameInfo_;
    Findings findings_;
};

// Column helpers: an absent column and a null column both read as empty.
std::optional<int> OptInt(const Json& row, const std::string& column);
int IntOr(const Json& row, const std::string& column, int fallback);
std::string Text(const Json& row, const std::string& column);
std::vector<int> Ints(const Json& row, const std::string& column);

// "<table> <key>" for messages.
std::string Label(const std::string& table, const Json& row, const std::string& keyColumn);

// Public settings parsed the way the game parses them; empty on bad text.
std::optional<int> ParseInt(const std::string& text);
std::optional<std::vector<int>> ParseIntList(const std::string& text);
std::optional<std::vector<std::vector<int>>> Parse2DIntList(const std::string& text);

}  // namespace Tavo::ContentTest
