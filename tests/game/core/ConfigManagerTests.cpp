/*
 * Checks how the configuration manager loads its 16 tables, derives the public settings and swaps
 * in English texts. Creating the manager requests all tables at once; the fixture then steps
 * frames until loadDone is set and the tests compare rows, settings and the exact log lines.
 * Failure cases work on a temporary copy of the content with one table broken, so the source tree
 * stays untouched. Language and content root must be set before the manager is created. The parse
 * tests at the end call the static list parsers without an engine.
 */
#include "game/core/ConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/main/Engine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/locale/Localization.h"
#include "engine/core/Log.h"
#include "framework/assets/AAS.h"
#include "game/core/LocalizationStringManager.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using Tavo::Game::ConfigManager;
using Tavo::Game::LocalizationStringManager;
using Tavo::Testing::LogCapture;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = TAVO_SOURCE_DIR "/content";
const fs::path kTables = kContent / "Assets/ABAssetRemote/Json";
const fs::path kFixtures = TAVO_SOURCE_DIR "/tests/game/core/fixtures/config";

// These lines are compared whole, so they must match the manager's log text to the character. The
// last one also triggers the listener in the early-failure test.
const char* const kFailedLine = "配置表加载失败，请检查JSON文件路径和格式";
const char* const kSettingsLine = "全局配置参数初始化完成";
const char* const kDoneLine = "所有配置表加载完成";

// A second, simple parser for expected values, kept apart from the one under test. It suits
// well-formed content only: std::stoi throws on an empty or non-numeric piece, which fails the
// test.
std::vector<int> Ints(const std::string& text, char separator = ',') {
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, separator);) out.push_back(std::stoi(piece));
    return out;
}

// The public settings as the content file writes them, read without the game's code.
std::map<int, std::string> PublicSettingsOfContent() {
    std::ifstream in(kTables / "PublicConfigTable.json");
    std::map<int, std::string> values;
    // The Value column is text even where it holds a number, so the tests convert it themselves.
    // If an ID occurred twice, the later row would win.
    for (const auto& row : nlohmann::json::parse(in)) values[row["ID"].get<int>()] = row["Value"].get<std::string>();
    return values;
}

// Keeps the text and drops the type, so a whole log can be compared with a list of strings in
// order.
std::vector<std::string> Messages(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l.message);
    return out;
}

// Gives each test its own preference store and a fresh manager. Tests that break a table also get
// a private content folder through CopyOfContent.
class ConfigManagerTest : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        // The hook goes in before the base SetUp so that it is there when the engine starts; the
        // test that restarts the engine keeps the same order.
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        EngineFixture::SetUp();
        Kiva::KeyValueStore::Open(prefs_ / "prefs.db");
        // Drops a manager left from earlier, since instance() would otherwise hand back one whose
        // loads are already done.
        ConfigManager::Release();
    }
    void TearDown() override {
        // Shut down first: pending loads must never complete into a released manager.
        EngineFixture::TearDown();
        ConfigManager::Release();
        // CopyOfContent may have pointed the catalogue at the temporary folder, which disappears
        // with the fixture.
        Kiva::AssetCatalogue::SetContentRoot({});
    }

    static void SetLanguage(int code) { LocalizationStringManager::Inst()->SetLanguage(code); }

    // Creates the manager and steps frames until its loads have settled.
    ConfigManager* Load() {
        ConfigManager* config = ConfigManager::instance();
        // Read straight after creation and before a frame runs, so the number shows what the
        // constructor path requested, with no load finished yet.
        requestedInCreation = Kiva::AssetCatalogue::pendingCount();
        EXPECT_FALSE(config->loadDone);
        EXPECT_TRUE(Kiva::HeadlessRunner().RunUntil([&] { return config->loadDone; }, 30));
        return config;
    }

    // A content folder holding the game's tables, for a fixture to break one.
    fs::path CopyOfContent() {
        const fs::path json = root_.Path() / "Assets/ABAssetRemote/Json";
        // One test calls this once per case. Without the removal, copy_file would throw on files
        // left by the case before, and an earlier broken table could stay in place.
        fs::remove_all(root_.Path() / "Assets");
        fs::create_directories(json);
        for (const auto& e : fs::directory_iterator(kTables)) fs::copy_file(e.path(), json / e.path().filename());
        // Affects loads started from here on, so call this before Load().
        Kiva::AssetCatalogue::SetContentRoot(root_.Path());
        return json;
    }

    // Filled by Load() and zero until then.
    std::size_t requestedInCreation = 0;

