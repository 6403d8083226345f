// Followers of UI rectangles and of world points, and the pivot taken from a
// sprite.
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/ui/RectTransformExt.h"
#include "framework/ui/UIRectUIFollower.h"
#include "framework/ui/WorldPosUIFollower.h"
#include "tests/framework/ui/FollowerFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;
using Kiva::Vector2;
using Kiva::Vector3;

void ExpectNear2(Vector2 actual, Vector2 expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

// A 200 x 100 target rectangle whose lower-left corner sits at canvas point
// (0, 0), and a 10 x 10 follower centred at (-300, -300).
class RectFollower : public FollowerFixture {
protected:
    void SetUp() override {
        FollowerFixture::SetUp();
        Kiva::SceneObject* go = Kiva::SceneObject::Create("Target", true);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        // The cast is unchecked and relies on Create having given this object a RectTransform.
        target = static_cast<Kiva::RectTransform*>(go->GetTransform());
        target->SetAnchorMin({0.5f, 0.5f});
        target->SetAnchorMax({0.5f, 0.5f});
        target->SetSizeDelta({200, 100});
        // With centred anchors and pivot, the lower-left corner is the position less half the
        // size: 100 - 200/2 = 0 and 50 - 100/2 = 0.
        target->SetAnchoredPosition({100, 50});
    }
    // The follower is set up while inactive and switched on last, so it wakes with its following
    // mode and its starting rectangle already in place.
    UIRectUIFollower* MakeFollower(bool keepFollowing) {
        auto* f = AddFollower<UIRectUIFollower>("Frame", false);
        f->keepFollowing = keepFollowing;
        RectOf(f)->SetSizeDelta({10, 10});
        RectOf(f)->SetAnchoredPosition({-300, -300});
        f->GetSceneObject()->SetActive(true);
        return f;
    }
    Kiva::RectTransform* target = nullptr;
};

TEST_F(RectFollower, SizeFollowsAndPositionOnlyWithChangePosition) {
    struct Case {
        const char* name;
        bool changePosition;
        // The outline is added on both sides, so {5, 3} turns 200 x 100 into 210 x 106. The offset
        // is in the target's own units: at scale 2 the centre (200, 100) moves by (20, -40) to
        // (220, 60).
        Vector2 targetOffset, outline;
        float targetScale;
        Vector2 centre, size;  // of the follower afterwards
    };
    const std::vector<Case> cases = {
        {"size only", false, {}, {}, 1, {-300, -300}, {200, 100}},
        {"size with outline", false, {}, {5, 3}, 1, {-300, -300}, {210, 106}},
        {"size of a scaled target", false, {}, {}, 2, {-300, -300}, {400, 200}},
        {"position too", true, {}, {}, 1, {100, 50}, {200, 100}},
        {"position with outline", true, {}, {5, 3}, 1, {100, 50}, {210, 106}},
        {"target offset moves both corners", true, {10, -20}, {}, 1, {110, 30}, {200, 100}},
        {"target offset in the target's units", true, {10, -20}, {}, 2, {220, 60}, {400, 200}},
    };
    for (const Case& c : cases) {
        target->SetLocalScale(Vector3(c.targetScale, c.targetScale, 1));
        target->SetAnchoredPosition(Vector2(100, 50) * c.targetScale);  // the corner stays at (0, 0) when unmoved
        // A new follower for each case starts at (-300, -300) again, so a centre still there shows
        // that the position was left alone.
        auto* f = MakeFollower(false);
        f->changePosition = c.changePosition;
        f->m_TargetOffset = c.targetOffset;
        f->m_OutlineSize = c.outline;
        // Setting the target places the follower at once, so the target's scale and position must
        // be set before this, and no frame is needed before the checks.
        f->SetFollowTarget(target);
        Kiva::RectTransform* r = RectOf(f);
        // Half the sum of the two offsets is the centre relative to the anchors, and their
        // difference is the size. Both anchors sit at the middle, so the centre compares directly
        // with the target's position.
        ExpectNear2((r->offsetMin() + r->offsetMax()) * 0.5f, c.centre, kTol, std::string(c.name) + " centre");
        ExpectNear2(r->offsetMax() - r->offsetMin(), c.size, kTol, std::string(c.name) + " size");
        Kiva::Object::DestroyNow(f->GetSceneObject());
    }
}

TEST_F(RectFollower, KeepFollowingTracksEveryFrameOtherwiseOnceOnSet) {
    auto* keep = MakeFollower(true);
    keep->changePosition = true;
    keep->SetFollowTarget(target->GetSceneObject()->AddComponent<Kiva::Image>());  // its object's rectangle
    EXPECT_EQ(keep->GetFollowTarget(), target);
    auto* once = MakeFollower(false);
    once->changePosition = true;
    once->SetFollowTarget(target);
    Frames(1);
    ExpectNear2(RectOf(keep)->offsetMin(), {0, 0}, kTol, "keep: placed");
    ExpectNear2(RectOf(once)->offsetMin(), {0, 0}, kTol, "once: placed at once");

    // The centre moves from (100, 50) to (200, 150), which takes the lower-left corner from (0, 0)
    // to (100, 100). Only the follower that keeps following may show this.
    target->SetAnchoredPosition({200, 150});
    Frames(1);
    ExpectNear2(RectOf(keep)->offsetMin(), {100, 100}, kTol, "keep: followed the move");
    ExpectNear2(RectOf(once)->offsetMin(), {0, 0}, kTol, "once: stays");

    once->SetFollowTarget(nullptr);
    EXPECT_EQ(once->GetFollowTarget(), target) << "a missing target changes nothing";
    // The follower is still set to follow when its target disappears, so the next frame has to
    // cope with a dead reference and keep the last placement.
    Kiva::Object::DestroyNow(target->GetSceneObject());
    Frames(1);
    ExpectNear2(RectOf(keep)->offsetMin(), {100, 100}, kTol, "keep: a destroyed target leaves it");
}

TEST_F(RectFollower, FollowsRectanglesUIComponentsAndComponentsOnUIObjects) {
    auto* f = MakeFollower(true);
    Kiva::SceneObject* world = WorldObject("World", {});
    auto* image = target->GetSceneObject()->AddComponent<Kiva::Image>();
    // This component stands for any component that draws nothing itself. It is accepted because
    // its object has a rectangle.
    auto* onUIObject = target->GetSceneObject()->AddComponent<WorldPosUIFollower>();
    EXPECT_EQ(&f->GetSupportTargetType(), &Kiva::TypeOf<Kiva::RectTransform>());
    EXPECT_TRUE(f->CanFollowTarget(target));
    EXPECT_TRUE(f->CanFollowTarget(image));
    EXPECT_TRUE(f->CanFollowTarget(onUIObject));
    // An object in the world has a plain transform without a rectangle, so it is refused just as
    // null is.
    EXPECT_FALSE(f->CanFollowTarget(world->GetTransform()));
    EXPECT_FALSE(f->CanFollowTarget(nullptr));
    EXPECT_EQ(RectOf(f)->anchorMin(), Vector2(0.5f));
    EXPECT_EQ(RectOf(f)->pivot(), Vector2(0.5f));
}

class WorldPosFollower : public FollowerFixture {};

// A point moving through a perspective camera (90 degrees, 10 units in
// front): one world unit at depth 10 is 50 pixels, at depth 20 it is 25.
TEST_F(WorldPosFollower, TracksAMovingWorldPointThroughTheCamera) {
    worldCam->SetOrthographic(false);
    worldCam->SetFieldOfView(90.0f);
    Kiva::SceneObject* target = WorldObject("Unit", {0, 0, 0});
    auto* f = AddFollower<WorldPosUIFollower>();
    // The 7 is a mark: following must change only x and y, and the exact comparison below would
    // catch a rewritten z.
    f->GetTransform()->SetLocalPosition({0, 0, 7});
    f->m_WorldOffset = {0, 1, 0};
    // The world offset is added before the projection and shrinks with distance, while this one is
    // added afterwards in pixels and does not.
    f->m_ScreenOffset = {10, -10};
    f->SetWorldTarget(target->GetTransform());
    struct Step {
        Vector3 position;
        Vector2 local;
    };
    // At depth 10 the third step gives (2, -3 + 1) * 50 = (100, -100), and the screen offset makes
    // it (110, -110). At depth 20 the same point gives (2, -2) * 25 = (50, -50), hence (60, -60).
    const Step path[] = {
        {{0, 0, 0}, {10, 40}},      // one unit above the target
        {{2, 0, 0}, {110, 40}},     // moved right
        {{2, -3, 0}, {110, -110}},  // moved down
        {{2, -3, 10}, {60, -60}},   // moved away: half the pixels per unit
    };
    for (const Step& s : path) {
        target->GetTransform()->SetPosition(s.position);
        Frames(1);
        const Vector3 p = f->GetTransform()->localPosition();
        ExpectNear2({p.x, p.y}, s.local, kTol, "target at " + std::to_string(s.position.x) + ", " +
                                                   std::to_string(s.position.y) + ", " + std::to_string(s.position.z));
        EXPECT_EQ(p.z, 7.0f) << "local z is kept";
    }
}

TEST_F(WorldPosFollower, WithoutKeepFollowingPlacesOnceWhenTheTargetIsSet) {
    Kiva::SceneObject* target = WorldObject("Unit", {1, 2, 0});
    auto* f = AddFollower<WorldPosUIFollower>();
    // This must be off before the target is set, so that the placement made by SetWorldTarget is
    // the only one.
    f->keepFollowing = false;
    f->m_WorldOffset = {0, 1, 0};
    f->SetWorldTarget(target->GetTransform());
    Vector3 p = f->GetTransform()->localPosition();
    // The followed point is (1, 2 + 1), and at 100 pixels per unit under this fixture's camera it
    // lands on (100, 300).
    ExpectNear2({p.x, p.y}, {100, 300}, kTol, "over the point one unit above the target");
    target->GetTransform()->SetPosition({4, 4, 0});
    Frames(2);
    p = f->GetTransform()->localPosition();
    ExpectNear2({p.x, p.y}, {100, 300}, kTol, "not followed");

    // Here null really clears the target, unlike in the rectangle follower, which keeps its old
    // one. Had the old target stayed, following again would move the rectangle to (4, 4 + 1) * 100
    // = (400, 500).
    f->SetWorldTarget(nullptr);
    f->keepFollowing = true;
    Frames(1);
    p = f->GetTransform()->localPosition();
    ExpectNear2({p.x, p.y}, {100, 300}, kTol, "no target, nothing moves");
}

class SpritePivot : public EngineFixture {};

TEST_F(SpritePivot, SetPivotBySpriteTakesTheSpritesPivot) {
    Kiva::SceneObject* go = Kiva::SceneObject::Create("Icon", true);
    auto* rect = static_cast<Kiva::RectTransform*>(go->GetTransform());
    // The pivot is a fraction of the sprite's size, not a pixel position, so it passes to the
    // rectangle unchanged whatever the size of either. Both values differ from the default 0.5, so
    // a pivot that was not taken over would show.
    Kiva::Sprite* sprite = Kiva::Sprite::Create("Flag", Kiva::Rect{40, 0, 200, 100}, {0.25f, 0.8f});
    RectTransformExt::SetPivotBySprite(rect, nullptr);
    EXPECT_EQ(rect->pivot(), Vector2(0.5f)) << "nothing without a sprite";
    RectTransformExt::SetPivotBySprite(rect, sprite);
    EXPECT_NEAR(rect->pivot().x, 0.25f, 1e-6f);
    EXPECT_NEAR(rect->pivot().y, 0.8f, 1e-6f);
    RectTransformExt::SetPivotBySprite(nullptr, sprite);  // harmless
}

}  // namespace
}  // namespace Tavo::Testing
