// The view-configuration table: rows by key (the last of duplicates wins and
// the earlier ones are reported), path translation, adding and removing.
#include <nlohmann/json.hpp>

#include "framework/ui/DefaultUIViewConfigTable.h"
#include "tests/common/LogCapture.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

// Fills in only the key, path and layer and leaves the other fields at their defaults. The caller
// gets sole ownership, which push_back or AddUIViewConfig then passes on to the table.
std::unique_ptr<UIViewConfig> Row(const std::string& key, const std::string& path, const std::string& layer = "Normal") {
    auto r = std::make_unique<UIViewConfig>();
    r->AssetKey = key;
    r->AssetPath = path;
    r->LayerName = layer;
    return r;
}

TEST(DefaultUIViewConfigTable, LastDuplicateWinsAndEarlierOnesAreReported) {
    DefaultUIViewConfigTable t;
    t.SetName("Panels");
    for (int i = 0; i < 8; ++i) t.m_UIViewConfigs.push_back(Row("K" + std::to_string(i), "P" + std::to_string(i)));
    // Rows 3 and 7 now share the key MainPanel while the other six keep K0 to K6, so exactly one
    // pair collides. Row 7 is the later one and has to win, which leaves index 3 as the one to
    // report.
    t.m_UIViewConfigs[3] = Row("MainPanel", "First");
    t.m_UIViewConfigs[7] = Row("MainPanel", "Second");
    LogCapture log;
    // The capture is already running because the report comes out of the look-up itself. Two
    // look-ups follow and the error count still has to be 1, so the duplicate is reported once for
    // the table and not once per call.
    ASSERT_NE(t.GetUIViewConfig("MainPanel"), nullptr);
    EXPECT_EQ(t.GetUIViewConfig("MainPanel")->AssetPath, "Second");
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "UIViewConfig Container:Panels has Duplicate AssetKey config at Index:3."))
        << log.Dump();
    EXPECT_EQ(log.Count(Kiva::LogType::Error), 1u);
}

TEST(DefaultUIViewConfigTable, InvalidRowsAreReportedAndSkipped) {
    DefaultUIViewConfigTable t;
    t.SetName("Panels");
    t.m_UIViewConfigs.push_back(Row("A", ""));
    t.m_UIViewConfigs.push_back(nullptr);
    t.m_UIViewConfigs.push_back(Row("B", "UI/B"));
    t.m_RootFolder = "R";
    t.m_PathSuffix = ".tmpl";
    LogCapture log;
    // One look-up of "A" brings up both messages, so the scan goes over the whole list: the empty
    // path at index 0 and the null entry at index 1 neither stop it nor crash it.
    EXPECT_EQ(t.GetUIViewConfig("A"), nullptr);
    EXPECT_TRUE(log.Contains("UIViewConfig Container:Panels has Invalid config at Index:0."));
    EXPECT_TRUE(log.Contains("UIViewConfig Container:Panels has Invalid config at Index:1."));
    // An invalid row's key translates like a key without a row.
    EXPECT_EQ(t.TranslateToAssetPath("A"), "R/A.tmpl");
}

struct TranslateCase {
    const char* rootFolder;
    const char* suffix;
    const char* key;
    const char* rowPath;  // null: no row
    const char* expected;
};

class TranslateToAssetPath : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateToAssetPath, Cases) {
    const TranslateCase& c = GetParam();
    DefaultUIViewConfigTable t;
    t.m_RootFolder = c.rootFolder;
    t.m_PathSuffix = c.suffix;
    // With a null rowPath the key has no row of its own. The "Unrelated" row is added in either
    // case, so the missing key is looked up in a table that does hold rows.
    if (c.rowPath) t.m_UIViewConfigs.push_back(Row(c.key, c.rowPath));
    t.m_UIViewConfigs.push_back(Row("Unrelated", "U"));
    EXPECT_EQ(t.TranslateToAssetPath(c.key), c.expected);
}

// Without a row the key itself serves as the path: K becomes R/K.tmpl. The suffix is added only
// where it is missing, so UI/K and UI/K.tmpl both end as R/UI/K.tmpl. An empty root folder puts no
// slash in front, and K stays K.
INSTANTIATE_TEST_SUITE_P(Rows, TranslateToAssetPath,
                         ::testing::Values(TranslateCase{"R", ".tmpl", "K", nullptr, "R/K.tmpl"},
                                           TranslateCase{"R", ".tmpl", "K", "UI/K.tmpl", "R/UI/K.tmpl"},
                                           TranslateCase{"R", ".tmpl", "K", "UI/K", "R/UI/K.tmpl"},
                                           TranslateCase{"", "", "K", nullptr, "K"},
                                           TranslateCase{"", "", "K", "UI/Prefab/K", "UI/Prefab/K"},
                                           TranslateCase{"UI", "", "K", "Prefab/K", "UI/Prefab/K"}));

