#pragma once
// Followers under test: a 1000 x 1000 screen, a main world camera looking
// along +z at the origin (orthographic, 100 screen pixels per world unit), and
// a camera canvas over the screen (canvas units = pixels, origin at the
// centre). A world point (x, y, 0) thus lands at the canvas point
// (100 x, 100 y).
#include <string>

#include "engine/os/Screen.h"
#include "engine/physics3d/Physics3DComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {

class FollowerFixture : public QuibFixture {
protected:
    static constexpr float kPixelsPerUnit = 100.0f;
    static constexpr float kTol = 0.05f;  // points go through two cameras' projections

    bool BuildRootInSetUp() const override { return false; }

    void SetUp() override {
        Kiva::RegisterRenderComponents();
        Kiva::RegisterPhysics3DComponents();
        QuibFixture::SetUp();
        Kiva::Screen::SetSize(1000, 1000);
        Kiva::SceneObject* worldCamGo = Kiva::SceneObject::Create("WorldCam");
        worldCamGo->SetTag(Kiva::Camera::kMainCameraTag);
        worldCamGo->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
        worldCam = worldCamGo->AddComponent<Kiva::Camera>();
        Kiva::SceneObject* uiCamGo = Kiva::SceneObject::Create("UICam");
        // At the origin, so the tolerance can stay below a tenth of a pixel.
        uiCam = uiCamGo->AddComponent<Kiva::Camera>();
        Kiva::SceneObject* canvasGo = Kiva::SceneObject::Create("Canvas", true);
        canvas = canvasGo->AddComponent<Kiva::Canvas>();
        canvas->SetRenderMode(Kiva::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(uiCam);
        Frames(1);  // the canvas takes the screen's size
    }

    // A UI object under the canvas carrying a T.
    template <class T>
    T* AddFollower(const std::string& name = "Follower", bool active = true) {
        Kiva::SceneObject* go = Kiva::SceneObject::Create(name, true);
        go->SetActive(active);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        return go->AddComponent<T>();
    }
    static Kiva::RectTransform* RectOf(Kiva::Component* c) { return static_cast<Kiva::RectTransform*>(c->GetTransform()); }
    static Kiva::SceneObject* WorldObject(const std::string& name, Kiva::Vector3 position) {
        Kiva::SceneObject* go = Kiva::SceneObject::Create(name);
        go->GetTransform()->SetPosition(position);
        return go;
    }

    Kiva::Camera* worldCam = nullptr;
    Kiva::Camera* uiCam = nullptr;
    Kiva::Canvas* canvas = nullptr;
};

}  // namespace Tavo::Testing
