// Pointer polling over the injected input source.
#include <gtest/gtest.h>

#include "engine/input/InjectedInputSource.h"
#include "engine/input/Input.h"
#include "tests/common/EngineFixture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;

namespace {

// Installs an injected source for each test. Events queued through in_ become visible to Input
// after the next Frames call.
class InputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto src = std::make_unique<InjectedInputSource>();
        // The raw pointer must be taken before the move, which leaves src null. Input owns the
        // source from then on; in_ only observes it and must not be used once another source is
        // set.
        in_ = src.get();
        Input::SetSource(std::move(src));
    }
    InjectedInputSource* in_ = nullptr;
};

}  // namespace

TEST_F(InputTest, PressHoldReleaseAreSeenOneFrameEach) {
    EXPECT_FALSE(Input::IsHeld());
    in_->PressAt({10, 20});
    Frames(1);
    EXPECT_TRUE(Input::IsPressedThisFrame());
    EXPECT_TRUE(Input::IsHeld());
    EXPECT_EQ(Input::GetPosition(), Vector2(10, 20));
    in_->MoveTo({15, 20});
    Frames(1);
    EXPECT_FALSE(Input::IsPressedThisFrame());
    EXPECT_TRUE(Input::IsHeld());
    // The delta covers the last frame's movement: 15 - 10 = 5 in x.
    EXPECT_EQ(Input::FindPointer()->delta, Vector2(5, 0));
    in_->Release();
    Frames(1);
    EXPECT_TRUE(Input::IsReleasedThisFrame());
    EXPECT_FALSE(Input::IsHeld());
    Frames(1);
    EXPECT_FALSE(Input::IsReleasedThisFrame());
    EXPECT_EQ(Input::GetPosition(), Vector2(15, 20)) << "the mouse stays where it was";
}

TEST_F(InputTest, TapHoldsForOneFrameAndTouchesAreSeparatePointers) {
    // A tap brings its own release one frame later, while the press of touch 1 lasts until
    // released.
    in_->Tap({1, 1}, 0);
    in_->PressAt({50, 50}, 1);
    Frames(1);
    EXPECT_TRUE(Input::IsPressedThisFrame(0));
    EXPECT_TRUE(Input::IsPressedThisFrame(1));
    EXPECT_EQ(Input::GetPosition(Input::kPrimary), Vector2(1, 1)) << "the first touch is primary without a mouse";
    Frames(1);
    EXPECT_TRUE(Input::IsReleasedThisFrame(0));
    EXPECT_TRUE(Input::IsHeld(1));
    // The release was visible for one frame; now touch 0 is dropped and the held touch 1 is the
    // remaining pointer.
    Frames(1);
    EXPECT_EQ(Input::FindPointer(0), nullptr) << "a lifted finger is gone";
    EXPECT_EQ(Input::pointers().size(), 1u);
}

TEST_F(InputTest, PressAndReleaseInOneSampleReadAsBothNotHeld) {
    in_->PressAt({3, 3});
    in_->Release();
    Frames(1);
    EXPECT_TRUE(Input::IsPressedThisFrame());
    EXPECT_TRUE(Input::IsReleasedThisFrame());
    EXPECT_FALSE(Input::IsHeld());
}
