/*
 * Stores property values in one map per kind, keyed by integer ids, and looks the shader up by
 * name whenever it is asked for. Name overloads turn the name into an id and forward to the id
 * versions, so both routes reach the same entry. Create and Instantiate hand new materials to
 * RenderAssetStore, while a directly constructed one stays with its maker.
 */
#include "engine/render/Material.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "internal/RenderAssetStore.h"
#include "engine/render/Shader.h"

namespace Kiva {
namespace {
int Id(std::string_view name) { return Shader::PropertyId(name); }
}  // namespace

Material::Material(std::string_view shaderName, std::string_view name)
    : Object(name.empty() ? shaderName : name), shaderName_(shaderName) {}

// The base is built from the name alone, not copied from other, which gives the copy its own
// identity. A new data member must be added to this list by hand, or copies silently start with
// its default.
Material::Material(const Material& other)
    : Object(other.Name()),
      shaderName_(other.shaderName_),
      renderQueue_(other.renderQueue_),
      floats_(other.floats_),
      colors_(other.colors_),
      textures_(other.textures_),
      textureOffsets_(other.textureOffsets_) {}

Material* Material::Create(std::string_view shaderName, std::string_view name) {
    return RenderAssetStore<Material>::Adopt(std::make_unique<Material>(shaderName, name));
}

Material* Material::Instantiate(const Material* original) {
    if (IsMissing(original)) {
        Log::Error("Material.Instantiate: the material to copy is missing");
        return nullptr;
    }
    auto copy = std::make_unique<Material>(*original);
    // The copy constructor keeps the plain name, so the suffix is added here; cloning a clone
    // appends it a second time.
    copy->SetName(original->Name() + "(Clone)");
    return RenderAssetStore<Material>::Adopt(std::move(copy));
}

Shader* Material::shader() const { return Shader::Find(shaderName_); }

// With 3000 stored the result is 3000 whatever the shader says; with -1 stored the shader's queue
// applies, or 2000 if no shader is found.
int Material::renderQueue() const {
    if (renderQueue_ != kRenderQueueFromShader) return renderQueue_;
    const Shader* s = shader();
    return s ? s->renderQueue() : kDefaultRenderQueue;
}

void Material::SetRenderQueue(int queue) {
    if (queue < kRenderQueueFromShader || queue > kMaxRenderQueue) {
        Log::Error("Material.SetRenderQueue: queue " + std::to_string(queue) + " is outside -1..5000", this);
        return;
    }
    renderQueue_ = queue;
}

bool Material::HasProperty(std::string_view name) const { return HasProperty(Id(name)); }
bool Material::HasFloat(std::string_view name) const { return HasFloat(Id(name)); }
bool Material::HasColor(std::string_view name) const { return HasColor(Id(name)); }
bool Material::HasTexture(std::string_view name) const { return HasTexture(Id(name)); }

// Looks up with find rather than operator[], so reading an absent property does not create it and
// HasFloat stays false.
float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}
float Material::GetFloat(std::string_view name) const { return GetFloat(Id(name)); }
void Material::SetFloat(std::string_view name, float value) { SetFloat(Id(name), value); }

Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color{} : it->second;
}
Color Material::GetColor(std::string_view name) const { return GetColor(Id(name)); }
void Material::SetColor(std::string_view name, Color value) { SetColor(Id(name), value); }

std::string Material::GetTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? std::string() : it->second;
}
std::string Material::GetTexture(std::string_view name) const { return GetTexture(Id(name)); }
void Material::SetTexture(std::string_view name, std::string textureName) { SetTexture(Id(name), std::move(textureName)); }

Color Material::color() const { return GetColor(kColorProperty); }
void Material::SetColor(Color value) { SetColor(kColorProperty, value); }
std::string Material::mainTexture() const { return GetTexture(kMainTextureProperty); }
void Material::SetMainTexture(std::string textureName) { SetTexture(kMainTextureProperty, std::move(textureName)); }

// Whole maps are replaced, so a property that other lacks disappears here instead of keeping its
// old value.
void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    floats_ = other.floats_;
    colors_ = other.colors_;
    textures_ = other.textures_;
    textureOffsets_ = other.textureOffsets_;
}

Vector2 Material::GetTextureOffset(std::string_view textureProperty) const {
    auto it = textureOffsets_.find(Shader::PropertyId(textureProperty));
    return it == textureOffsets_.end() ? Vector2(0.0f) : it->second;
}

// Offsets have a map of their own, so setting one does not make HasTexture true.
void Material::SetTextureOffset(std::string_view textureProperty, Vector2 offset) {
    textureOffsets_[Shader::PropertyId(textureProperty)] = offset;
}

}  // namespace Kiva
