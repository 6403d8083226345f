#pragma once
// SpriteAtlas: sprites of one packed texture, by name. Stored as
//   {"texture": "GameAtlas", "pixelsPerUnit": 100,
//    "sprites": [{"name": "icon", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "border": [l, b, r, t]}]}
// (pivot, border and pixelsPerUnit optional). The atlas owns its sprites:
// destroying or freeing it destroys them. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace Kiva {

class SpriteAtlas final : public Object {
public:
    explicit SpriteAtlas(std::string_view name) : Object(name) {}
    ~SpriteAtlas() override;

    // Null (no error) when the atlas has no sprite of that name.
    Sprite* GetSprite(std::string_view name) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::vector<Ref<Sprite>>& sprites() const { return sprites_; }
    const std::string& textureName() const { return texture_; }

    // Builds an atlas from its JSON form; null with `error` set on a bad document.
    static std::unique_ptr<SpriteAtlas> FromJson(const nlohmann::json& doc, std::string_view name, std::string& error);

private:
    std::string texture_;
    std::vector<Ref<Sprite>> sprites_;
};

}  // namespace Kiva
