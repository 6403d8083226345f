// Plain copies of assets that are not scene objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetCopy.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "tests/common/EngineFixture.h"
#include "tests/common/LogCapture.h"

using namespace Kiva;
using Tavo::Testing::EngineFixture;
using Tavo::Testing::LogCapture;

namespace {

// Data asset with a number, a list and a reference, so that each kind of registered field is
// copied once, next to one member that is not registered.
class CopiedSettings : public DataAsset {
public:
    int level = 0;
    std::vector<std::string> names;
    Ref<Material> look;
    int runtimeOnly = 0;  // not registered: not copied
};

// Derives directly from Object and is none of the kinds that can be copied. The name given here is
// the one expected in the error.
class OddAsset : public Object {
public:
    OddAsset() : Object("odd") {}
};

// Registers CopiedSettings for each test. Creating the asset from JSON and copying it both go by
// this field list.
class AssetCopyTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DataAssetRegistry::Register<CopiedSettings>("CopiedSettings")
            .Field("level", &CopiedSettings::level)
            .Field("names", &CopiedSettings::names)
            .Field("look", &CopiedSettings::look);
    }
};

}  // namespace

TEST_F(AssetCopyTest, EveryCopyableKindGetsAnIndependentCopy) {
    Material* material = Material::Create("Sprites/Default", "Glow");
    // A value set after creation must be in the copy as well, so the copy is made from the
    // material's present state and not from its shader's defaults.
    material->SetFloat("_Glow", 2.5f);
    auto* copiedMaterial = dynamic_cast<Material*>(InstantiateAsset(material));
    ASSERT_NE(copiedMaterial, nullptr);
    EXPECT_NE(copiedMaterial, material);
    EXPECT_EQ(copiedMaterial->Name(), "Glow(Clone)");
    EXPECT_FLOAT_EQ(copiedMaterial->GetFloat("_Glow"), 2.5f);

    Sprite* sprite = Sprite::Create("coin", Rect{0, 0, 16, 16}, Vector2(0.5f, 0.5f), 32.0f, "Atlas");
    auto* copiedSprite = dynamic_cast<Sprite*>(InstantiateAsset(sprite));
    ASSERT_NE(copiedSprite, nullptr);
    EXPECT_NE(copiedSprite, sprite);
    EXPECT_EQ(copiedSprite->textureName(), "Atlas") << "the texture is referenced";
    EXPECT_EQ(copiedSprite->pixelSize(), sprite->pixelSize());

    // The text has a zero byte in the middle: 5 + 1 + 4 = 10 bytes. The explicit length keeps the
    // part after it, and a copy made as a C string would stop at "bytes".
    TextAsset text("notes", std::string("bytes\0here", 10));
    auto* copiedText = dynamic_cast<TextAsset*>(InstantiateAsset(&text));
    ASSERT_NE(copiedText, nullptr);
    EXPECT_EQ(copiedText->bytes(), text.bytes());
    EXPECT_EQ(copiedText->Name(), "notes(Clone)");

    std::string error;
    auto settings = DataAssetRegistry::Create(nlohmann::json::parse(R"({"type": "CopiedSettings", "fields": {"level": 3, "names": ["a", "b"]}})"),
                                              "Settings", "settings.asset", error);
    ASSERT_NE(settings, nullptr) << error;
    // The reference is set in code because the JSON above has none. The copy should point at the
    // same material, not at a clone of it.
    static_cast<CopiedSettings&>(*settings).look = material;
    static_cast<CopiedSettings&>(*settings).runtimeOnly = 9;
    auto* copiedSettings = dynamic_cast<CopiedSettings*>(InstantiateAsset(settings.get()));
    ASSERT_NE(copiedSettings, nullptr);
    EXPECT_EQ(copiedSettings->typeName(), "CopiedSettings");
    EXPECT_EQ(copiedSettings->level, 3);
    EXPECT_EQ(copiedSettings->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(copiedSettings->look.Get(), material) << "references keep their targets";
    // The source holds 9, so the 0 shows that the copy starts as a new object and receives the
    // registered fields alone.
    EXPECT_EQ(copiedSettings->runtimeOnly, 0);

    // Copies are engine-owned: destroying them leaves the originals.
    for (Object* copy : {static_cast<Object*>(copiedMaterial), static_cast<Object*>(copiedSprite), static_cast<Object*>(copiedText),
                         static_cast<Object*>(copiedSettings)})
        Object::DestroyNow(copy);
    // The copied settings and the source both refer to this material, so destroying the copy must
    // not take it along.
    EXPECT_FALSE(material->IsDestroyed());
    EXPECT_FALSE(sprite->IsDestroyed());
}

TEST_F(AssetCopyTest, OtherKindsAreRefusedNamingTheirType) {
    OddAsset odd;
    LogCapture log;
    EXPECT_EQ(InstantiateAsset(&odd), nullptr);
    // Null is refused in the same way: a null result and an error, which makes the second of the
    // two counted below.
    EXPECT_EQ(InstantiateAsset(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "'odd' of type OddAsset cannot be copied")) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}