private:
    Tavo::Testing::TempDir prefs_{"config-prefs"};
    Tavo::Testing::TempDir root_{"config-content"};
};

}  // namespace

TEST_F(ConfigManagerTest, LoadsTheGameTablesAndItsPublicSettings) {
    SetLanguage(LocalizationStringManager::LanguageChineseSimplified);
    LogCapture log;
    ConfigManager* config = Load();

    EXPECT_EQ(requestedInCreation, 16u) << "all tables are requested in the creating frame";
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 0u) << log.Dump();
    // The whole log is compared, so any extra line fails the test. Settings are reported before
    // the tables are declared complete.
    EXPECT_EQ(Messages(log), (std::vector<std::string>{kSettingsLine, kDoneLine}));

    // One entry for each of the 16 requested tables. The failure message counts from 1, so "table
    // 3" means CharaUnlockTable.
    const std::size_t rows[] = {
        config->BuffTableLoader.GetAllItems().size(),
        config->CharaTableLoader.GetAllItems().size(),
        config->CharaUnlockTable.GetAllItems().size(),
        config->SkillBuffTableLoader.GetAllItems().size(),
        config->MonsterRefreshTableLoader.GetAllItems().size(),
        config->MonsterRefreshTemplateTableLoader.GetAllItems().size(),
        config->BossMonsterTableLoader.GetAllItems().size(),
        config->MonsterHPGrowthTableLoader.GetAllItems().size(),
        config->BoardTemplateTableLoader.GetAllItems().size(),
        config->ItemTableLoader.GetAllItems().size(),
        config->LevelRewardTableLoader.GetAllItems().size(),
        config->LevelFirstClearTableLoader.GetAllItems().size(),
        config->TalentTableLoader.GetAllItems().size(),
        config->PublicConfigTableLoader.GetAllItems().size(),
        config->UnitDrawTableLoader.GetAllItems().size(),
        config->TerrainEffectsTableLoader.GetAllItems().size(),
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_GT(rows[i], 0u) << "table " << i + 1;

    // Expected values come from the content file, so changing a setting there needs no change
    // here. A missing ID makes at() throw.
    auto v = PublicSettingsOfContent();
    EXPECT_EQ(config->StartUnlockUnit, Ints(v.at(2001)));
    EXPECT_EQ(config->StartBushu, std::stoi(v.at(2002)));
    EXPECT_EQ(config->BattleStartBagUnits, Ints(v.at(2003)));
    EXPECT_EQ(config->Guide123Bushu, Ints(v.at(2004)));
    EXPECT_EQ(config->Guide123BattleCoin, Ints(v.at(2005)));
    EXPECT_EQ(config->CoinId, std::stoi(v.at(3001)));
    EXPECT_EQ(config->RefreshShopBattleCoinNum, std::stoi(v.at(4001)));
    EXPECT_EQ(config->WaveRewardBattleCoinNum, std::stoi(v.at(4002)));
    // Setting 5001 is a list of lists: bars split the groups and commas the numbers, so
    // "1001,5|1002,10" becomes {{1001, 5}, {1002, 10}}.
    std::vector<std::vector<int>> items;
    std::stringstream parts(v.at(5001));
    for (std::string part; std::getline(parts, part, '|');) items.push_back(Ints(part));
    EXPECT_EQ(config->InitialtItemData, items);
    // These two fields have no public setting behind them in this load and keep their initial 0.
    EXPECT_EQ(config->StaminaId, 0);
    EXPECT_EQ(config->TltMatId, 0);

    // Not English: the default texts stay.
    bool anyChinese = false;
    // One differing row is enough proof, because some rows may rightly have the same text in both
    // columns.
    for (const auto& unit : config->CharaTableLoader.GetAllItems()) anyChinese = anyChinese || unit->Name != unit->Name_en;
    EXPECT_TRUE(anyChinese);
}

