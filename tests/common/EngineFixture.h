#pragma once
// A running headless engine per test: started empty (or with a boot scene),
// shut down afterwards so no object or routine leaks into the next test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/main/Engine.h"
#include "engine/scene/ScriptBehaviour.h"

namespace Tavo::Testing {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { Kiva::Engine::Start(); }
    void TearDown() override { Kiva::Engine::Shutdown(); }

    void Frames(int n, double delta = 1.0 / 60.0) { Kiva::HeadlessRunner(delta).RunFrames(n); }
};

// Appends "<name>.<Hook>" to a shared journal for every lifecycle hook.
class HookRecorder : public Kiva::ScriptBehaviour {
public:
    static std::vector<std::string>& Journal();

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { Journal().push_back(Name() + "." + hook); }
};

}  // namespace Tavo::Testing
