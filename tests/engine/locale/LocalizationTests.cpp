// The engine's localisation service: string tables read from a folder, the
// locales they declare, views for the selected locale, asynchronous fetches
// that complete on a later frame, and bad tables reported by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/locale/Localization.h"
#include "engine/main/Engine.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/SceneObject.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/TempDir.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;
using Tavo::Testing::TempDir;

namespace {

// "only_en" has no German text on purpose: it separates a key that is missing from a key that
// lacks a text for the selected locale.
constexpr const char* kMenu = R"~({"name": "Menu",
  "locales": [{"code": "en", "name": "English (en)"}, {"code": "de", "name": "Deutsch (de)"}],
  "entries": {"start": {"en": "Start", "de": "Los"}, "only_en": {"en": "Only English"}}})~";

// Declares "de" again under another name, so that loading it after Menu shows which name is kept.
constexpr const char* kShop = R"~({"name": "Shop",
  "locales": [{"code": "de", "name": "German"}, {"code": "fr", "name": "Français (fr)"}],
  "entries": {"buy": {"de": "Kaufen", "fr": "Acheter"}}})~";

class LocalizationTest : public EngineFixture {
protected:
    // The folder is set after the base set-up because a new engine run forgets it. Writing the
    // files last is fine, since a table is read only when it is first fetched.
    void SetUp() override {
        EngineFixture::SetUp();
        Localization::SetTableFolder(dir_.Path());
        Write("Menu", kMenu);
        Write("Shop", kShop);
    }
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the next fetch. Writing a table again replaces its file.
    void Write(const std::string& table, const std::string& text) { std::ofstream(dir_ / (table + ".json")) << text; }

    TempDir dir_{"locale"};
};

// A view is bound to its locale at the fetch. Selecting German later leaves the English view
// alone, and only a new fetch of the same table gives "Los".
TEST_F(LocalizationTest, AViewGivesTheTextOfTheLocaleSelectedWhenItWasFetched) {
    Localization::SelectLocale({"en", "English (en)"});
    const StringTable en = Localization::GetTable("Menu");
    ASSERT_TRUE(en.IsValid());
    EXPECT_EQ(en.TableName(), "Menu");
    EXPECT_EQ(en.GetLocalizedString("start"), "Start");
    EXPECT_TRUE(en.ContainsKey("only_en"));
    EXPECT_FALSE(en.ContainsKey("missing"));

    Localization::SelectLocale({"de", "Deutsch (de)"});
    EXPECT_EQ(en.GetLocalizedString("start"), "Start") << "a view keeps its locale";
    EXPECT_EQ(Localization::GetTable("Menu").GetLocalizedString("start"), "Los");
}