TEST_F(ConfigManagerTest, InEnglishTheEnglishColumnsReplaceTheDefaultTexts) {
    SetLanguage(LocalizationStringManager::LanguageEnglish);
    ConfigManager* config = Load();

    // Takes any loader whose rows have Name, Desc, their _en twins and a KeyField. A failed ASSERT
    // leaves just this lambda, so the other loaders are still checked.
    auto expectEnglish = [](const auto& loader, const char* table) {
        ASSERT_FALSE(loader.GetAllItems().empty()) << table;
        for (const auto& row : loader.GetAllItems()) {
            EXPECT_EQ(row->Name, row->Name_en) << table;
            EXPECT_EQ(row->Desc, row->Desc_en) << table;
            // KeyField is a pointer to the row's key member, so this looks the row up by its own
            // key. decltype(*row) is a reference type and must be stripped before its static
            // member can be named.
            const auto& byId = loader.GetInfoById(row.get()->*(std::remove_cvref_t<decltype(*row)>::KeyField));
            // Addresses are compared, not contents: if the list and the key index held separate
            // copies, the English text could reach one and not the other.
            EXPECT_EQ(&byId, row.get()) << "both views hold the same row";
        }
    };
    expectEnglish(config->CharaTableLoader, "units");
    expectEnglish(config->ItemTableLoader, "items");
    expectEnglish(config->TalentTableLoader, "talents");
}

TEST_F(ConfigManagerTest, AnUnknownLanguageCodeKeepsTheDefaultTexts) {
    SetLanguage(7);  // English texts on screen, but the language name is "cn"
    ConfigManager* config = Load();
    const auto& units = config->CharaTableLoader.GetAllItems();
    ASSERT_FALSE(units.empty());
    bool anyChinese = false;
    // The loop looks for a row whose name still differs from its English column; the unknown code
    // must not trigger the copy.
    for (const auto& unit : units) anyChinese = anyChinese || unit->Name != unit->Name_en;
    EXPECT_TRUE(anyChinese);
}

