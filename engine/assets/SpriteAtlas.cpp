#include "engine/assets/SpriteAtlas.h"

#include <nlohmann/json.hpp>

namespace Kiva {

SpriteAtlas::~SpriteAtlas() {
    for (auto& s : sprites_)
        if (s) Object::DestroyNow(s.Get());
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& s : sprites_)
        if (s && s->Name() == name) return s.Get();
    return nullptr;
}

namespace {
bool ReadFloats(const nlohmann::json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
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
    atlas->texture_ = doc.value("texture", std::string(name));
    const float ppu = doc.contains("pixelsPerUnit") && doc["pixelsPerUnit"].is_number() ? doc["pixelsPerUnit"].get<float>()
                                                                                          : Sprite::kDefaultPixelsPerUnit;
    for (std::size_t i = 0; i < doc["sprites"].size(); ++i) {
        const auto& sj = doc["sprites"][i];
        float rect[4], pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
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
