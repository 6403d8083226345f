// An object inside a view placed in front of its window's plane; the depth
// it uses grows the window's plane capacity.
#include <glm/gtc/epsilon.hpp>

#include "engine/render/SpriteRenderer.h"
#include "framework/ui/PlaceRenderer.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

class PlaceRendererTest : public QuibFixture {
protected:
    // A view template "Panel" with a child "Effect" (one sprite renderer,
    // listed on the component) placed `offset` in front, using `amount` more.
    void AddPlacedTemplate(float offset, float amount) {
        Kiva::SceneObject* tpl = AddViewTemplate("Panel");
        Kiva::SceneObject* effect = Kiva::SceneObject::Create("Effect");
        effect->GetTransform()->SetParent(tpl->GetTransform(), false);
        effect->GetTransform()->SetLocalPosition({30.0f, -40.0f, 5.0f});
        auto* placer = effect->AddComponent<PlaceRenderer>();
        placer->_placeOffset = offset;
        placer->_placeAmount = amount;
        placer->m_Renderers.emplace_back(effect->AddComponent<Kiva::SpriteRenderer>());
    }
    static bool Near(Kiva::Vector3 a, Kiva::Vector3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); }
};

TEST_F(PlaceRendererTest, SitsInFrontOfItsWindowsPlaneAndGrowsItsPlaneCapacity) {
    AddPlacedTemplate(8.0f, 5.0f);
    Open("Other");  // an earlier window, so the panel's plane is not at the layer's origin
    UIWindow* w = Open("Panel");
    Frames(2);
    ASSERT_NE(w->viewObject(), nullptr);
    auto* placer = w->viewObject()->GetComponentInChildren<PlaceRenderer>();
    ASSERT_NE(placer, nullptr);
    EXPECT_EQ(placer->parentUIWindow(), w);
    EXPECT_TRUE(Near(placer->GetTransform()->position(), w->GetTransform()->TransformPoint({0.0f, 0.0f, -8.0f})));
    EXPECT_FLOAT_EQ(placer->GetUsedPlaneCapacity(), 13.0f);
    EXPECT_FLOAT_EQ(w->planeCapacity(), 13.0f) << "grown beyond the default 10";

    // A negative amount is ignored and leaves the dirty flag alone.
    placer->SetPlaceAmount(-0.5f);
    EXPECT_FLOAT_EQ(placer->placeAmount(), 5.0f);
    EXPECT_FALSE(placer->isDirty());
    // A new offset moves it on the next frame; a capacity never shrinks.
    placer->SetPlaceOffset(2.0f);
    EXPECT_TRUE(placer->isDirty());
    Frames(1);
    EXPECT_TRUE(Near(placer->GetTransform()->position(), w->GetTransform()->TransformPoint({0.0f, 0.0f, -2.0f})));
    EXPECT_FLOAT_EQ(w->planeCapacity(), 13.0f);
}

TEST_F(PlaceRendererTest, ItsRenderersFollowTheWindowsVisibility) {
    AddPlacedTemplate(1.0f, 0.0f);
    UIWindow* w = Open("Panel");
    Frames(2);
    ASSERT_NE(w->viewObject(), nullptr);
    auto* placer = w->viewObject()->GetComponentInChildren<PlaceRenderer>();
    ASSERT_EQ(placer->m_Renderers.size(), 1u);
    Kiva::Renderer* r = placer->m_Renderers[0].Get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSceneObject(), placer->GetSceneObject()) << "the copy's own renderer";
    w->SetIsVisible(false);
    EXPECT_FALSE(r->enabled());
    w->SetIsVisible(true);
    EXPECT_TRUE(r->enabled());
}

TEST_F(PlaceRendererTest, OutsideAWindowItNeitherMovesNorReports) {
    Kiva::SceneObject* parent = Kiva::SceneObject::Create("Parent");
    Kiva::SceneObject* go = Kiva::SceneObject::Create("Loose");
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    go->GetTransform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    auto* placer = go->AddComponent<PlaceRenderer>();
    placer->_placeOffset = 4.0f;
    placer->UpdatePlaceFromPlane(nullptr);
    Frames(1);
    EXPECT_TRUE(Near(go->GetTransform()->localPosition(), {1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(placer->GetUsedPlaneCapacity(), 0.0f);
}

}  // namespace
}  // namespace Tavo::Testing
