/*
 * Checks the core's small services one by one: duration and id texts, colours, the server clock,
 * two object pools, certificate validation and asynchronous icon loading. Tests that depend on
 * frames run on the engine fixture and step it by hand, so waiting is expressed as a number of
 * frames of known length. The server clock and the pool manager are shared between tests, so their
 * fixtures reset them. The certificate and icon tests read real files below the source directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/main/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/BypassCertificate.h"
#include "game/core/GameTimeUtil.h"
#include "game/core/PoolGameObj.h"
#include "game/core/PoolManager.h"
#include "game/core/TimeUtil.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedTimeZone.h"

using namespace Tavo::Game;

TEST(TimeUtil, MinuteAndSecondText) {
    struct Case {
        long long seconds;
        const char* text;
    };
    // Only the two largest fitting units appear, and seconds are dropped once there are hours:
    // 7325 is 2*3600 + 2*60 + 5 and gives 2 hours 2 minutes. Whole days are left out, so 90000 =
    // 86400 + 3600 reads as 1 hour. When no part is left, as for 0 and 86400, the text falls back
    // to 1 second.
    const Case cases[] = {
        {0, "1秒"},       {59, "59秒"},        {60, "1分钟"},     {61, "1分钟1秒"},
        {3600, "1小时"},  {3660, "1小时1分钟"}, {3601, "1小时"},   {90000, "1小时"},
        {86400, "1秒"},   {7325, "2小时2分钟"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeUtil::GetMinuteAndSecond(c.seconds), c.text) << c.seconds;
}

TEST(GuidTools, GuidTextIsVersionFourAndFresh) {
    // The third group must start with 4, the version digit, and the fourth with 8, 9, a or b, the
    // variant bits.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string g = GuidTools::GetGuid();
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    // A set drops duplicates, so a size of 50 means that no two ids were equal.
    EXPECT_EQ(seen.size(), 50u);
    // The short form may have fewer than 16 digits, so callers can't rely on a fixed width.
    EXPECT_TRUE(std::regex_match(GuidTools::GuidTo16String(), std::regex("^[0-9a-f]{1,16}$")));
}

TEST(ColorUtnite, UnparsableTextGivesAllZero) {
    // Text that can't be parsed gives alpha 0 as well, while a valid six-digit colour comes back
    // opaque.
    const Kiva::Color c = ColorUtnite::GetColorFromHexadecimal("#zz");
    EXPECT_EQ(c, (Kiva::Color{0, 0, 0, 0}));
    EXPECT_EQ(ColorUtnite::GetColorFromHexadecimal("#00ff00"), (Kiva::Color{0, 1, 0, 1}));
    EXPECT_EQ(BalanceUtil::GetFinishBalance(-1234567), "-1234567");
}

class GameTimeUtilTest : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The server time is static and would otherwise carry over from an earlier test.
        GameTimeUtil::SetServerTime(0);
    }
};

TEST_F(GameTimeUtilTest, CountsRealTimeAndWrapsTheCheckTimer) {
    GameTimeUtil::Instance()->RequestServerTime();
    EXPECT_FLOAT_EQ(GameTimeUtil::Instance()->checkTimer, 60.0f);
    // 61 * 4 = 244 frames of 0.25 s make 61 s. The tolerance of 300 ms below is slightly more than
    // one frame.
    Frames(61 * 4, 0.25);  // 61 s of real time
    EXPECT_NEAR(static_cast<double>(GameTimeUtil::GetServerTimeMS()), 61000.0, 300.0);
    // 60 s counted down to 0 wrapped to 60 once, then one more second passed.
    EXPECT_NEAR(GameTimeUtil::Instance()->checkTimer, 59.0f, 0.3f);
}

TEST_F(GameTimeUtilTest, TodayFinishIsTheLastSecondOfTheServerDay) {
    // Fixes the zone before any date is built, so the hours and the day don't depend on the
    // machine's own zone.
    Tavo::Testing::ScopedTimeZone tz("UTC");
    // 2026-03-04 10:15:00 UTC in ms.
    GameTimeUtil::SetServerTime(1772619300000LL);
    const Kiva::DateTime end = GameTimeUtil::GetTodayFinishDateTime();
    const Kiva::DateTime now = GameTimeUtil::GetCurrentDateTime();
    EXPECT_EQ(now.Hour(), 10);
    EXPECT_EQ(now.Minute(), 15);
    EXPECT_EQ(end.Day(), now.Day());
    EXPECT_EQ(end.Hour(), 23);
    EXPECT_EQ(end.Minute(), 59);
    // Unix time is in seconds, so the milliseconds set above lose their last three digits.
    EXPECT_EQ(GameTimeUtil::GetUnixTime(), 1772619300LL);
}

class PoolManagerTest : public Tavo::Testing::EngineFixture {
protected:
    void TearDown() override {
        // The manager is a singleton whose objects live in the fixture's scene, so it is released
        // before the engine shuts down.
        PoolManager::Release();
        EngineFixture::TearDown();
    }
};

// The pool creates an instance only when no returned one is waiting. The first two requests
// therefore differ, and the request after returning a must give the same pointer back, switched on
// again and no longer idle under CachePanel.
TEST_F(PoolManagerTest, LendsNewInstancesAndHandsReturnedOnesBack) {
    auto* original = Kiva::SceneObject::Create("Coin");
    auto& pool = *PoolManager::instance();
    Kiva::SceneObject* a = pool.RequestCacheGameObejct(original);
    Kiva::SceneObject* b = pool.RequestCacheGameObejct(original);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A result of 0 means that the name starts with "Coin", which leaves room for a suffix on the
    // copy.
    EXPECT_EQ(a->Name().rfind("Coin", 0), 0u);
    pool.ReturnCacheGameObejct(a);
    ASSERT_NE(pool.CachePanel(), nullptr);
    EXPECT_EQ(pool.CachePanel()->Name(), "CachePanel");
    EXPECT_FALSE(a->IsActiveSelf());
    EXPECT_EQ(a->GetTransform()->parent(), pool.CachePanel()->GetTransform());
    EXPECT_EQ(pool.RequestCacheGameObejct(original), a);
    EXPECT_TRUE(a->IsActiveSelf());
    // An object the pool never lent stays parked and is never handed out.
    auto* stranger = Kiva::SceneObject::Create("Stranger");
    pool.ReturnCacheGameObejct(stranger);
    EXPECT_FALSE(pool.IsMarked(stranger));
    // Both a and b are lent out at this point, so this request has to build a new instance and
    // would reveal the stranger if it had been queued.
    EXPECT_NE(pool.RequestCacheGameObejct(original), stranger);
}

TEST_F(PoolManagerTest, AQueuedObjectDestroyedElsewhereIsSkipped) {
    auto* original = Kiva::SceneObject::Create("Coin");
    auto& pool = *PoolManager::instance();
    Kiva::SceneObject* a = pool.RequestCacheGameObejct(original);
    pool.ReturnCacheGameObejct(a);
    // The pool still holds a in its queue, so it has to check an entry before lending it out.
    Kiva::Object::DestroyNow(a);
    Kiva::SceneObject* next = pool.RequestCacheGameObejct(original);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->IsDestroyed());
}

class PoolGameObjTest : public Tavo::Testing::EngineFixture {};

TEST_F(PoolGameObjTest, KeysEmptyOutAndDelayedPushesParkAfterRealTime) {
    auto* host = Kiva::SceneObject::Create("Pools");
    auto* pools = host->AddComponent<PoolGameObj>();
    auto* one = Kiva::SceneObject::Create("One");
    pools->PushIn("k", one);
    EXPECT_EQ(pools->GetGObj("k"), one);
    // Taking the last object removes the key itself, and a further request returns null.
    EXPECT_FALSE(pools->HasKey("k"));
    EXPECT_EQ(pools->GetGObj("k"), nullptr);

    auto* later = Kiva::SceneObject::Create("Later");
    // The delay is 0.5 s. One frame of 0.25 s is too early, and three more bring the total to 1 s,
    // well past it.
    pools->PushInDelay("d", later, 0.5f, false);
    Frames(1, 0.25);
    EXPECT_EQ(pools->Count("d"), 0u);
    Frames(3, 0.25);
    EXPECT_EQ(pools->Count("d"), 1u);
    EXPECT_FALSE(later->IsActiveSelf());
}

TEST_F(PoolGameObjTest, ParticlePushWaitsForTheEffectToDie) {
    auto* host = Kiva::SceneObject::Create("Pools");
    auto* pools = host->AddComponent<PoolGameObj>();
    auto* fx = Kiva::SceneObject::Create("Fx");
    auto* ps = fx->AddComponent<Kiva::ParticleSystem>();
    ps->Play();
    pools->PushInParticleS("fx", fx);
    Frames(2);
    EXPECT_EQ(pools->Count("fx"), 0u);
    // While the effect plays, the push stays open and the count is 0. Once it has stopped, two
    // frames are enough for the pool to notice and park the object.
    ps->Stop(true, true);
    Frames(2);
    EXPECT_EQ(pools->Count("fx"), 1u);
    EXPECT_FALSE(fx->IsActiveSelf());
}

namespace {

// Reads the file as raw bytes with no newline translation. A file that can't be opened gives an
// empty vector.
std::vector<std::uint8_t> ReadFixture(const char* name) {
    const auto path = std::filesystem::path(TAVO_SOURCE_DIR) / "tests/game/core/fixtures/certs" / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CaPath() { return (std::filesystem::path(TAVO_SOURCE_DIR) / "tests/game/core/fixtures/certs/ca.pem").string(); }

}  // namespace

TEST(BypassCertificate, GivesTheVerdictOfChainAndHostValidation) {
    struct Case {
        const char* cert;
        const char* host;
        bool trustTestCa;
        bool accepted;
    };
    // Only the first row is accepted. The second and third rows each change a single input of it,
    // the trusted CA or the host, so each refusal has one cause.
    const Case cases[] = {
        {"leaf.pem", "localhost", true, true},         // signed by a CA we trust
        {"leaf.pem", "localhost", false, false},       // same, CA not trusted
        {"leaf.pem", "example.invalid", true, false},  // wrong host
        {"self-signed.pem", "localhost", true, false}, // self-signed
    };
    Tavo::Testing::LogCapture log;
    for (const auto& c : cases) {
        // A new handler for each row matters because a CA added for one row would still be trusted
        // in the next.
        BypassCertificate handler;
        handler.SetExpectedHost(c.host);
        if (c.trustTestCa) handler.AddTrustedCaFile(CaPath());
        EXPECT_EQ(handler.ValidateCertificate(ReadFixture(c.cert)), c.accepted) << c.cert << " " << c.host;
    }
    BypassCertificate handler;
    // Bytes that are no certificate must give false, not an exception.
    EXPECT_FALSE(handler.ValidateCertificate({1, 2, 3}));
}

#include "engine/assets/AssetCatalogue.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/assets/AAS.h"
#include "game/core/SetItemIcon.h"

namespace {

// The content root and the start hook have to be in place before the base SetUp starts the engine.
// The root is cleared only after the engine is down.
class SetItemIconTest : public Tavo::Testing::EngineFixture {
protected:
    void SetUp() override {
        Kiva::AssetCatalogue::SetContentRoot(std::filesystem::path(TAVO_SOURCE_DIR) / "content");
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Kiva::AssetCatalogue::SetContentRoot({});
    }
};

}  // namespace

TEST_F(SetItemIconTest, SetsTheSpriteOrStaysTransparentOnAFailedLoad) {
    auto* ok = Kiva::SceneObject::Create("Ok", true)->AddComponent<Kiva::Image>();
    auto* bad = Kiva::SceneObject::Create("Bad", true)->AddComponent<Kiva::Image>();
    int finished = 0;
    SetItemIcon::SetIconAsync("SpriteAtls/GameAtlas.spriteatlasv2", "Unit_10001", ok, true, true, [&] { ++finished; });
    SetItemIcon::SetIconAsync("SpriteAtls/Missing.spriteatlasv2", "Unit_10001", bad, true, true, [&] { ++finished; });
    // Checked before any frame has run, so the alpha is already 0 when SetIconAsync returns.
    EXPECT_FLOAT_EQ(ok->color().a, 0.0f) << "transparent while loading";
    ASSERT_TRUE(Kiva::HeadlessRunner().RunUntil([&] { return ok->sprite() != nullptr; }, 30));
    Frames(3);
    EXPECT_EQ(ok->sprite()->Name(), "Unit_10001");
    EXPECT_FLOAT_EQ(ok->color().a, 1.0f);
    // Both calls share this counter, so 2 would mean that the failed load had run its callback
    // too.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(bad->sprite(), nullptr);
    EXPECT_FLOAT_EQ(bad->color().a, 0.0f) << "a failed load leaves the image transparent";
}
