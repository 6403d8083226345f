/*
 * Runs the table loader against JSON held in memory. A fixture maps paths to texts and hands them
 * to the loader through a callback, either inside the load call or later on demand; the loader
 * turns the text into shared row objects, which the tests then read back through the row list, the
 * key look-up, the returned promise and the captured log. UnitTable serves for the general
 * behaviour, while the last tests go through other row types to pin their key columns and column
 * conversions. A LogCapture has to exist before the call it is meant to observe.
 */
#include "game/core/JsonDataLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/conf/BoardTemplateTable.h"
#include "game/core/conf/BossMonsterTable.h"
#include "game/core/conf/BuffTable.h"
#include "game/core/conf/ItemTable.h"
#include "game/core/conf/LevelFirstClearTable.h"
#include "game/core/conf/LevelRewardTable.h"
#include "game/core/conf/MonsterHPGrowthTable.h"
#include "game/core/conf/MonsterRefreshTable.h"
#include "game/core/conf/MonsterRefreshTemplateTable.h"
#include "game/core/conf/MonsterTable.h"
#include "game/core/conf/PublicConfigTable.h"
#include "game/core/conf/SkillBuffTable.h"
#include "game/core/conf/TalentTable.h"
#include "game/core/conf/TerrainEffectsTable.h"
#include "game/core/conf/UnitDrawTable.h"
#include "game/core/conf/UnitTable.h"
#include "game/core/conf/UnitUnlockTable.h"
#include "tests/common/LogCapture.h"

using Tavo::Game::JsonDataLoader;
using Tavo::Game::KeyNotFoundError;
using Tavo::Game::TableTextSource;
using namespace Tavo::Game::Conf;
using Tavo::Testing::LogCapture;

namespace {

// Table texts by path; a path without text fails to load. With `deferred`,
// deliveries wait until Deliver().
struct FixtureAssets {
    // Looked up when a load asks for its path, not when Source() is called, so a test can replace
    // or erase a text between two loads.
    std::map<std::string, std::string> files;
    bool deferred = false;
    std::vector<std::function<void()>> pending;

    // The returned function captures this, so the fixture must outlive the load calls that use it
    // and must not be moved meanwhile.
    TableTextSource Source() {
        return [this](const std::string& path, std::function<void(std::optional<std::string>)> done) {
            auto it = files.find(path);
            // The text is copied at request time, so a deferred delivery hands over what the map
            // held when the load began, even if the entry has changed since. An unknown path
            // becomes nullopt, which keeps it distinct from a file that exists but is empty.
            std::optional<std::string> text = it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
            if (deferred)
                pending.push_back([done, text] { done(text); });
            else
                done(text);
        };
    }
    void Deliver() {
        // The list is moved out before it runs, so a callback that starts another deferred load
        // appends to a fresh list and does not disturb the loop. That new delivery then waits for
        // the next Deliver().
        auto list = std::move(pending);
        pending.clear();
        for (auto& f : list) f();
    }
};

const char* const UnitPath = "Json/UnitTable.json";
// Key 10002 stands before 10001 so that file order can be told from key order. The rows also leave
// out different columns: Name_en is present in the first alone, Price in the second alone and
// Class in the third alone.
const char* const UnitRows = R"([
    {"Key": 10002, "Name": "剑士", "Tier": 10, "Atk": 12, "Skill": [100010], "Name_en": "Swordsman"},
    {"Key": 10001, "Name": "弓手", "Tier": 11, "Price": 3},
    {"Key": 21001, "Name": "史莱姆", "Tier": 21, "Class": 1}
])";

}  // namespace

