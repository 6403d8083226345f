/*
 * Checks how settings are probed from a list of CDN roots over real loopback HTTP, and how
 * catalogues and bundles are then updated and downloaded. Small helpers build the JSON, write
 * files and pin the random start index. The fixture points the application paths at temporary
 * folders, and its server routes record which root was asked. An async test first prepares files
 * and routes, then starts an AAS task and steps engine frames until it ends, and finally checks
 * the result, the log and the files on disk. AAS and Http are driven through static calls, so the
 * fixture resets them around each of its tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/RemoteCatalogue.h"
#include "engine/core/Md5.h"
#include "engine/core/Random.h"
#include "engine/net/HttpRequest.h"
#include "engine/os/Application.h"
#include "engine/os/FileSystem.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AASSetting.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/LoopbackServer.h"
#include "tests/common/TempDir.h"

using Zu::Vantor::AASystem::AAS;
using Zu::Vantor::AASystem::AASSetting;
using Tavo::Testing::LogCapture;
using Tavo::Testing::LoopbackServer;
namespace fs = std::filesystem;

namespace {

// The name depends on the build, AASSetting-debug.json or AASSetting.json, so the routes below are
// built from it and match what AAS asks for in either build.
const std::string kFileName = AASSetting::GetSettingFileName(Kiva::Application::IsDebugBuild());

// Text is pasted in without JSON escaping, so roots and res must hold no quotes or backslashes.
// DevelopCode, Platform and BundleVersion are fixed, and the routes rely on them through the
// folder dev/Linux/1.0.3.
std::string SettingsJson(const std::vector<std::string>& roots, const std::string& res = "12") {
    std::string r;
    // The comma goes before each root but the first, so roots a and b give "a","b" and an empty
    // list gives a valid empty array.
    for (std::size_t i = 0; i < roots.size(); ++i) r += (i ? "," : "") + ("\"" + roots[i] + "\"");
    return R"({"DevelopCode":"dev","Platform":"Linux","BundleVersion":"1.0.3","BundleVersionCode":7,"ResVersion":")" + res +
           R"(","CDNRoots":[)" + r + "]}";
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // code under test can read the file straight away.
    std::ofstream(p, std::ios::binary) << text;
}

// Runs frames until the task is done (at most `maxFrames`).
template <class T>
bool Drive(Kiva::Task<T>& task, int maxFrames = 600) {
    // The limit turns a hung task into a failed assertion. With the default, 600 steps of 1/60 s
    // pass 10 s of engine time, while the sleeps alone take at least 1.2 s of real time.
    for (int i = 0; i < maxFrames && !task.isDone(); ++i) {
        Kiva::Engine::Step(1.0 / 60.0);
        // The server answers in real time, not engine time, so each frame leaves it a moment to
        // work.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return task.isDone();
}

// Seed that makes the next Random::Range(0, n) return `want`.
void SeedStartIndex(int n, int want) {
    for (int seed = 1; seed < 10000; ++seed) {
        Kiva::Random::InitState(seed);
        if (Kiva::Random::Range(0, n) == want) {
            // The trial draw has already moved the generator on, so the seed is set again to make
            // the caller's next draw repeat it. Nothing may draw from Random between this call and
            // the probe.
            Kiva::Random::InitState(seed);
            return;
        }
    }
    // FAIL leaves this helper but not the calling test, which carries on and is reported as
    // failed.
    FAIL() << "no seed gives " << want;
}

// Gives each test its own persistent and streaming folders, permits loopback HTTP and keeps the
// list of roots the server was asked for. Servers are locals of the test bodies, so they are
// destroyed before the members their handlers write to.
class RemoteRoad : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Kiva::Application::SetPersistentDataPath(persistent_.Path());
        Kiva::Application::SetStreamingAssetsPath(streaming_.Path());
        Kiva::Http::SetAllowLoopbackHttp(true);
        // Drops settings state held by AAS, so a root chosen in one test, as with
        // SetRemoteCDNRoot, does not decide the next one.
        AAS::ResetSettingRoad();
    }
    void TearDown() override {
        Kiva::Http::SetAllowLoopbackHttp(false);
        AAS::ResetSettingRoad();
        Kiva::Application::SetStreamingAssetsPath({});
        EngineFixture::TearDown();
    }

    // Serves settings below three roots /r0, /r1, /r2 and records the order asked.
    void ServeRoots(LoopbackServer& server, const std::vector<std::string>& bodies) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // The folder repeats DevelopCode, Platform and BundleVersion from SettingsJson. Change
            // one without the other and the probes miss these routes.
            const std::string path = "/r" + std::to_string(i) + "/dev/Linux/1.0.3/" + kFileName;
            const std::string body = bodies[i];
            // The index and body are captured by value because the handler runs long after this
            // loop has ended.
            server.Get(path, [this, i, body](const httplib::Request&, httplib::Response& res) {
                {
                    // Handlers may run on a server thread while the test reads the list through
                    // Asked, hence the lock. It is released before the response is filled in.
                    std::lock_guard<std::mutex> lock(mutex_);
                    asked_.push_back(static_cast<int>(i));
                }
                // The body "404" is a marker that turns into a status code and is not sent as
                // content.
                if (body == "404")
                    res.status = 404;
                else
                    res.set_content(body, "application/json");
            });
        }
        server.Start();
    }
    // Gives the base URLs in the order ServeRoots numbers its routes, so Roots(server, 3)[1] is
    // the root recorded as 1 in asked_.
    std::vector<std::string> Roots(const LoopbackServer& server, int n) const {
        std::vector<std::string> r;
        for (int i = 0; i < n; ++i) r.push_back(server.Url("/r" + std::to_string(i)));
        return r;
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<int> Asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

    Tavo::Testing::TempDir persistent_{"persistent"};
    Tavo::Testing::TempDir streaming_{"streaming"};
    std::mutex mutex_;
    std::vector<int> asked_;
};

}  // namespace

TEST(AASSetting, WritesAndReadsBackAndNamesItsFiles) {
    Tavo::Testing::TempDir dir;
    auto s = AASSetting::FromJson(SettingsJson({"https://a.example", "https://b.example"}), nullptr);
    ASSERT_NE(s, nullptr);
    // The form is BundleVersion-ResVersion(BundleVersionCode), here 1.0.3, 12 and 7.
    EXPECT_EQ(s->ToString(), "1.0.3-12(7)");
    EXPECT_EQ(s->CombineURLRelativeFolder(), "dev/Linux/1.0.3");
    const std::string path = (dir.Path() / "AAS/Linux/AASSetting.json").string();
    ASSERT_TRUE(AASSetting::WriteSettingToFile(path, *s));
    auto back = AASSetting::ReadSettingFromFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ToJson(), s->ToJson());
    EXPECT_FALSE(AASSetting::WriteSettingToFile("AASSetting.json", *s));  // no folder part
    auto copy = s->Clone();
    // Growing the clone's list must leave the original at two roots, which shows that the list is
    // not shared.
    copy->CDNRoots.push_back("https://c.example");
    EXPECT_EQ(s->CDNRoots.size(), 2u);
    EXPECT_EQ(AASSetting::GetSettingFileName(true), "AASSetting-debug.json");
    EXPECT_EQ(AASSetting::GetSettingFileName(false), "AASSetting.json");
    EXPECT_EQ(AASSetting::GetSaveFileRelativePath("Android", false), "AAS/Android/AASSetting.json");
    EXPECT_EQ(AASSetting::GetRuntimePlatformName("IPhonePlayer"), "iOS");
    EXPECT_EQ(AASSetting::GetRuntimePlatformName("Linux"), "Linux");
    LogCapture log;
    EXPECT_EQ(AASSetting::ReadSettingFromFile((dir.Path() / "missing.json").string()), nullptr);
    // Well-formed JSON with the wrong type: CDNRoots is a number where a list is expected.
    WriteFile(dir.Path() / "bad.json", "{\"CDNRoots\": 3}");
    EXPECT_EQ(AASSetting::ReadSettingFromFile((dir.Path() / "bad.json").string()), nullptr);
    // The count covers both reads above: of the missing file and the badly typed one, just one may
    // log an exception.
    EXPECT_EQ(log.Count(Kiva::LogType::Exception), 1u);
}

// Runs without the fixture, so it switches loopback HTTP on and off itself. The checks are all
// EXPECT, which do not leave the function on failure, so the switch back at the end is still
// reached.
TEST(AASSetting, UrlReadsNeedA200AndAreBoundedInTime) {
    Kiva::Http::SetAllowLoopbackHttp(true);
    LoopbackServer server;
    server.Get("/ok.json", [](const httplib::Request&, httplib::Response& r) { r.set_content(SettingsJson({"https://x"}), "application/json"); });
    server.Get("/gone.json", [](const httplib::Request&, httplib::Response& r) {
        r.status = 410;
        // The body is valid settings, so a null result can come from the status alone.
        r.set_content(SettingsJson({"https://x"}), "application/json");
    });
    server.Get("/slow.json", [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        r.set_content("{}", "application/json");
    });
    server.Start();
    EXPECT_NE(AASSetting::ReadSettingFromFile(server.Url("/ok.json")), nullptr);
    EXPECT_EQ(AASSetting::ReadSettingFromFile(server.Url("/gone.json")), nullptr);
    const auto start = std::chrono::steady_clock::now();
    LogCapture log;
    EXPECT_EQ(AASSetting::ReadSettingFromFile(server.Url("/slow.json"), 0.3), nullptr);
    // The handler sleeps 1.5 s and the limit is 0.3 s. Staying under 1.2 s shows that the reader
    // gave up instead of waiting for the answer.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.2);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "timed out"));
    Kiva::Http::SetAllowLoopbackHttp(false);
}

TEST_F(RemoteRoad, ProbesRootsInRotationAndSkipsOnesThatDoNotRead) {
    LoopbackServer server;
    // Root 2 (the start) fails, root 0 answers garbage, root 1 answers settings.
    ServeRoots(server, {"not json", SettingsJson({"https://r1.example"}, "99"), "404"});
    auto local = AASSetting::FromJson(SettingsJson(Roots(server, 3)), nullptr);
    // Starting at 2 of 3 roots, the probe wraps round: 2, then 0, then 1.
    SeedStartIndex(3, 2);
    LogCapture log;
    const std::string save = (persistent_.Path() / "AAS/probe.json").string();
    auto task = AAS::GetReachableRemoteSetting(local, 5.0f, save, true);
    ASSERT_TRUE(Drive(task));
    ASSERT_TRUE(task.Result().has_value());
    EXPECT_EQ(*task.Result(), Roots(server, 3)[1]);
    EXPECT_EQ(Asked(), (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "HttpError"));
    // The garbage from root 0 is reported with the save path, not with its URL.
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "#AAS# Read Fail Remote Setting at Path: " + save));
    ASSERT_NE(AAS::remoteSetting(), nullptr);
    // The local settings carry the default "12", so "99" can only have come from root 1.
    EXPECT_EQ(AAS::remoteSetting()->ResVersion, "99");
}

TEST_F(RemoteRoad, AFailingRootThenAWorkingOneSettlesTheRemoteSettings) {
    LoopbackServer server;
    server.Get("/r0/dev/Linux/1.0.3/" + kFileName, [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    // The working root lists itself, so no second probe is needed.
    server.Get("/r1/dev/Linux/1.0.3/" + kFileName, [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(SettingsJson(Roots(server, 2)), "application/json");
    });
    server.Start();
    WriteFile(AAS::pathLocalSetting(), SettingsJson(Roots(server, 2)));
    // Puts the failing root first. With a start at 1 the test would pass without ever trying a
    // second root.
    SeedStartIndex(2, 0);
    auto task = AAS::InitSettingAsync(5.0f);
    ASSERT_TRUE(Drive(task));
    EXPECT_EQ(AAS::remoteCDNRoot(), Roots(server, 2)[1]);
    EXPECT_TRUE(Kiva::FileSystem::FileExists(AAS::pathRemoteSetting()));
}

TEST_F(RemoteRoad, NoTimeOutReadsLocalSettingsOnlyAndRootsFallBack) {
    WriteFile(AAS::pathLocalSetting(), SettingsJson({"https://local.example"}));
    auto task = AAS::InitSettingAsync(0.0f);
    // Three frames are enough because a time-out of zero leaves no remote request to wait for.
    ASSERT_TRUE(Drive(task, 3));
    EXPECT_FALSE(Kiva::FileSystem::FileExists(AAS::pathRemoteSetting()));
    EXPECT_EQ(AAS::remoteCDNRoot(), "https://local.example");  // no remote file: the local root
    // The remote file appears after a root has already been read from the local settings, yet it
    // wins on the next call. The order is a root set by hand, then the remote file, then the local
    // one.
    WriteFile(AAS::pathRemoteSetting(), SettingsJson({"https://remote.example"}));
    EXPECT_EQ(AAS::remoteCDNRoot(), "https://remote.example");
    AAS::SetRemoteCDNRoot("https://chosen.example");
    EXPECT_EQ(AAS::remoteCDNRoot(), "https://chosen.example");
}

TEST_F(RemoteRoad, PlainHttpRootsAreRefusedUnlessLoopbackIsAllowed) {
    // Undoes what SetUp allowed, and does so before any request is made.
    Kiva::Http::SetAllowLoopbackHttp(false);
    LoopbackServer server;
    ServeRoots(server, {SettingsJson({"x"})});
    auto local = AASSetting::FromJson(SettingsJson(Roots(server, 1)), nullptr);
    LogCapture log;
    auto task = AAS::GetReachableRemoteSetting(local, 2.0f, (persistent_.Path() / "p.json").string(), false);
    ASSERT_TRUE(Drive(task));
    EXPECT_FALSE(task.Result().has_value());
    // An empty list shows that the request was refused before it reached the server, not rejected
    // by it.
    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "plain http is refused"));
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "#AAS# Request All URL:"));
}

TEST_F(RemoteRoad, CatalogueCacheCleanUpSkipsAFileThatIsAlreadyGone) {
    const fs::path folder = AAS::catalogCacheFolder();
    WriteFile(folder / "catalog_a.json", "a");
    // Existence checks follow symlinks, so once catalog_a.json is deleted this entry is still
    // listed in the folder but its target no longer exists. The clean-up has to get past it and
    // still remove catalog_c.json.
    fs::create_symlink(folder / "catalog_a.json", folder / "catalog_b.json");  // dangles once a is gone
    WriteFile(folder / "catalog_c.json", "c");
    WriteFile(folder / "other.json", "o");
    AAS::DeleteRemoteCatalogCacheFile();
    EXPECT_FALSE(fs::exists(folder / "catalog_a.json"));
    EXPECT_FALSE(fs::exists(folder / "catalog_c.json"));
    // It lacks the catalog_ prefix, so the clean-up must leave it alone.
    EXPECT_TRUE(fs::exists(folder / "other.json"));
    WriteFile(AAS::pathRemoteSetting(), "{}");
    AAS::ClearAllCacheFiles();
    EXPECT_FALSE(fs::exists(AAS::pathRemoteSetting()));
}

namespace {

// The catalogue has two bundles below the CDN, one asset that depends on both, and one bundle with
// a local path. The sizes 5 and 2 equal the lengths of the served bodies "HELLO" and "FX", and
// just ui carries a hash.
std::string CatalogueJson(const std::string& cdn, const std::string& bundleHash, const std::string& version) {
    return R"({"locatorId":"remote","hashUrl":")" + cdn + R"(/catalog_remote.hash","url":")" + cdn +
           R"(/catalog_remote.json","version":")" + version + R"(","locations":[
      {"keys":["ui"],"internalId":")" + cdn + R"(/ui.bundle","kind":"bundle","size":5,"hash":")" + bundleHash + R"("},
      {"keys":["fx"],"internalId":")" + cdn + R"(/fx.bundle","kind":"bundle","size":2},
      {"keys":["Assets/ABAsset/UI/Main.tmpl","Main"],"internalId":"Assets/ABAsset/UI/Main.tmpl","kind":"asset","dependencies":["ui","fx"]},
      {"keys":["local"],"internalId":"Assets/local.bundle","kind":"bundle"}]})";
}

}  // namespace

TEST_F(RemoteRoad, CatalogueUpdateIsDetectedDownloadedAndApplied) {
    LoopbackServer server;
    const std::string bundle = "HELLO";
    const std::string bundleHash = Kiva::Md5::ToHex(Kiva::Md5::Compute(std::string_view(bundle)));
    // Both catalogue handlers hold this by reference, so assigning a new text changes the JSON and
    // its MD5 together.
    std::string served;  // the catalogue the server holds now
    server.Get("/catalog_remote.hash", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(Kiva::Md5::ToHex(Kiva::Md5::Compute(std::string_view(served))), "text/plain");
    });
    server.Get("/catalog_remote.json", [&](const httplib::Request&, httplib::Response& r) { r.set_content(served, "application/json"); });
    server.Get("/ui.bundle", [&](const httplib::Request&, httplib::Response& r) { r.set_content(bundle, "application/octet-stream"); });
    server.Get("/fx.bundle", [&](const httplib::Request&, httplib::Response& r) { r.set_content("FX", "application/octet-stream"); });
    server.Start();
    const std::string cdn = server.Url("");
    const std::string shipped = CatalogueJson(cdn, bundleHash, "1");
    served = shipped;
    // Installs version 1, the same text the server holds, so the first check finds equal hashes.
    ASSERT_TRUE(Kiva::RemoteCatalogue::AddCatalogue(shipped, "shipped"));

    auto none = AAS::CheckCatalogUpdate(5.0f);
    ASSERT_TRUE(Drive(none));
    ASSERT_TRUE(none.Result().has_value());
    // A result that holds an empty list means there is nothing to update, which differs from a
    // result without a value.
    EXPECT_TRUE(none.Result()->empty());

    // Just the version changes from 1 to 2, which is enough to give the text another MD5.
    served = CatalogueJson(cdn, bundleHash, "2");
    auto check = AAS::CheckCatalogUpdate(5.0f);
    ASSERT_TRUE(Drive(check));
    ASSERT_TRUE(check.Result().has_value());
    EXPECT_EQ(*check.Result(), std::vector<std::string>{"remote"});

    auto update = AAS::UpdateCatalogs(*check.Result());
    ASSERT_TRUE(Drive(update));
    ASSERT_EQ(update.Result().size(), 1u);
    EXPECT_TRUE(fs::exists(fs::path(AAS::catalogCacheFolder()) / "catalog_remote.json"));
    auto again = AAS::CheckCatalogUpdate(5.0f);
    ASSERT_TRUE(Drive(again));
    // After the update the server's hash matches the applied catalogue again, so the same check
    // reports nothing.
    EXPECT_TRUE(again.Result()->empty());

    // The updated locator's remote bundles: dependencies, each once, local ones left out.
    auto bundles = AAS::GetRemoteBundleLocations(&update.Result());
    ASSERT_NE(bundles, nullptr);
    // The catalogue names three bundles. The one at Assets/local.bundle is left out, which leaves
    // ui and fx.
    ASSERT_EQ(bundles->size(), 2u);
    EXPECT_EQ((*bundles)[0]->primaryKey, "ui");
    // The size comes from the catalogue while nothing is cached. After the download the same call
    // gives 0, so it tells what is still to be fetched.
    EXPECT_EQ(AAS::ComputeLocationDataSize((*bundles)[0]), 5);
    float lastOverall = 0.0f;
    int finished = 0;
    auto download = AAS::DownloadRemoteBundles(bundles, {}, [&](const Kiva::LocationPtr&, float, float overall) { lastOverall = overall; },
                                               [&](const Kiva::LocationPtr&, bool ok) { finished += ok ? 1 : 0; });
    ASSERT_TRUE(Drive(download));
    // The result is the number of bundles fetched: 2 here, 0 for an empty list and -1 for a null
    // one.
    EXPECT_EQ(download.Result(), 2);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(lastOverall, 1.0f);
    EXPECT_EQ(AAS::ComputeLocationDataSize((*bundles)[0]), 0);  // cached now

    auto empty = AAS::DownloadRemoteBundles(std::make_shared<std::vector<Kiva::LocationPtr>>());
    ASSERT_TRUE(Drive(empty));
    EXPECT_EQ(empty.Result(), 0);
    auto null = AAS::DownloadRemoteBundles(nullptr);
    // Read without running a frame, so a null list has to finish within the call itself.
    EXPECT_EQ(null.Result(), -1);
    EXPECT_EQ(AAS::GetRemoteBundleLocations(nullptr), nullptr);
}

TEST_F(RemoteRoad, LocationsFromOneLocatorOrMergedFromTwo) {
    const std::string a = R"({"locatorId":"a","locations":[{"keys":["k"],"internalId":"x1"},{"keys":["k"],"internalId":"x2"}]})";
    const std::string b = R"({"locatorId":"b","locations":[{"keys":["k"],"internalId":"y1"}]})";
    ASSERT_TRUE(Kiva::RemoteCatalogue::AddCatalogue(a, "a"));
    std::vector<Kiva::LocationPtr> out;
    EXPECT_TRUE(AAS::GetResourceLocations(std::string("k"), "", out));
    EXPECT_EQ(out.size(), 2u);
    ASSERT_TRUE(Kiva::RemoteCatalogue::AddCatalogue(b, "b"));
    EXPECT_TRUE(AAS::GetResourceLocations(std::string("k"), "", out));
    // Three and not 2 + 3 = 5: the list is filled afresh on each call. Locators are merged in the
    // order they were added, so y1 comes last.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2]->internalId, "y1");
    EXPECT_FALSE(AAS::GetResourceLocations(std::string("nope"), "", out));

    struct Evaluator : Kiva::IKeyEvaluator {
        std::string RuntimeKey() const override { return "k"; }
    };
    EXPECT_EQ(AAS::EvaluateKey(std::make_shared<const Evaluator>()), "k");
    Kiva::RemoteCatalogue::SetVariable("AAS.remoteCDNRoot", "https://cdn.example");
    EXPECT_EQ(AAS::ResolveInternalId("{AAS.remoteCDNRoot}/ui.bundle"), "https://cdn.example/ui.bundle");
}

TEST_F(RemoteRoad, DownloadedCataloguesCannotNameFilesOutsideTheCache) {
    struct Case {
        const char* key;
    };
    // The keys cover a climb out of the folder, an absolute path, a backslash and a climb hidden
    // behind a normal folder. In the third, the C++ literal puts two backslashes into the JSON
    // text, which decode to one.
    const Case cases[] = {{"../../escape"}, {"/etc/passwd"}, {"a\\\\b"}, {"ok/../../x"}};
    for (const auto& c : cases) {
        // A new capture for each key, so an error logged for an earlier key cannot satisfy the
        // check for a later one.
        LogCapture log;
        const std::string text = std::string(R"({"locatorId":"evil","locations":[{"keys":[")") + c.key +
                                 R"("],"internalId":"https://cdn.example/b","kind":"bundle"}]})";
        EXPECT_FALSE(Kiva::RemoteCatalogue::AddCatalogue(text, "download")) << c.key;
        EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "outside the cache folder")) << c.key;
    }
    // One bad key refuses the whole catalogue, so no locator may be left behind.
    EXPECT_TRUE(Kiva::RemoteCatalogue::Locators().empty());
}

TEST_F(RemoteRoad, ASlowRootTimesOutWithinItsBoundAndTheNextIsTried) {
    LoopbackServer server;
    server.Get("/r0/dev/Linux/1.0.3/" + kFileName, [](const httplib::Request&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        r.set_content("{}", "application/json");
    });
    server.Get("/r1/dev/Linux/1.0.3/" + kFileName, [](const httplib::Request&, httplib::Response& r) {
        r.set_content(SettingsJson({"https://r1.example"}), "application/json");
    });
    server.Start();
    auto local = AASSetting::FromJson(SettingsJson(Roots(server, 2)), nullptr);
    SeedStartIndex(2, 0);
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    auto task = AAS::GetReachableRemoteSetting(local, 0.3f, (persistent_.Path() / "p.json").string(), false);
    ASSERT_TRUE(Drive(task));
    // The bound covers both probes. It lies below the 1.5 s the slow root needs, so it fails if
    // the probe waits for that answer.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.2);
    ASSERT_TRUE(task.Result().has_value());
    EXPECT_EQ(*task.Result(), Roots(server, 2)[1]);
    // The text stops after "Progress:0." because the digits that follow may vary from run to run.
    EXPECT_TRUE(log.Contains(Kiva::LogType::Warning, "Request SettingURL:" + Roots(server, 2)[0] + "/dev/Linux/1.0.3/" +
                                                          kFileName + ", TimeOut:0.3, Progress:0."));
}