TEST(DefaultUIViewConfigTable, AddAndRemoveKeepEveryOtherRow) {
    DefaultUIViewConfigTable t;
    for (const char* k : {"A", "B", "C", "D"}) t.m_UIViewConfigs.push_back(Row(k, std::string("P") + k));
    EXPECT_TRUE(t.AddUIViewConfig("E", Row("E", "PE")));
    ASSERT_NE(t.GetUIViewConfig("E"), nullptr);
    EXPECT_EQ(t.GetUIViewConfig("E")->AssetPath, "PE");
    // A key already present is refused, and the row it has is left as it was: the loop below still
    // expects PE for E, not Other.
    EXPECT_FALSE(t.AddUIViewConfig("E", Row("E", "Other")));
    // B is taken from the middle, so C, D and E may change position. Each path is "P" plus its
    // key, so a look-up that landed on a neighbour's row would show the wrong path in the loop
    // below.
    EXPECT_TRUE(t.RemoveUIViewConfig("B"));
    EXPECT_FALSE(t.RemoveUIViewConfig("B"));
    EXPECT_EQ(t.GetUIViewConfig("B"), nullptr);
    for (const char* k : {"A", "C", "D", "E"}) {
        ASSERT_NE(t.GetUIViewConfig(k), nullptr) << k;
        EXPECT_EQ(t.GetUIViewConfig(k)->AssetPath, std::string("P") + k);
    }
}

TEST(DefaultUIViewConfigTable, ReadsFromItsSettingsFormWithTheDefaultCacheLimit) {
    // The class has to be registered before Create, which picks what to build from the document's
    // type string.
    DefaultUIViewConfigTable::RegisterAsset();
    const auto doc = nlohmann::json::parse(R"({"type": "DefaultUIViewConfigTable", "fields": {
        "m_RootFolder": "UI/Prefab", "m_PathSuffix": "",
        "m_UIViewConfigs": [{"AssetKey": "MainPanel", "AssetPath": "MainPanel", "LayerName": "Normal"},
                            {"AssetKey": "ToastPanel", "AssetPath": "ToastPanel", "LayerName": "Tip", "AssetMaxCache": 0}]}})");
    std::string error;
    auto asset = Kiva::DataAssetRegistry::Create(doc, "UIViewConfig", "test", error);
    ASSERT_NE(asset, nullptr) << error;
    auto* t = dynamic_cast<DefaultUIViewConfigTable*>(asset.get());
    ASSERT_NE(t, nullptr);
    // MainPanel's row leaves out AssetMaxCache and gets the default of 2. ToastPanel's explicit 0
    // must come through as 0 and not be taken for a missing value.
    EXPECT_EQ(t->GetUIViewConfig("MainPanel")->AssetMaxCache, 2);
    EXPECT_EQ(t->GetUIViewConfig("ToastPanel")->AssetMaxCache, 0);
    EXPECT_EQ(t->TranslateToAssetPath("MainPanel"), "UI/Prefab/MainPanel");
}

TEST(DefaultUIViewConfigTable, ValidityNeedsKeyAndPath) {
    EXPECT_FALSE(UIViewConfig::IsConfigValid(nullptr));
    // Blank counts as empty: a key of one space or a path of one tab makes the row invalid,
    // although neither string has length zero.
    EXPECT_FALSE(UIViewConfig::IsConfigValid(Row(" ", "P").get()));
    EXPECT_FALSE(UIViewConfig::IsConfigValid(Row("K", "\t").get()));
    EXPECT_TRUE(UIViewConfig::IsConfigValid(Row("K", "P").get()));
}

using RootConfig = QuibFixture;

TEST_F(RootConfig, TablesAreConsultedFromTheLast) {
    DefaultUIViewConfigTable second;
    second.m_RootFolder = "Second";
    second.m_UIViewConfigs.push_back(Row("K", "Two", "Top"));
    // Both tables now hold K with different layers and paths. Layer and path must come from the
    // same table, the one added last: "Top" and "Second/Two", with that table's own root folder.
    AddConfig("K", "Bottom", 2, "One");
    root->m_UIViewConfigTables.emplace_back(&second);
    UIViewConfig* c = nullptr;
    ASSERT_TRUE(root->TryGetUIViewConfig("K", c));
    EXPECT_EQ(c->LayerName, "Top");
    EXPECT_EQ(root->TranslateToAssetPath("K"), "Second/Two");
    EXPECT_FALSE(root->TryGetUIViewConfig("", c));
    // An empty key gives no value at all, which a caller can tell apart from a translated path.
    EXPECT_EQ(root->TranslateToAssetPath(""), std::nullopt);
    // The second table is a local of this test while the root belongs to the fixture, so its entry
    // is taken out before the table goes out of scope.
    root->m_UIViewConfigTables.pop_back();
}

}  // namespace
}  // namespace Tavo::Testing