TEST(JsonDataLoader, LoadsRowsInFileOrderAndKeysThemByTheKeyColumn) {
    FixtureAssets assets;
    assets.files[UnitPath] = UnitRows;
    JsonDataLoader<UnitTable> loader;
    LogCapture log;

    // The source is not deferred here, so the text arrives inside LoadData and the promise has
    // settled by the time the call returns.
    auto promise = loader.LoadData(UnitPath, assets.Source());
    ASSERT_TRUE(promise.IsResolved());
    EXPECT_EQ(log.Count(), 0u) << log.Dump();

    const auto& rows = loader.GetAllItems();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->Key, 10002);
    EXPECT_EQ(rows[1]->Key, 10001);
    EXPECT_EQ(rows[2]->Key, 21001);
    EXPECT_EQ(loader.GetAllDictionaryItems().size(), 3u);
    EXPECT_EQ(loader.GetInfoById(10001).Price, 3);
    EXPECT_EQ(loader.GetInfoById(21001).Class, 1);
    // FindById reports an unknown key with a null pointer, where GetInfoById throws.
    EXPECT_EQ(loader.FindById(99), nullptr);
}

TEST(JsonDataLoader, ListAndKeyMapShareTheRowObjects) {
    JsonDataLoader<UnitTable> loader;
    ASSERT_TRUE(loader.LoadFromText(UnitRows, UnitPath));
    // Writes through the list and reads back by key below, which works only while both hold the
    // same objects; separate copies would leave the keyed rows with their old names. Row 10001 has
    // no Name_en, so its own name is overwritten with empty text rather than kept.
    for (const auto& row : loader.GetAllItems()) row->Name = row->Name_en;  // the English copy at boot
    EXPECT_EQ(loader.GetInfoById(10002).Name, "Swordsman");
    EXPECT_EQ(loader.GetInfoById(10001).Name, "") << "a missing English name gives an empty name";
}

TEST(JsonDataLoader, IdWithoutARowRaisesKeyNotFound) {
    JsonDataLoader<UnitTable> loader;
    EXPECT_THROW((void)loader.GetInfoById(10001), KeyNotFoundError) << "before loading";
    ASSERT_TRUE(loader.LoadFromText(UnitRows, UnitPath));
    // The exception is caught by hand because its text matters too: it has to name both the
    // requested key and the table.
    try {
        (void)loader.GetInfoById(4242);
        FAIL() << "no KeyNotFoundError";
    } catch (const KeyNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("4242"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("UnitTable"), std::string::npos) << e.what();
    }
}

TEST(JsonDataLoader, FailedTableLogsItsErrorRejectsAndIsLeftEmpty) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // nullopt: the asset is missing
        const char* errorMentions;        // null: no line of the loader's own
    };
    // Row numbers in the messages count from zero. In the keys 7, 8, 7 the clash is noticed at the
    // third object, hence "row 2", and the text "ten" sits in the second object, hence "row 1".
    const Case cases[] = {
        {"malformed JSON", R"([{"Key": 1, "Name": "a"},)", "parse"},
        {"duplicate key", R"([{"Key": 7}, {"Key": 8}, {"Key": 7}])", "row 2, member \"Key\": duplicate key 7"},
        {"wrong column kind", R"([{"Key": 1}, {"Key": 2, "Tier": "ten"}])", "row 1, member \"Tier\""},
        {"no array", R"({"Key": 1})", "array"},
        {"missing file", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureAssets assets;
        // A good load comes first, so the empty containers at the end show that the failing reload
        // cleared them, not that they were never filled.
        assets.files[UnitPath] = UnitRows;
        JsonDataLoader<UnitTable> loader;
        ASSERT_TRUE(loader.LoadData(UnitPath, assets.Source()).IsResolved());

        // A reload that fails leaves no stale rows behind.
        if (c.text)
            assets.files[UnitPath] = *c.text;
        else
            assets.files.erase(UnitPath);
        // Capture starts after the good load, so the counts below belong to the failing one.
        LogCapture log;
        auto promise = loader.LoadData(UnitPath, assets.Source());

        ASSERT_TRUE(promise.IsRejected());
        // The rejection text is the same for each case and carries just the path; the cause of a
        // failure is found in the log line.
        EXPECT_EQ(Kiva::ErrorMessage(promise.Error()), std::string("JsonDataLoader 加载错误") + UnitPath);
        if (c.errorMentions) {
            ASSERT_EQ(log.Count(Kiva::LogType::Error), 1u) << log.Dump();
            const std::string line = log.Lines()[0].message;
            EXPECT_NE(line.find(c.errorMentions), std::string::npos) << line;
            const std::string suffix = std::string("path:") + UnitPath;
            // The minimum keeps the start position at zero when the line is shorter than the
            // suffix. Without it the unsigned subtraction would wrap and substr would throw,
            // instead of the comparison failing with the line shown.
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), suffix.size())), suffix) << line;
        } else {
            EXPECT_EQ(log.Count(), 0u) << log.Dump();
        }
        EXPECT_TRUE(loader.GetAllItems().empty());
        EXPECT_TRUE(loader.GetAllDictionaryItems().empty());
    }
}