// Breaks one table in each of four ways and expects the same outcome: the failure is logged once,
// that table stays empty, the other tables load, settings and English texts are skipped, and
// loadDone is still set.
TEST_F(ConfigManagerTest, ABrokenTableIsLoggedLeftEmptyAndTheBootGoesOn) {
    struct Case {
        const char* name;
        const char* table;
        const char* fixture;  // null: the table's file is deleted
    };
    const Case cases[] = {
        {"malformed JSON", "UnitTable", "malformed/UnitTable.json"},
        {"duplicate key", "ItemTable", "duplicate_key/ItemTable.json"},
        {"wrong column kind", "BuffTable", "wrong_kind/BuffTable.json"},
        {"missing file", "TalentTable", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already started an engine, so each case restarts it. Shutdown comes
        // before Release for the same reason as in TearDown.
        Kiva::Engine::Shutdown();
        ConfigManager::Release();
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        Kiva::Engine::Start();
        const fs::path json = CopyOfContent();
        const fs::path file = json / (std::string(c.table) + ".json");
        // The file is removed in every case: copy_file does not overwrite, and the case without a
        // fixture needs it gone.
        fs::remove(file);
        if (c.fixture) fs::copy_file(kFixtures / c.fixture, file);
        // English is chosen so that the copy of English texts would run after a good load; its
        // absence below then proves that the failure stopped it.
        SetLanguage(LocalizationStringManager::LanguageEnglish);

        LogCapture log;
        ConfigManager* config = Load();

        const std::string path = "Json/" + std::string(c.table) + ".json";
        // The asset system may log its own line first; ours start at the table's.
        auto lines = Messages(log);
        auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with("path:" + path); });
        ASSERT_NE(first, lines.end()) << log.Dump();
        // Everything after the path line must be exactly these three lines. The settings line is
        // not among them, so the settings step may not have run.
        EXPECT_EQ(std::vector<std::string>(first + 1, lines.end()),
                  (std::vector<std::string>{kFailedLine, "JsonDataLoader 加载错误" + path, kDoneLine}))
            << log.Dump();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find("path:") != std::string::npos; }), 1)
            << "one line for the failed table";

        EXPECT_TRUE(config->loadDone);
        // Maps the case's table name to its loader. Any name not listed falls through to the
        // talent table, so a new case needs its own branch here.
        const bool empty = std::string(c.table) == "UnitTable"   ? config->CharaTableLoader.GetAllItems().empty()
                           : std::string(c.table) == "ItemTable" ? config->ItemTableLoader.GetAllItems().empty()
                           : std::string(c.table) == "BuffTable" ? config->BuffTableLoader.GetAllItems().empty()
                                                                 : config->TalentTableLoader.GetAllItems().empty();
        EXPECT_TRUE(empty);
        EXPECT_FALSE(config->TerrainEffectsTableLoader.GetAllItems().empty()) << "the other tables arrived";
        EXPECT_EQ(config->StartBushu, 0) << "no settings after a failed load";
        // In the "UnitTable" case the list is empty and the loop checks no rows; the other cases
        // give it real ones.
        for (const auto& unit : config->CharaTableLoader.GetAllItems()) EXPECT_NE(unit->Name, unit->Name_en) << "no English copy";
    }
}

// Guards against counting a failure as the end of loading: with the first table missing, the done
// line must still wait for the other 15.
TEST_F(ConfigManagerTest, LoadDoneWaitsForEveryTableAfterAnEarlyFailure) {
    const fs::path json = CopyOfContent();
    fs::remove(json / "BuffTable.json");  // the first table requested

    // Taken at the moment "所有配置表加载完成" is logged.
    struct Seen {
        bool done = false;
        std::size_t lastTableRows = 0;
    };
    // Shared ownership lets the listener hold the record by value, so it stays valid for as long
    // as the listener is registered.
    auto seen = std::make_shared<Seen>();
    const Kiva::LogListenerId id = Kiva::Log::AddListener([seen](std::string_view message, std::string_view, Kiva::LogType) {
        if (message != kDoneLine) return;
        seen->done = true;
        // Read inside the callback on purpose. After Load() returns the last table would be full
        // anyway, and a done line logged too early would go unnoticed.
        seen->lastTableRows = ConfigManager::instance()->TerrainEffectsTableLoader.GetAllItems().size();
    });
    Load();
    Kiva::Log::RemoveListener(id);
    ASSERT_TRUE(seen->done);
    EXPECT_GT(seen->lastTableRows, 0u);
}

