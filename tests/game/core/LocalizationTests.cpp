/*
 * Follows a language choice from the saved preference through loading the string table to looking
 * up a text, and also covers the engine's table fetches and a separate class that keeps a language
 * index. The fixture opens a preference store in a temporary folder, points the table folder at
 * test data and counts language-change messages; Load() then runs the manager's loading routine,
 * after which locale, texts, saved code and message count can be compared. Store, table folder and
 * message hub are reached through static calls, so set-up has to come before the first load and
 * the listener has to go before the fixture does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "engine/locale/Localization.h"
#include "engine/core/Log.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/os/Time.h"
#include "engine/io/TypedPrefs.h"
#include "game/core/I18Ctrl.h"
#include "game/core/LocalizationStringManager.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using Kiva::Localization;
using Kiva::LocalizationError;
using Kiva::LocalizationStatus;
using Kiva::TypedPrefs;
using Tavo::Game::Callback;
using Tavo::Game::I18Ctrl;
using Tavo::Game::LocalizationStringManager;
using Tavo::Game::Messenger;
using Tavo::Testing::LogCapture;
namespace MessageName = Tavo::Game::MessageName;

namespace {

// Owns the routine that fetches a table in the middle of a frame.
struct Requester : Kiva::ScriptBehaviour {};

// Built from the source directory macro, so the fixtures are found whatever the working directory
// is.
const std::filesystem::path kFixtures = TAVO_SOURCE_DIR "/tests/game/core/fixtures/localization";

class LocalizationTest : public Tavo::Testing::EngineFixture {
protected:
    // The engine comes up first, then the store and the table folder that a later Load() reads.
    // Tests that need other tables override the folder afterwards.
    void SetUp() override {
        EngineFixture::SetUp();
        Kiva::KeyValueStore::Open(dir_ / "prefs.db");
        Localization::SetTableFolder(kFixtures / "complete");
        Messenger::AddListener<>(MessageName::CHANGELANGUAGE, changed_);
    }
    void TearDown() override {
        // The callback captures this fixture, so it must leave the hub before the fixture is
        // destroyed; a later broadcast would otherwise call into a dead object.
        Messenger::RemoveListener<>(MessageName::CHANGELANGUAGE, changed_);
        // Drops the instance so that the next test creates its own and reads the index from its
        // own store.
        I18Ctrl::Release();
        EngineFixture::TearDown();
    }

    // A fresh manager (the previous one destroyed) with its loading routine run to the end.
    LocalizationStringManager* Load() {
        if (mgr_) mgr_->DestroySelf();
        mgr_ = LocalizationStringManager::Inst();
        Kiva::RoutineHandle h = mgr_->StartRoutine(mgr_->LoadStrings());
        // Drives frames until the routine has ended, and records a failure if it does not end
        // within the given limit.
        EXPECT_TRUE(Kiva::HeadlessRunner().RunUntil([&] { return !Kiva::RoutineScheduler::IsRunning(h); }, 10));
        return mgr_;
    }

    int changes_ = 0;
    // Kept as a member so that SetUp and TearDown hand the hub the same callback to add and
    // remove.
    Callback<> changed_{this, [this] { ++changes_; }};
    // Set by Load() alone. A manager obtained directly through Inst() is therefore not destroyed
    // by the first Load().
    LocalizationStringManager* mgr_ = nullptr;

private:
    Tavo::Testing::TempDir dir_{"localization"};
};

}  // namespace

TEST_F(LocalizationTest, TheSavedLanguageSelectsItsLocale) {
    struct Case {
        std::optional<int> saved;
        const char* locale;
        const char* languageName;
        const char* stage;
        int savedAfter;
    };
    // With nothing saved, code 10 is chosen and also written to the store. The unknown code 7 is
    // kept as it is in both manager and store: the locale falls back to English, while the
    // language name is "cn", the name given to codes other than 10 in this table.
    const Case cases[] = {
        {std::nullopt, "en", "en", "Stage", 10},
        {10, "en", "en", "Stage", 10},
        {40, "zh-CN", "cn", "关卡", 40},
        {41, "zh-hant", "cn", "關卡", 41},
        {7, "en", "cn", "Stage", 7},  // unknown: English texts, but not "en"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved ? *c.saved : -1);
        // The cases share one store, so the code left by the previous case has to go before this
        // one starts.
        TypedPrefs::DeleteKey(LocalizationStringManager::SaveKey);
        if (c.saved) TypedPrefs::SetInt(LocalizationStringManager::SaveKey, *c.saved);
        changes_ = 0;
        LogCapture log;

        LocalizationStringManager* mgr = Load();

        EXPECT_EQ(Localization::SelectedLocale().code, c.locale);
        EXPECT_EQ(mgr->CurSystemLanguage(), c.saved.value_or(10));
        EXPECT_EQ(mgr->GetLanguageName(), c.languageName);
        EXPECT_EQ(mgr->GetLanguageByKey("Stage"), c.stage);
        // The default of -1 is none of the expected codes, so an absent key cannot pass for a
        // saved one.
        EXPECT_EQ(TypedPrefs::GetInt(LocalizationStringManager::SaveKey, -1), c.savedAfter);
        EXPECT_EQ(changes_, 1) << "\"CHANGELANGUAGE\" is broadcast once";
        EXPECT_EQ(log.Count(), 0u) << log.Dump();
    }
}

TEST_F(LocalizationTest, FailedLookUpsLogTheKeyAndGiveEmptyText) {
    LocalizationStringManager* mgr = LocalizationStringManager::Inst();
    LogCapture log;
    EXPECT_EQ(mgr->GetLanguageByKey("Stage"), "") << "before the table has loaded";

    // Code 40 selects zh-CN, where the entry "EnglishOnly" exists but has no text; that counts as
    // a failed look-up just like an unknown key.
    TypedPrefs::SetInt(LocalizationStringManager::SaveKey, 40);
    Load();
    EXPECT_EQ(mgr_->GetLanguageByKey("No such key"), "");
    EXPECT_EQ(mgr_->GetLanguageByKey("EnglishOnly"), "") << "an entry without text in the locale";

    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.type, Kiva::LogType::Error);
        lines.push_back(l.message);
    }
    // The comparison covers order and number: three failed look-ups give three lines, and the load
    // between them adds none.
    EXPECT_EQ(lines, (std::vector<std::string>{"找不到keyStage", "找不到keyNo such key", "找不到keyEnglishOnly"}));
}

TEST_F(LocalizationTest, AFailedTableLoadIsLoggedAndLeavesNoLanguage) {
    Localization::SetTableFolder(kFixtures / "missing");
    LogCapture log;
    LocalizationStringManager* mgr = Load();

    ASSERT_EQ(log.Count(), 1u) << log.Dump();
    EXPECT_EQ(log.Lines()[0].type, Kiva::LogType::Error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and leaves the reason that follows open.
    EXPECT_EQ(log.Lines()[0].message.rfind("加载多语言失败", 0), 0u) << log.Dump();
    // A failed load stops before a language is chosen: the code stays 0, no change is broadcast
    // and no default is written to the store, so a later start still counts as one with nothing
    // saved.
    EXPECT_EQ(mgr->CurSystemLanguage(), 0);
    EXPECT_EQ(mgr->GetLanguageName(), "cn");
    EXPECT_FALSE(mgr->CurStringTable().IsValid());
    EXPECT_EQ(changes_, 0);
    EXPECT_FALSE(TypedPrefs::HasKey(LocalizationStringManager::SaveKey));
    EXPECT_EQ(mgr->GetLanguageByKey("Stage"), "");
}

TEST_F(LocalizationTest, AMissingLocaleLeavesItsLanguageWithoutTexts) {
    Localization::SetTableFolder(kFixtures / "no_traditional");
    // Code 41 asks for the locale that this folder lacks. The load itself succeeds and the other
    // locales are usable; look-ups fail until another language is set.
    TypedPrefs::SetInt(LocalizationStringManager::SaveKey, 41);
    LocalizationStringManager* mgr = Load();
    EXPECT_TRUE(mgr->ChineseTraditionalLocale().IsEmpty());
    EXPECT_EQ(mgr->ChineseSimplifiedLocale().code, "zh-CN");
    LogCapture log;
    EXPECT_EQ(mgr->GetLanguageByKey("Stage"), "");
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "找不到keyStage"));
    // Switching to a locale that is present restores the texts without a second load.
    mgr->SetLanguage(40);
    EXPECT_EQ(mgr->GetLanguageByKey("Stage"), "关卡");
}

TEST_F(LocalizationTest, LanguageListGivesThePositionOfTheCurrentCode) {
    LocalizationStringManager* mgr = Load();
    // The list order is fixed and does not follow the codes: 40, 41, 10. Code 10 is therefore at
    // position 2.
    const LocalizationStringManager::LanguageList expected{
        {40, "Chinese (Simplified) (zh-CN)"}, {41, "Chinese (Traditional) (zh-hant)"}, {10, "English (en)"}};
    // A code outside the list, such as 7, gives no result at all rather than a list without a
    // position.
    const std::pair<int, std::optional<int>> cases[] = {{10, 2}, {40, 0}, {41, 1}, {7, std::nullopt}};
    for (auto [code, index] : cases) {
        mgr->SetLanguage(code);
        auto list = mgr->GetLanguageList();
        // Fatal on a mismatch, so the loop does not go on to compare a list that should not exist.
        ASSERT_EQ(list.has_value(), index.has_value()) << code;
        if (list) {
            EXPECT_EQ(list->first, *index) << code;
            EXPECT_EQ(list->second, expected);
        }
    }
}

TEST_F(LocalizationTest, TheGameStringTableOffersTheThreeLocales) {
    Localization::SetTableFolder({});  // the game's own content
    LocalizationStringManager* mgr = Load();
    // Tied to the game's real table, so changing a locale's display name or the text of "Stage"
    // there fails this test.
    EXPECT_EQ(mgr->ChineseSimplifiedLocale().name, "Chinese (Simplified) (zh-CN)");
    EXPECT_EQ(mgr->ChineseTraditionalLocale().name, "Chinese (Traditional) (zh-hant)");
    EXPECT_EQ(mgr->EnglishLocale().name, "English (en)");
    EXPECT_EQ(mgr->GetLanguageByKey("Stage"), "Stage");
}

TEST_F(LocalizationTest, AsyncFetchesCompleteOnALaterFrame) {
    auto op = Localization::GetTableAsync("QPRXTable");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->Status(), LocalizationStatus::None);

    // A fetch made during a frame, before that frame's continuation drain.
    std::shared_ptr<Kiva::StringTableOperation> inFrame;
    int requestedAt = 0, doneAt = 0;
    auto* owner = Kiva::SceneObject::Create("requester")->AddComponent<Requester>();
    // The routine gets its outputs as reference parameters, not captures. The lambda object is
    // gone once this statement ends while the coroutine is still suspended, so captures would
    // dangle; parameters live in the coroutine's own frame and refer to locals of the test.
    owner->StartRoutine([](std::shared_ptr<Kiva::StringTableOperation>& out, int& at) -> Kiva::Routine {
        co_await Kiva::NextFrame();
        at = Kiva::Time::frameCount();
        out = Localization::GetTableAsync("QPRXTable");
    }(inFrame, requestedAt));

    for (int i = 0; i < 4; ++i) {
        Frames(1);
        // Records the first frame in which the result is seen; the check on doneAt keeps later
        // rounds from overwriting it.
        if (inFrame && inFrame->isDone() && !doneAt) doneAt = Kiva::Time::frameCount();
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->Status(), LocalizationStatus::Succeeded);
    EXPECT_EQ(op->Error(), "");
    ASSERT_TRUE(inFrame);
    // A fetch made inside a frame must not finish in that same frame, nor take more than one
    // further frame.
    EXPECT_EQ(doneAt, requestedAt + 1);
}

TEST_F(LocalizationTest, BadTablesFailWithAReason) {
    // The fifth name leads back into the folder in use, where the table does exist, and must fail
    // all the same: a table name is not treated as a path.
    const char* const names[] = {"Missing", "Broken", "Misnamed", "BadText", "../complete/QPRXTable", ""};
    std::vector<std::shared_ptr<Kiva::StringTableOperation>> ops;
    for (const char* n : names) ops.push_back(Localization::GetTableAsync(n));
    Frames(2);
    for (const auto& op : ops) {
        EXPECT_EQ(op->Status(), LocalizationStatus::Failed) << op->TableName();
        EXPECT_FALSE(op->Error().empty()) << op->TableName();
        EXPECT_FALSE(op->Result().IsValid()) << op->TableName();
    }
    EXPECT_TRUE(Localization::AvailableLocales().empty()) << "failed tables add no locales";

    LogCapture log;
    // The direct fetch has no operation object to carry a reason, so it reports the failure in the
    // log and returns an invalid table.
    EXPECT_FALSE(Localization::GetTable("Broken").IsValid());
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u) << "a failed synchronous fetch is logged";
}

TEST_F(LocalizationTest, StringTablesAreViewsForTheLocaleSelectedAtTheFetch) {
    // Fetching before a locale is selected gives a valid table whose look-ups throw. The fetch
    // also registers the three locales that the next steps choose from.
    Kiva::StringTable noLocale = Localization::GetTable("QPRXTable");
    ASSERT_TRUE(noLocale.IsValid());
    EXPECT_THROW(noLocale.GetLocalizedString("Stage"), LocalizationError);
    ASSERT_EQ(Localization::AvailableLocales().size(), 3u);

    Localization::SelectLocale(Localization::AvailableLocales()[1]);
    Kiva::StringTable traditional = Localization::GetTable("QPRXTable");
    Localization::SelectLocale(Localization::AvailableLocales()[2]);
    Kiva::StringTable english = Localization::GetTable("QPRXTable");
    // The English locale is selected by now, yet this table still answers in the locale that was
    // selected when it was fetched.
    EXPECT_EQ(traditional.GetLocalizedString("Stage"), "關卡");
    // Placeholders such as {0} come back unfilled; putting values in is left to the caller.
    EXPECT_EQ(english.GetLocalizedString("Buff_100081"), "War cry: attack +{0}");
    EXPECT_TRUE(english.ContainsKey("EnglishOnly"));
    EXPECT_THROW(english.GetLocalizedString("Nope"), LocalizationError);
    EXPECT_THROW(Kiva::StringTable().GetLocalizedString("Stage"), LocalizationError);
}

TEST_F(LocalizationTest, I18CtrlKeepsItsLanguageIndexUnderItsKey) {
    TypedPrefs::DeleteKey(I18Ctrl::Key);
    // The second switch replaces the first, and after Release() the 5 can come only from the
    // store.
    I18Ctrl::instance()->SwitchLanguage(6);
    I18Ctrl::instance()->SwitchLanguage(5);
    EXPECT_TRUE(TypedPrefs::HasKey(I18Ctrl::Key));
    I18Ctrl::Release();
    EXPECT_EQ(I18Ctrl::instance()->GetLanguage(), 5) << "read back on the next creation";

    TypedPrefs::SetObject(I18Ctrl::Key, nlohmann::ordered_json::array({1, 2}));
    I18Ctrl::Release();
    EXPECT_EQ(I18Ctrl::instance()->GetLanguage(), 0) << "a stored value that is no record gives an empty one";

    // Index 0 and the unlisted 9 both fall back to "en".
    const std::pair<int, const char*> cultures[] = {{1, "es-ES"}, {2, "zh-TW"}, {3, "ar"}, {4, "pt-BR"},
                                                    {5, "ja-JP"}, {6, "ko-KR"}, {0, "en"},    {9, "en"}};
    for (auto [index, culture] : cultures) EXPECT_EQ(I18Ctrl::GetNewLanguageCulture(index), culture);

    // A tag need not match in full: "ja" has no region and "zh-Hant-HK" carries script and region.
    // The mapping does not reverse the one above, since "zh-CN" gives 0, whose culture is "en".
    const std::pair<const char*, int> tags[] = {{"es-ES", 1}, {"zh-TW", 2}, {"zh-Hant-HK", 2}, {"zh-CN", 0}, {"ar", 3},
                                                {"pt-BR", 4}, {"ja", 5},    {"ko-KR", 6},      {"en-US", 0}, {"", 0}};
    for (auto [tag, index] : tags) EXPECT_EQ(I18Ctrl::LanguageIndexForSystemTag(tag), index) << tag;
}
