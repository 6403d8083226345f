/*
 * Sets up and takes down the engine, a renderer and a camera for pixel tests, and builds the
 * textures and sprites they draw. Texture helpers fill an RGBA buffer row by row and register it
 * with the renderer by name; a sprite refers to that name, and placing it creates a scene object.
 * Rendering then draws the scene into the renderer, whose pixels the tests read back. The base
 * set-up has to run first, and the renderer is released before the base tear-down.
 */
#include "tests/engine/platform/RenderFixture.h"

#include <cstdlib>

#include "engine/os/Screen.h"
#include "engine/platform/sdl/MaterialEffects.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace Kiva;

namespace Tavo::Testing {

void RenderFixture::SetUp() {
    EngineFixture::SetUp();
    RegisterRenderComponents();
    ResetMaterialEffectWarnings();
    Screen::SetSize(kSize, kSize);
    renderer = SdlRenderer::Create(kSize, kSize);
    // A fatal failure here makes the test framework skip the test body, so tests can use
    // `renderer` without a check.
    ASSERT_NE(renderer, nullptr);
    SceneObject* o = SceneObject::Create("Main Camera");
    camera = o->AddComponent<Camera>();
    camera->SetOrthoSize(1.0f);  // 2 units over 200 pixels
    camera->SetBackgroundColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The camera looks towards positive z, so sprites around z 0 are in front of it and a smaller
    // z is nearer.
    o->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
}

void RenderFixture::TearDown() {
    renderer.reset();
    EngineFixture::TearDown();
}

void RenderFixture::Render() { renderer->RenderFrame(); }

void RenderFixture::FlatTexture(const std::string& name, int w, int h, Pixel fill, int border, Pixel edge) {
    std::vector<std::uint8_t> px;
    px.reserve(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With w and h 20 and a border of 4, pixels 4 to 15 get the fill. With border 0 no
            // pixel is an edge and `edge` is unused.
            const bool onEdge = x < border || y < border || x >= w - border || y >= h - border;
            const Pixel p = onEdge ? edge : fill;
            px.insert(px.end(), {p.r, p.g, p.b, p.a});
        }
    renderer->AddTexture(name, w, h, px);
}

void RenderFixture::SplitTexture(const std::string& name, int w, int h, Pixel left, Pixel right) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = x < w / 2 ? left : right;
            px.insert(px.end(), {p.r, p.g, p.b, p.a});
        }
    renderer->AddTexture(name, w, h, px);
}

Sprite* RenderFixture::MakeSprite(const std::string& texture, int w, int h, Vector4 border) {
    // At 100 pixels per unit a 40 x 20 sprite is 0.4 x 0.2 units, so unscaled it covers as many
    // screen pixels as it has texels.
    return Sprite::Create(texture, Rect{0.0f, 0.0f, float(w), float(h)}, {0.5f, 0.5f}, 100.0f, texture, border);
}

SpriteRenderer* RenderFixture::Place(Sprite* sprite, Vector3 position, const char* name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetPosition(position);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    return r;
}

bool Near(Pixel a, Pixel b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol && std::abs(a.a - b.a) <= tol;
}

std::string Describe(Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " + std::to_string(p.a) + ")";
}

}  // namespace Tavo::Testing