TEST_F(ConfigManagerTest, AMissingPublicSettingStopsTheSettingsAtThatRow) {
    const fs::path json = CopyOfContent();
    fs::remove(json / "PublicConfigTable.json");
    // This fixture is a readable table without the row 4001, so the load itself succeeds and the
    // failure comes from reading the settings.
    fs::copy_file(kFixtures / "missing_setting/PublicConfigTable.json", json / "PublicConfigTable.json");
    SetLanguage(LocalizationStringManager::LanguageEnglish);

    LogCapture log;
    ConfigManager* config = Load();

    const auto lines = Messages(log);
    // Exactly three lines: the failure, a message that names the missing ID, and the done line.
    // The settings line must be absent.
    ASSERT_EQ(lines.size(), 3u) << log.Dump();
    EXPECT_EQ(lines[0], kFailedLine);
    EXPECT_NE(lines[1].find("4001"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], kDoneLine);
    // Read in the order 2001, 2002, 2003, 3001, 4001, ...: the first four are set.
    EXPECT_FALSE(config->StartUnlockUnit.empty());
    EXPECT_NE(config->StartBushu, 0);
    EXPECT_FALSE(config->BattleStartBagUnits.empty());
    EXPECT_NE(config->CoinId, 0);
    // From the missing row on, nothing is assigned, so 4001, 4002 and the item list keep their
    // initial values.
    EXPECT_EQ(config->RefreshShopBattleCoinNum, 0);
    EXPECT_EQ(config->WaveRewardBattleCoinNum, 0);
    EXPECT_TRUE(config->InitialtItemData.empty());
    // Setting 2004 has a lower number than 4001 but is read after it, so it stays empty too.
    EXPECT_TRUE(config->Guide123Bushu.empty());
    // The English copy comes after the settings, so the failure there skips it although the unit
    // table itself is fine.
    for (const auto& unit : config->CharaTableLoader.GetAllItems()) EXPECT_NE(unit->Name, unit->Name_en) << "no English copy";
}

// A list is taken whole or not at all: "1,,2" gives an empty list and one error line, not {1}.
TEST(ConfigManagerParse, IntListsFailWholeOnAnyBadPiece) {
    struct Case {
        const char* input;
        std::vector<int> expected;
        bool logged;
    };
    // Spaces around a number and one sign are accepted, while "1 2", "+-1" and "0x10" are refused.
    // Blank input is an empty list without an error, but an empty piece, as after the last comma
    // in "1,2,", is one. 2147483647 is the largest 32-bit int, so 2147483648 must fail and not
    // wrap.
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}, false},  {" 4 , 5", {4, 5}, false},  {"+7,-8", {7, -8}, false},
        {"", {}, false},              {"  \t", {}, false},          {"1,,2", {}, true},
        {"1,2,", {}, true},           {"1;2", {}, true},            {"2147483647", {2147483647}, false},
        {"2147483648", {}, true},     {"-2147483649", {}, true},    {"1 2", {}, true},
        {"+-1", {}, true},            {"0x10", {}, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ConfigManager::ParseIntList(c.input), c.expected) << c.input;
        // An ASSERT, because the checks below read the first log line and need it to exist.
        ASSERT_EQ(log.Count(), c.logged ? 1u : 0u) << c.input << "\n" << log.Dump();
        if (c.logged) {
            EXPECT_EQ(log.Lines()[0].type, Kiva::LogType::Error);
            // Only the start of the message is fixed; the reason after "Error: " is left open.
            EXPECT_EQ(log.Lines()[0].message.rfind(std::string("解析整型列表失败: ") + c.input + "\nError: ", 0), 0u)
                << log.Lines()[0].message;
        }
    }
}

// Empty input is a valid empty list, but an empty group is not: "1001,5|" loses its good first
// group as well, and "|" fails though it holds no digits at all.
TEST(ConfigManagerParse, TwoLevelListsSplitAtBarsThenCommas) {
    struct Case {
        const char* input;
        std::vector<std::vector<int>> expected;
        bool logged;
    };
    const Case cases[] = {
        {"1001,5|1002,10", {{1001, 5}, {1002, 10}}, false},
        {"100001,100", {{100001, 100}}, false},
        {" 1 | 2 ,3", {{1}, {2, 3}}, false},
        {"", {}, false},
        {"1001,5|", {}, true},
        {"1,a|2", {}, true},
        {"|", {}, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ConfigManager::Parse2DIntList(c.input), c.expected) << c.input;
        // A bad piece inside a group, as in "1,a|2", must give one line in all, the two-level one,
        // and no second line from the inner list.
        ASSERT_EQ(log.Count(), c.logged ? 1u : 0u) << c.input << "\n" << log.Dump();
        if (c.logged) {
            EXPECT_EQ(log.Lines()[0].message.rfind(std::string("解析二维整型列表失败: ") + c.input + "\nError: ", 0), 0u)
                << log.Lines()[0].message;
        }
    }
}
