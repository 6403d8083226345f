// Test entry point shared by every test executable: each test process gets a
// fresh persistent data folder, reads the game's data from the source tree,
// and keeps the console quiet unless TAVO_TEST_LOG=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "engine/os/Application.h"
#include "engine/main/Engine.h"
#include "engine/core/Log.h"
#include "tests/common/TempDir.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);

    const char* logEnv = std::getenv("TAVO_TEST_LOG");
    Kiva::Log::SetConsoleEnabled(logEnv && std::string_view(logEnv) == "1");

    Tavo::Testing::TempDir dataFolder("data");
    Kiva::Application::SetPersistentDataPath(dataFolder.Path());
    Kiva::Application::SetContentPath(TAVO_SOURCE_DIR "/content");

    int result = RUN_ALL_TESTS();
    Kiva::Engine::Shutdown();  // every service back to its initial state, the store closed
    return result;
}
