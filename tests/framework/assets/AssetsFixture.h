#pragma once
// A running headless engine with the asset system's start hooks installed
// and the catalogue reading the small content under fixtures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/SceneObject.h"
#include "framework/assets/AAS.h"
#include "framework/assets/AASManager.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "tests/common/EngineFixture.h"

namespace Tavo::Testing {

class AssetsFixture : public EngineFixture {
protected:
    void SetUp() override {
        Kiva::AssetCatalogue::SetContentRoot(FixtureRoot());
        Zu::Vantor::AASystem::AAS::InstallStartHook();
        Zu::Vantor::LoadAASAsyncAgent::InstallStartHook();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Kiva::AssetCatalogue::SetContentRoot({});
    }

    static std::filesystem::path FixtureRoot() { return std::filesystem::path(TAVO_SOURCE_DIR) / "tests/framework/assets/fixtures"; }

    static std::size_t CountAASManagers() { return Kiva::SceneObject::FindComponents<Zu::Vantor::AASystem::AASManager>(true).size(); }
};

}  // namespace Tavo::Testing