TEST(JsonDataLoader, PromiseSettlesWhenTheTextArrives) {
    FixtureAssets assets;
    assets.deferred = true;
    assets.files[UnitPath] = UnitRows;
    JsonDataLoader<UnitTable> loader;
    // With delivery held back, the load is under way but has no text yet, so the promise stays
    // pending and the list empty until Deliver() runs the stored callback.
    auto promise = loader.LoadData(UnitPath, assets.Source());
    EXPECT_TRUE(promise.IsPending());
    EXPECT_TRUE(loader.GetAllItems().empty());
    assets.Deliver();
    EXPECT_TRUE(promise.IsResolved());
    EXPECT_EQ(loader.GetAllItems().size(), 3u);
}

TEST(JsonDataLoader, LoadDataDefFillsTheListOnly) {
    FixtureAssets assets;
    // Two rows with the same key would make LoadData reject. LoadDataDef accepts them because it
    // builds no key map, so both rows stay in the list.
    assets.files[UnitPath] = R"([{"Key": 5}, {"Key": 5}])";
    JsonDataLoader<UnitTable> loader;
    EXPECT_TRUE(loader.LoadDataDef(UnitPath, assets.Source()).IsResolved());
    EXPECT_EQ(loader.GetAllItems().size(), 2u);
    EXPECT_TRUE(loader.GetAllDictionaryItems().empty());

    assets.files.erase(UnitPath);
    // An absent asset rejects with the same text as LoadData gives.
    auto failed = loader.LoadDataDef(UnitPath, assets.Source());
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_EQ(Kiva::ErrorMessage(failed.Error()), std::string("JsonDataLoader 加载错误") + UnitPath);
}

namespace {

// A duplicate-key table for row type T exposes the key column it is indexed by.
template <class T>
std::string DuplicateKeyError(const std::string& keyColumn) {
    JsonDataLoader<T> loader;
    LogCapture log;
    // The key column is the sole member of the row. For "Stage" the text becomes [{"Stage":
    // 3},{"Stage": 3}], so the clash can be reported under that name only if the table is indexed
    // by it.
    const std::string row = "{\"" + keyColumn + "\": 3}";
    EXPECT_FALSE(loader.LoadFromText("[" + row + "," + row + "]", "Json/x.json"));
    // Empty text when nothing was logged, so the caller's search fails with a plain message
    // instead of indexing an empty list.
    return log.Lines().empty() ? std::string() : log.Lines()[0].message;
}

}  // namespace

