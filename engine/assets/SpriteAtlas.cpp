/*
 * Turns an atlas document into sprites and finds them by name. FromJson validates as it goes,
 * reading the texture and pixels per unit first because every sprite is created with both. One bad
 * entry gives up the whole atlas: the half-built object is dropped, and its destructor destroys
 * the sprites made so far.
 */
#include "engine/assets/SpriteAtlas.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Kiva {

SpriteAtlas::~SpriteAtlas() {
    for (auto& s : sprites_)
        if (s) Object::DestroyNow(s.Get());
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
    // Linear search in list order, so of two sprites with the same name the first is returned.
    for (const auto& s : sprites_)
        if (s && s->Name() == name) return s.Get();
    return nullptr;
}

namespace {
bool ReadFloats(const nlohmann::json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        const double d = v[i].get<double>();
        // Tested before narrowing: 1e39 is a finite double but beyond float's range, and casting
        // it would be undefined. Elements before a bad one are already written to `out`.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& doc, std::string_view name, std::string& error) {
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
        error = std::string(name) + ": a sprite atlas needs a \"sprites\" list";
        return nullptr;
    }
    auto atlas = std::make_unique<SpriteAtlas>(name);
    atlas->texture_ = std::string(name);
    if (auto t = doc.find("texture"); t != doc.end()) {
        if (!t->is_string()) {
            error = std::string(name) + ": \"texture\" must be text";
            return nullptr;
        }
        atlas->texture_ = t->get<std::string>();
    }
    float ppu = Sprite::kDefaultPixelsPerUnit;
    if (auto p = doc.find("pixelsPerUnit"); p != doc.end()) {
        // Wrapped in a one-element array to reuse ReadFloats. The sign is tested after narrowing,
        // so 1e-50, which becomes 0 as a float, is refused too.
        if (!ReadFloats(nlohmann::json::array({*p}), &ppu, 1) || !(ppu > 0.0f)) {
            error = std::string(name) + ": \"pixelsPerUnit\" must be a number above 0";
            return nullptr;
        }
    }
    for (std::size_t i = 0; i < doc["sprites"].size(); ++i) {
        const auto& sj = doc["sprites"][i];
        float rect[4], pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
        // Order matters: a const json object must not be indexed with a missing key, so contains()
        // guards each lookup.
        const bool ok = sj.is_object() && sj.contains("name") && sj["name"].is_string() && sj.contains("rect") && ReadFloats(sj["rect"], rect, 4) &&
                        (!sj.contains("pivot") || ReadFloats(sj["pivot"], pivot, 2)) &&
                        (!sj.contains("border") || ReadFloats(sj["border"], border, 4));
        if (!ok) {
            error = std::string(name) + ": sprite " + std::to_string(i) + " needs a name and a rect [x, y, w, h]";
            return nullptr;
        }
        Sprite* s = Sprite::Create(sj["name"].get<std::string>(), Rect{rect[0], rect[1], rect[2], rect[3]}, Vector2(pivot[0], pivot[1]), ppu,
                                   atlas->texture_, Vector4(border[0], border[1], border[2], border[3]));
        if (!s) {
            error = std::string(name) + ": sprite '" + sj["name"].get<std::string>() + "' is invalid";
            return nullptr;
        }
        atlas->sprites_.push_back(s);
    }
    return atlas;
}

}  // namespace Kiva
