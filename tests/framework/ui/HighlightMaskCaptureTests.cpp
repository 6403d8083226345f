// The highlight mask end to end: the game's boot-scene UI (camera and root),
// a fixture view with a button, the content's highlight mask view pointed at
// the button, one frame captured headless as PNG and its pixels read back:
// the screen darkened, the button and a margin around it clear, a frame
// around the hole.
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InjectedInputSource.h"
#include "engine/input/Input.h"
#include "engine/main/HeadlessRendering.h"
#include "engine/os/Screen.h"
#include "engine/platform/sdl/FrameCapture.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AssetReferences.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "framework/ui/UIMaskWithFollowerRT.h"
#include "framework/ui/UIMaskWithFollowerView.h"
#include "tests/common/TempDir.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

constexpr int kWidth = 360;  // a 1080 x 1920 layout at a third: canvas units / 3 = pixels
constexpr int kHeight = 640;

class HighlightMaskCapture : public ::testing::Test {
protected:
    void SetUp() override {
        Kiva::RegisterRenderComponents();
        Install();
        Zu::Vantor::AASystem::AssetReferences::Install();
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        Kiva::SortingLayer::Configure({"Default", "UI"});
        Kiva::PlatformOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.captureFolder = (dir / "frames").string();
        std::string error;
        ASSERT_TRUE(Kiva::SdlPlatform::Start(options, error)) << error;
        Kiva::Engine::SetRenderCallback(&Kiva::SdlPlatform::RenderFrame);
        ASSERT_TRUE(Kiva::Engine::Start());
        Kiva::Screen::SetSize(kWidth, kHeight);

        // The boot scene's UI camera and root, and a world camera behind them.
        std::ifstream in(std::filesystem::path(TAVO_SOURCE_DIR) / "content/Assets/Scenes/Boot.scene");
        nlohmann::json scene = nlohmann::json::parse(in);
        nlohmann::json ui = {{"objects", nlohmann::json::array()}};
        for (const auto& o : scene["objects"])
            if (o["name"] == "UICamera" || o["name"] == "UIRoot") ui["objects"].push_back(o);
        ui["objects"].push_back({{"name", "Main Camera"},
                                 {"tag", "MainCamera"},
                                 {"transform", {{"position", {0, 0, -10}}}},
                                 {"components", {{{"type", "Camera"}, {"fields", {{"depth", -1}, {"backgroundColor", {0.1, 0.1, 0.1, 1}}}}}}}});
        LogCapture log;
        ASSERT_TRUE(Kiva::SceneFile::LoadTextInto(ui.dump(), "Boot.scene", Kiva::SceneManager::GetActiveScene().handle));
        ASSERT_EQ(log.Count(Kiva::LogType::Error), 0u) << log.Dump();
        root = UIRoot::Instance();
        ASSERT_NE(root, nullptr);
        root->SetLoadAssetAsyncAgent(&agent);
    }
    void TearDown() override {
        Kiva::Engine::Shutdown();
        Kiva::InstallHeadlessRendering();
        Kiva::SdlPlatform::Shutdown();
        Zu::Vantor::AASystem::AssetReferences::ReleaseAll();
        Kiva::SortingLayer::Reset();
    }
    void Frames(int n) { Kiva::HeadlessRunner().RunFrames(n); }

    // The fixture view: a light backdrop, a green stripe, an orange button
    // of 400 x 160 units centred 300 units above the screen's centre.
    UIWindow* OpenFixture() {
        Kiva::SceneObject* tmpl = Kiva::ObjectTemplate::Load(std::filesystem::path(TAVO_SOURCE_DIR) /
                                                            "tests/framework/ui/fixtures/Assets/ABAsset/UI/Panels/HighlightFixturePanel.tmpl");
        if (!tmpl) return nullptr;
        root->NewGameObjectPoolFromInstance("HighlightFixturePanel", tmpl);
        return root->OpenUIWindow("HighlightFixturePanel", root->GetUILayer("Normal"), nullptr);
    }

    // Pixel of a PNG, bottom-left origin like the renderer's.
    static Kiva::Pixel PngPixel(SDL_Surface* s, int x, int y) {
        const int row = s->h - 1 - y;
        const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + row * s->pitch)[x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }

    TempDir dir{"highlight"};
    UIRoot* root = nullptr;
    Zu::Vantor::LoadAASAsyncAgent agent;
};

bool Near(Kiva::Pixel a, Kiva::Pixel b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Describe(Kiva::Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " + std::to_string(p.a) + ")";
}

