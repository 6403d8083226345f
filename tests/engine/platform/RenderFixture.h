#pragma once
// A running engine with a software renderer at a small screen size and one
// orthographic camera showing 100 pixels per world unit, centred on the
// origin. Helpers make flat and patterned textures and sprites on them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "tests/common/EngineFixture.h"

namespace Kiva {
class Camera;
class Sprite;
class SpriteRenderer;
}  // namespace Kiva

namespace Tavo::Testing {

class RenderFixture : public EngineFixture {
protected:
    static constexpr int kSize = 200;  // screen pixels, square

    void SetUp() override;
    void TearDown() override;

    // Draws one frame.
    void Render();
    Kiva::Pixel At(int x, int y) const { return renderer->ReadPixel(x, y); }

    // A texture of one colour; `border` pixels along each edge in `edge` colour.
    void FlatTexture(const std::string& name, int w, int h, Kiva::Pixel fill, int border = 0, Kiva::Pixel edge = {});
    // A texture whose left half is `left` and right half `right`.
    void SplitTexture(const std::string& name, int w, int h, Kiva::Pixel left, Kiva::Pixel right);
    Kiva::Sprite* MakeSprite(const std::string& texture, int w, int h, Kiva::Vector4 border = Kiva::Vector4(0.0f));
    // A sprite renderer at `position` (world units).
    Kiva::SpriteRenderer* Place(Kiva::Sprite* sprite, Kiva::Vector3 position, const char* name = "sprite");

    std::unique_ptr<Kiva::SdlRenderer> renderer;
    Kiva::Camera* camera = nullptr;
};

constexpr Kiva::Pixel kRed{255, 0, 0, 255};
constexpr Kiva::Pixel kGreen{0, 255, 0, 255};
constexpr Kiva::Pixel kBlue{0, 0, 255, 255};
constexpr Kiva::Pixel kWhite{255, 255, 255, 255};
constexpr Kiva::Pixel kBlack{0, 0, 0, 255};

// Channels within `tol` of each other.
bool Near(Kiva::Pixel a, Kiva::Pixel b, int tol = 2);
std::string Describe(Kiva::Pixel p);

}  // namespace Tavo::Testing