TEST(JsonDataLoader, EveryTableIsIndexedByItsKeyColumn) {
    struct Case {
        std::string_view table;
        const char* keyColumn;
        // Holds one instantiation of DuplicateKeyError, which hides the row type and lets tables
        // of different types share one list.
        std::function<std::string(const std::string&)> load;
    };
    const std::vector<Case> cases = {
        {BuffTable::TableName, "ID", DuplicateKeyError<BuffTable>},
        {UnitTable::TableName, "Key", DuplicateKeyError<UnitTable>},
        {UnitUnlockTable::TableName, "ID", DuplicateKeyError<UnitUnlockTable>},
        {SkillBuffTable::TableName, "ID", DuplicateKeyError<SkillBuffTable>},
        {MonsterRefreshTable::TableName, "Key", DuplicateKeyError<MonsterRefreshTable>},
        {MonsterRefreshTemplateTable::TableName, "Key", DuplicateKeyError<MonsterRefreshTemplateTable>},
        {BossMonsterTable::TableName, "Key", DuplicateKeyError<BossMonsterTable>},
        {MonsterHPGrowthTable::TableName, "TypeID", DuplicateKeyError<MonsterHPGrowthTable>},
        {BoardTemplateTable::TableName, "ID", DuplicateKeyError<BoardTemplateTable>},
        {ItemTable::TableName, "ID", DuplicateKeyError<ItemTable>},
        {LevelRewardTable::TableName, "Stage", DuplicateKeyError<LevelRewardTable>},
        {LevelFirstClearTable::TableName, "Stage", DuplicateKeyError<LevelFirstClearTable>},
        {TalentTable::TableName, "Key", DuplicateKeyError<TalentTable>},
        {PublicConfigTable::TableName, "ID", DuplicateKeyError<PublicConfigTable>},
        {UnitDrawTable::TableName, "Key", DuplicateKeyError<UnitDrawTable>},
        {TerrainEffectsTable::TableName, "Key", DuplicateKeyError<TerrainEffectsTable>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table));
        const std::string error = c.load(c.keyColumn);
        // The column name is part of the searched text, so a table indexed by a different column
        // fails here even if it does report a duplicate.
        EXPECT_NE(error.find(std::string("member \"") + c.keyColumn + "\": duplicate key 3"), std::string::npos) << error;
    }
}

TEST(JsonDataLoader, RowTypesReadTheirJsonColumns) {
    JsonDataLoader<BuffTable> buffs;
    ASSERT_TRUE(buffs.LoadFromText(
        R"([{"ID": 100051, "Name": "灼烧", "Para": [5], "BUFFDurationType": 1, "Multi": 1.5, "AtkPct": 10,
             "DmgTaken": -5, "MutExBuff": [null, 100071], "ReplaceBUff": [], "Stack": -1}])",
        "Json/BuffTable.json"));
    const BuffTable& b = buffs.GetInfoById(100051);
    // A JSON array fills a vector even when it has one element.
    EXPECT_EQ(b.Para, std::vector<int>{5});
    EXPECT_EQ(b.BUFFDurationType, 1);
    // 1.5 has an exact binary form, so comparing floats for equality is sound here; the same holds
    // for 10.0 and 2.5 in this test.
    EXPECT_EQ(b.Multi, 1.5f);
    EXPECT_EQ(b.AtkPct, 10.0f);
    EXPECT_EQ(b.DmgTaken, -5);
    // A null inside an array keeps its place as nullopt, so [null, 100071] gives two elements and
    // the second stays at index 1.
    EXPECT_EQ(b.MutExBuff, (std::vector<std::optional<int>>{std::nullopt, 100071}));
    EXPECT_EQ(b.Stack, -1);
    // The row has no TrgType column, and the optional member stays without a value, which keeps
    // "not given" apart from zero.
    EXPECT_FALSE(b.TrgType.has_value());

    JsonDataLoader<MonsterHPGrowthTable> growth;
    ASSERT_TRUE(growth.LoadFromText(R"([{"TypeID": 1, "T1": 100, "T15": 480}])", "Json/MonsterHPGrowthTable.json"));
    EXPECT_EQ(growth.GetInfoById(1).T1, 100);
    EXPECT_EQ(growth.GetInfoById(1).T15, 480);

    // MonsterTable rows are read straight into a vector of values, with no loader and so no key
    // map. The reader reports a failure through its return value and the error text.
    std::vector<MonsterTable> monsters;
    std::string error;
    ASSERT_TRUE(Kiva::ReadJsonRows(R"([{"Key": 1, "Atk": 2.5, "Skill": [1, 2]}])", monsters, error)) << error;
    EXPECT_EQ(monsters[0].Atk, 2.5f);
}