Kiva::Pixel Darkened(Kiva::Pixel p) {  // under the mask's 60 % black
    const auto d = [](int c) { return static_cast<std::uint8_t>(std::lround(c * 0.4)); };
    return {d(p.r), d(p.g), d(p.b), 255};
}

TEST_F(HighlightMaskCapture, MaskOverAFixtureViewShowsTheFramedHole) {
    UIWindow* fixture = OpenFixture();
    ASSERT_NE(fixture, nullptr);
    UIWindow* window = ZuQuib::GetOrOpenPanelUIWindow("HighlightMaskPanel");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetUILayer()->GetFixName(), "Tutorial");
    Frames(3);  // the fixture attached, the mask view loaded and attached
    ASSERT_NE(fixture->viewObject(), nullptr);
    ASSERT_NE(window->viewObject(), nullptr);
    auto* view = window->viewObject()->GetComponent<UIMaskWithFollowerView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->maskRT(), nullptr);
    ASSERT_NE(view->maskRT()->renderTexture(), nullptr);
    EXPECT_EQ(view->maskRT()->renderTexture()->width(), kWidth / 2);

    Kiva::Transform* buttonXF = fixture->viewObject()->GetTransform()->Find("StartButton");
    ASSERT_NE(buttonXF, nullptr);
    auto* button = buttonXF->GetSceneObject()->GetComponent<Kiva::Button>();
    view->SetFollowTarget(button);
    std::vector<bool> clicks;
    view->onMaskClick().Add(Kiva::Action<bool>(this, [&](bool highlight) { clicks.push_back(highlight); }));
    Frames(3);  // the followers settle: mask follower over the button, highlight over the mask follower

    const std::filesystem::path png = dir / "frames" / Kiva::FrameCapture::FileName(Kiva::SdlPlatform::capture()->framesSeen());
    ASSERT_TRUE(std::filesystem::exists(png)) << png;
    if (const char* dump = std::getenv("TAVO_DUMP_FRAMES")) std::filesystem::copy_file(png, std::string(dump) + "/highlight_mask.png",
                                                                                       std::filesystem::copy_options::overwrite_existing);
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, kWidth);
    ASSERT_EQ(shot->h, kHeight);

    // Canvas units / 3: the button spans pixels x 113..247, y 393..447; the
    // hole 16 pixels more on every side, its frame the outer 4 of them.
    const Kiva::Pixel orange{242, 115, 26, 255}, backdrop{140, 191, 242, 255}, stripe{51, 179, 77, 255}, frame{255, 209, 51, 255};
    struct Probe {
        const char* what;
        int x, y;
        Kiva::Pixel expected;
    };
    const Probe probes[] = {
        {"the button, clear", 180, 420, orange},
        {"the button's corner, clear", 116, 396, orange},
        {"the margin left of the button, clear", 106, 420, backdrop},
        {"the margin above the button, clear", 180, 456, backdrop},
        {"the frame's left side", 99, 420, frame},
        {"the frame's bottom side", 180, 379, frame},
        {"the frame's top right corner", 261, 461, frame},
        {"backdrop left of the hole, darkened", 60, 420, Darkened(backdrop)},
        {"backdrop above the hole, darkened", 180, 560, Darkened(backdrop)},
        {"the stripe below, darkened", 180, 187, Darkened(stripe)},
        {"the screen's corner, darkened", 2, 2, Darkened(backdrop)},
    };
    for (const Probe& p : probes) {
        const Kiva::Pixel got = PngPixel(shot, p.x, p.y);
        EXPECT_TRUE(Near(got, p.expected)) << p.what << " at (" << p.x << ", " << p.y << "): " << Describe(got) << " != " << Describe(p.expected);
    }
    SDL_FreeSurface(shot);

    // The highlight sits over the hole, the background everywhere else; the
    // fixture's button underneath gets neither click.
    Kiva::SceneObject* es = Kiva::SceneObject::Create("EventSystem");
    es->AddComponent<Kiva::EventSystem>();
    es->AddComponent<Kiva::PointerInputModule>();
    auto source = std::make_unique<Kiva::InjectedInputSource>();
    Kiva::InjectedInputSource* input = source.get();
    Kiva::Input::SetSource(std::move(source));
    int buttonClicks = 0;
    button->onClick().Add(Kiva::Action<>(this, [&] { ++buttonClicks; }));
    input->Tap({180.0f, 420.0f});
    Frames(2);
    input->Tap({60.0f, 100.0f});
    Frames(2);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
    EXPECT_EQ(buttonClicks, 0);
}

}  // namespace
}  // namespace Tavo::Testing
