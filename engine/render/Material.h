#pragma once
// Material: a shader name, a render queue and named shader properties
// (floats, colours and textures). Renderers share materials through
// sharedMaterial; Renderer::material() gives a renderer its own copy.
//
// Ownership: Create and Clone hand out materials owned by the engine; they
// live until Object::Destroy (deferred) or DestroyNow. A material made
// with the constructors is owned by whoever made it. Keep Ref<Material>
// across frames.
//
// Render queue: -1 means "the shader's queue" (kDefaultRenderQueue when the
// shader is not registered); 0..5000 overrides it.
//
// Properties are keyed by Shader::PropertyId ids; the name overloads
// convert. A Get of a property the material lacks returns the kind's default
// (0, Color{} = opaque black, an empty texture name); test with Has* first.
// Main thread only.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Kiva {

class Shader;

class Material final : public Object {
public:
    static constexpr int kRenderQueueFromShader = -1;
    static constexpr int kDefaultRenderQueue = 2000;
    static constexpr int kMaxRenderQueue = 5000;
    static constexpr const char* kDefaultShader = "Sprites/Default";
    static constexpr const char* kColorProperty = "_Color";
    static constexpr const char* kMainTextureProperty = "_MainTex";

    explicit Material(std::string_view shaderName = kDefaultShader, std::string_view name = {});
    // Copies everything (name, shader, render queue, every property) into a
    // new object with its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    // An engine-owned material.
    static Material* Create(std::string_view shaderName = kDefaultShader, std::string_view name = {});
    // An engine-owned copy of `original` named "<name>(Clone)"; null (and an
    // error) for a missing original.
    static Material* Instantiate(const Material* original);
    Material* Clone() const { return Instantiate(this); }

    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string_view shaderName) { shaderName_ = std::string(shaderName); }
    // The registered shader of that name, or null.
    Shader* shader() const;

    // The effective queue (the shader's when not overridden).
    int renderQueue() const;
    // The stored value: -1 or an override.
    int rawRenderQueue() const { return renderQueue_; }
    // -1..5000; other values are refused with an error.
    void SetRenderQueue(int queue);

    bool HasProperty(int id) const { return HasFloat(id) || HasColor(id) || HasTexture(id); }
    bool HasProperty(std::string_view name) const;
    bool HasFloat(int id) const { return floats_.count(id) != 0; }
    bool HasFloat(std::string_view name) const;
    bool HasColor(int id) const { return colors_.count(id) != 0; }
    bool HasColor(std::string_view name) const;
    bool HasTexture(int id) const { return textures_.count(id) != 0; }
    bool HasTexture(std::string_view name) const;

    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(int id, float value) { floats_[id] = value; }
    void SetFloat(std::string_view name, float value);
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const;
    void SetColor(int id, Color value) { colors_[id] = value; }
    void SetColor(std::string_view name, Color value);
    // Textures are referred to by texture name.
    std::string GetTexture(int id) const;
    std::string GetTexture(std::string_view name) const;
    void SetTexture(int id, std::string textureName) { textures_[id] = std::move(textureName); }
    void SetTexture(std::string_view name, std::string textureName);

    // "_Color" and "_MainTex" shorthands.
    Color color() const;
    void SetColor(Color value);
    std::string mainTexture() const;
    void SetMainTexture(std::string textureName);

    // Texture offsets (in texture units, by texture property): scrolling
    // lines and images. (0, 0) when never set.
    Vector2 GetTextureOffset(std::string_view textureProperty) const;
    void SetTextureOffset(std::string_view textureProperty, Vector2 offset);
    Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTextureProperty); }
    void SetMainTextureOffset(Vector2 offset) { SetTextureOffset(kMainTextureProperty, offset); }

    // Replaces this material's properties with `other`'s (shader and queue stay).
    void CopyPropertiesFrom(const Material& other);

private:
    std::string shaderName_;
    int renderQueue_ = kRenderQueueFromShader;
    std::map<int, float> floats_;
    std::map<int, Color> colors_;
    std::map<int, std::string> textures_;
    std::map<int, Vector2> textureOffsets_;
};

}  // namespace Kiva
