// The game's executable: starts the engine, loads the boot scene, runs frames
// and prints a summary.
//
//   tavo [--frames N] [--seed S] [--content DIR] [--realtime] [--window]
//        [--size WxH] [--capture DIR [--capture-every K]] [--help]
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Install.h"
#include "engine/os/Application.h"
#include "engine/main/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/os/Time.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace {

// The defaults here stand for every flag that is not given. ParseArgs writes straight into the
// fields, so a repeated flag keeps its last value.
struct Options {
    // Headless, 600 frames at 1/60 s each make 10 s of game time.
    int frames = 600;
    unsigned seed = 1;
    bool seedGiven = false;
    bool realtime = false;
    // While this is empty, main leaves the engine's content path alone.
    std::string content;
    std::string bootScene = "Assets/Scenes/Boot.scene";
    Kiva::PlatformOptions platform;
};

void PrintHelp() {
    std::puts(
        "tavo - the game\n"
        "  --frames N     run N frames and exit (default 600; 0 with --realtime: until quit)\n"
        "  --seed S       seed of the engine's random source (default 1)\n"
        "  --content DIR  folder of the game's data (default: ./content)\n"
        "  --scene PATH   boot scene, relative to the content folder\n"
        "  --realtime     pace frames to the target frame rate instead of stepping headless\n"
        "  --window       open a window (540 x 960 unless --size) and run in real time\n"
        "  --size WxH     screen size in pixels (the window's, or the headless screen's)\n"
        "  --capture DIR  write the rendered frames as PNG files into DIR\n"
        "  --capture-every K  write only every K-th frame (default 1)\n"
        "  --help         this text");
}

// Accepts the text only if strtoll consumed all of it and read at least one digit: "12" passes,
// "12x" leaves end on the x, and "" leaves end at text.
bool ParseInt(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}

// Returns -1 when the run should go on, otherwise the process's exit code: 0 after the help text,
// 2 after a bad argument. Parsing stops at the first of these, so later arguments are not looked
// at.
int ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the following argument as the flag's value and moves i past it, so the loop does
        // not read it again as a flag. Null when the flag is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long v = 0;
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        } else if (a == "--frames") {
            const char* t = next();
            // The comma expression prints the message and then yields 2 as the return value. A
            // count of 0 is accepted.
            if (!t || !ParseInt(t, v) || v < 0) return std::fprintf(stderr, "--frames needs a count\n"), 2;
            o.frames = static_cast<int>(v);
        } else if (a == "--seed") {
            const char* t = next();
            if (!t || !ParseInt(t, v)) return std::fprintf(stderr, "--seed needs a number\n"), 2;
            // The conversion wraps modulo 2^32 where unsigned has 32 bits, so -1 becomes
            // 4294967295.
            o.seed = static_cast<unsigned>(v);
            o.seedGiven = true;
        } else if (a == "--content") {
            const char* t = next();
            if (!t) return std::fprintf(stderr, "--content needs a folder\n"), 2;
            o.content = t;
        } else if (a == "--scene") {
            const char* t = next();
            if (!t) return std::fprintf(stderr, "--scene needs a path\n"), 2;
            o.bootScene = t;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--window") {
            o.platform.window = true;
        } else if (a == "--size") {
            const char* t = next();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth conversion is there to catch trailing text: "540x960" fills three fields
            // and passes, "540x960p" fills four and "540" only one, and both are refused.
            if (!t || std::sscanf(t, "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0)
                return std::fprintf(stderr, "--size needs WIDTHxHEIGHT, e.g. 540x960\n"), 2;
            o.platform.width = w;
            o.platform.height = h;
        } else if (a == "--capture") {
            const char* t = next();
            if (!t) return std::fprintf(stderr, "--capture needs a folder\n"), 2;
            o.platform.captureFolder = t;
        } else if (a == "--capture-every") {
            const char* t = next();
            if (!t || !ParseInt(t, v) || v < 1) return std::fprintf(stderr, "--capture-every needs a count of at least 1\n"), 2;
            o.platform.captureEvery = static_cast<int>(v);
        } else {
            std::fprintf(stderr, "unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    // Nothing has been started yet, so help and errors can leave without any shutdown call.
    if (int rc = ParseArgs(argc, argv, opt); rc >= 0) return rc;
    // Absolute: the platform layer may change the working folder.
    if (!opt.content.empty()) Kiva::Application::SetContentPath(std::filesystem::absolute(opt.content));
    Kiva::Random::InitState(static_cast<int>(opt.seed));

    // The layers come before the platform: InstallLayers sets up headless rendering, and
    // InstallPlatform then sets the SDL frame callback if there is a renderer.
    Tavo::App::InstallLayers();
    if (std::string error; !Tavo::App::InstallPlatform(opt.platform, error)) {
        // The engine has not started at this point, so only the layers are shut down.
        std::fprintf(stderr, "tavo: %s\n", error.c_str());
        Tavo::App::ShutdownLayers();
        return 1;
    }
    Kiva::Engine::Start(opt.bootScene);
    int ran = 0;
    // A window implies real time even without --realtime.
    if (opt.realtime || opt.platform.window) {
        ran = Kiva::RealtimeRunner().Run(opt.frames);
    } else {
        // A fixed step makes the game time of N frames independent of how fast the machine runs
        // them.
        Kiva::HeadlessRunner runner(1.0 / 60.0);
        // Stops early if the game quits by itself, and ran then holds the frames really stepped.
        // With 600 frames, Quit is requested at ran == 599 and the loop ends at 600.
        for (; ran < opt.frames && Kiva::Engine::IsRunning(); ++ran) {
            // The run ends the way a quit does (quit hooks, then the key-value
            // store saved) inside its last frame, so the player's data survives.
            if (ran == opt.frames - 1) Kiva::Application::Quit();
            Kiva::Engine::Step(runner.delta());
        }
    }
    if (Kiva::Engine::IsRunning()) {  // a real-time run that reached its frame count
        Kiva::Application::Quit();
        // Quit is carried out inside a step, so one more is needed here. It is not added to ran.
        Kiva::Engine::Step(1.0 / 60.0);
    }
    // The scene and the clock are read for the summary before the engine shuts down.
    const Kiva::SceneHandle scene = Kiva::SceneManager::GetActiveScene();
    std::printf("tavo: %d frames, %.2f s game time, scene \"%s\" with %d root objects, seed %u\n", ran, Kiva::Time::time(),
                scene.name().c_str(), scene.rootCount(), opt.seed);
    // The engine goes down first, while the log, the thread pool and the platform still exist.
    // ShutdownPlatform then puts headless rendering back before it closes SDL.
    Kiva::Engine::Shutdown();
    Tavo::App::ShutdownLayers();
    Tavo::App::ShutdownPlatform();
    return 0;
}