TEST_F(LocalizationTest, FailedLookUpsThrowNamingTheTableKeyAndLocale) {
    Localization::SelectLocale({"de", "Deutsch (de)"});
    const StringTable de = Localization::GetTable("Menu");
    // An empty locale clears the selection. The fetch that follows still names its table in the
    // error, which sets it apart from a default-constructed view that has no table at all.
    Localization::SelectLocale({});
    const StringTable none = Localization::GetTable("Menu");
    struct Case {
        const StringTable table;
        const char* key;
        const char* message;
    } cases[] = {
        {de, "missing", "string table Menu has no entry \"missing\""},
        {de, "only_en", "entry \"only_en\" of string table Menu has no text for de"},
        {none, "start", "no locale selected for string table Menu"},
        {StringTable(), "start", "no string table loaded"},
    };
    // The messages are compared in full. An exception of another type is not caught here and fails
    // the test through the framework.
    for (const Case& c : cases) {
        try {
            (void)c.table.GetLocalizedString(c.key);
            // Reached only when the look-up returned instead of throwing.
            ADD_FAILURE() << "no error for " << c.key;
        } catch (const LocalizationError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(LocalizationTest, LocalesAreThoseOfTheLoadedTablesInTheOrderFirstSeen) {
    // The files are already in the folder at this point, but a table declares its locales only
    // once it has been loaded.
    EXPECT_TRUE(Localization::AvailableLocales().empty());
    Localization::GetTable("Menu");
    Localization::GetTable("Shop");
    Localization::GetTable("Menu");  // cached: nothing added twice
    // Menu contributes en and de, then Shop adds only fr, because its de is already known and
    // keeps the name "Deutsch (de)".
    const std::vector<Locale> expected = {{"en", "English (en)"}, {"de", "Deutsch (de)"}, {"fr", "Français (fr)"}};
    EXPECT_EQ(Localization::AvailableLocales(), expected) << "a code declared twice keeps its first name";
}

// The rows run within one engine run and use different names, so none of them can be answered by
// an earlier row. They go from a missing file through bad JSON and wrong structure to names that
// are refused before a file is looked for.
TEST_F(LocalizationTest, ABadTableIsAnErrorLineAndTheEmptyViewAndIsRetriedLater) {
    // The expected lines contain the full path, which changes with the temporary directory, so
    // they are built at run time.
    const std::string folder = dir_.Path().string();
    struct Case {
        const char* table;
        const char* text;  // null: no file
        std::string line;
    } cases[] = {
        {"Absent", nullptr, "string table file not found: " + folder + "/Absent.json"},
        {"Broken", "{\"name\": ", "string table Broken is no valid JSON: " + folder + "/Broken.json"},
        {"Other", R"~({"name": "Menu", "locales": [], "entries": {}})~", "string table Other: the file names the table \"Menu\""},
        {"NoLocales", R"~({"name": "NoLocales", "entries": {}})~", "string table NoLocales: \"locales\" is missing or no array"},
        {"BadLocale", R"~({"name": "BadLocale", "locales": [{"code": ""}], "entries": {}})~",
         "string table BadLocale: locale 0 needs a \"code\" and a \"name\" text"},
        {"BadEntry", R"~({"name": "BadEntry", "locales": [], "entries": {"k": 3}})~", "string table BadEntry: entry \"k\" is no object"},
        {"BadText", R"~({"name": "BadText", "locales": [], "entries": {"k": {"en": 3}}})~",
         "string table BadText: entry \"k\", locale \"en\" is no text"},
        {"../Menu", nullptr, "invalid string table name \"../Menu\""},
        {"sub/Menu", nullptr, "invalid string table name \"sub/Menu\""},
        {"", nullptr, "invalid string table name \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Rows without text write nothing, which for "Absent" is the fault being tested.
        if (c.text) Write(c.table, c.text);
        LogCapture log;
        EXPECT_FALSE(Localization::GetTable(c.table).IsValid());
        // Exactly one line is required: a refused table must not also set off follow-up errors.
        // The assertion also guards the access to the first line below.
        ASSERT_EQ(log.Count(), 1u) << log.Dump();
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
        EXPECT_EQ(log.Lines()[0].message, c.line);
    }
    EXPECT_TRUE(Localization::AvailableLocales().empty()) << "a refused table adds no locale";

    // Not cached: the fixed file is read by the next fetch.
    Write("Broken", R"~({"name": "Broken", "locales": [{"code": "en", "name": "E"}], "entries": {"k": {"en": "fixed"}}})~");
    Localization::SelectLocale({"en", "E"});
    EXPECT_EQ(Localization::GetTable("Broken").GetLocalizedString("k"), "fixed");
}

// Shows the life of the table cache: rewriting the file changes nothing during the run, and only a
// restart brings the new text "Go".
TEST_F(LocalizationTest, LoadedTablesAreKeptForTheRunAndReadAgainInTheNext) {
    Localization::SelectLocale({"en", "English (en)"});
    ASSERT_EQ(Localization::GetTable("Menu").GetLocalizedString("start"), "Start");
    Write("Menu", R"~({"name": "Menu", "locales": [{"code": "en", "name": "English (en)"}], "entries": {"start": {"en": "Go"}}})~");
    EXPECT_EQ(Localization::GetTable("Menu").GetLocalizedString("start"), "Start");

    Engine::Shutdown();  // a new run forgets tables, locales, selection and folder
    Engine::Start();
    EXPECT_TRUE(Localization::SelectedLocale().IsEmpty());
    EXPECT_TRUE(Localization::AvailableLocales().empty());
    // The folder and the selection have to be set again here, because the restart cleared both.
    Localization::SetTableFolder(dir_.Path());
    Localization::SelectLocale({"en", "English (en)"});
    EXPECT_EQ(Localization::GetTable("Menu").GetLocalizedString("start"), "Go");
}

// Waits for a fetch inside a routine and records either the text or the error. The operation is
// taken by value, so the suspended routine shares its ownership, but the output vector is held by
// reference and must outlive the routine.
struct Fetcher : ScriptBehaviour {
    Routine Fetch(std::shared_ptr<StringTableOperation> op, std::vector<std::string>& out) {
        co_await op;
        out.push_back(op->Status() == LocalizationStatus::Succeeded ? op->Result().GetLocalizedString("start") : op->Error());
    }
};

TEST_F(LocalizationTest, AnAsyncFetchCompletesOnALaterFrameForTheLocaleSelectedThen) {
    Localization::SelectLocale({"en", "English (en)"});
    auto op = Localization::GetTableAsync("Menu");
    // Requested next to the good fetch to show that a failure completes in the same way, with a
    // status and an error text instead of an exception.
    auto bad = Localization::GetTableAsync("Absent");
    EXPECT_FALSE(op->isDone());
    Localization::SelectLocale({"de", "Deutsch (de)"});  // taken when the fetch completes
    std::vector<std::string> seen;
    auto* fetcher = SceneObject::Create("fetcher")->AddComponent<Fetcher>();
    // Started while the fetch is still open, so the routine has to suspend and be resumed by the
    // completion.
    fetcher->StartRoutine(fetcher->Fetch(op, seen));

    Frames(1);  // the request's own frame has already begun: its drain is in this step
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->Status(), LocalizationStatus::Succeeded);
    EXPECT_EQ(op->Result().GetLocale().code, "de");
    EXPECT_EQ(op->Result().GetLocalizedString("start"), "Los");
    ASSERT_TRUE(bad->isDone());
    EXPECT_EQ(bad->Status(), LocalizationStatus::Failed);
    EXPECT_FALSE(bad->Result().IsValid());
    EXPECT_EQ(bad->Error(), "string table file not found: " + (dir_ / "Absent.json").string());
    // The routine's result is checked only after a further frame, so the test does not depend on
    // it resuming in the frame that completes the fetch.
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Los"}));
}

// The request is made from Update, ahead of the drain of the same frame. Completing whatever is
// queued at the drain would finish it at once, so this pins down that a fetch waits for a later
// frame wherever it was requested.
TEST_F(LocalizationTest, AFetchRequestedBeforeItsFramesDrainStillWaitsForALaterFrame) {
    std::shared_ptr<StringTableOperation> op;
    struct Requester : ScriptBehaviour {
        std::shared_ptr<StringTableOperation>* slot = nullptr;
        void Update() override {
            // The check limits this to one request. Without it each frame would replace the
            // operation with a fresh one that is not done yet.
            if (!*slot) *slot = Localization::GetTableAsync("Menu");  // before this frame's drain
        }
    };
    auto* r = SceneObject::Create("requester")->AddComponent<Requester>();
    // Must be set before the first frame, since Update dereferences the pointer without checking
    // it.
    r->slot = &op;
    Frames(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone()) << "never in the frame of the request";
    Frames(1);
    EXPECT_TRUE(op->isDone());
}

// The device language from the process environment, first of LC_ALL,
// LC_MESSAGES, LANG that is set.
TEST(LocalizationLanguage, SystemLanguageTagReadsTheEnvironmentInOrder) {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied because the pointers from getenv may become invalid once the
    // environment is changed. The optional tells an unset variable from an empty one, so both can
    // be restored exactly.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(vars[i])) saved[i] = v;
    // An encoding or modifier suffix is cut off and the underscore becomes a hyphen:
    // "zh_TW@radical" gives "zh-TW". An empty LC_ALL counts as unset, so "fr_FR" from LANG wins in
    // that row. The C and POSIX locales name no language and give an empty tag.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* tag;
    } cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "en-US"}, {nullptr, "zh_TW@radical", "en_US", "zh-TW"},
        {"es", "de_DE", "en_US", "es"},             {"", nullptr, "fr_FR", "fr-FR"},
        {nullptr, nullptr, "C", ""},                {nullptr, nullptr, "POSIX.UTF-8", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // The order must match that of vars, because both arrays are walked with the same index.
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(vars[i], values[i], 1);
            else
                ::unsetenv(vars[i]);
        }
        // A mismatch does not end the test, so the loop below still restores the environment for
        // later tests.
        EXPECT_EQ(Localization::SystemLanguageTag(), c.tag) << (c.lang ? c.lang : "(none)");
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(vars[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(vars[i]);
    }
}

}  // namespace
