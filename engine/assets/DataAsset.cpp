/*
 * Builds data assets from JSON and duplicates them, driven by the class table that Register fills.
 * Create finds the class by the document's "type" and hands each member of "fields" to the reader
 * registered for it; Copy finds the class by the original's stored type name and runs its field
 * copiers. Both need the class to be registered first.
 */
#include "engine/assets/DataAsset.h"

namespace Kiva {

std::unordered_map<std::string, DataAssetRegistry::Class>& DataAssetRegistry::Classes() {
    // Built on first use, so Register may run from another file's static initialiser.
    static std::unordered_map<std::string, Class> classes;
    return classes;
}

std::unique_ptr<DataAsset> DataAssetRegistry::Create(const nlohmann::json& doc, std::string_view assetName, std::string_view source,
                                                     std::string& error) {
    const std::string src(source);
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        error = src + ": a data asset needs a \"type\" text";
        return nullptr;
    }
    const std::string type = doc["type"].get<std::string>();
    auto it = Classes().find(type);
    if (it == Classes().end()) {
        error = src + ": unknown data asset type '" + type + "'";
        return nullptr;
    }
    const Class& cls = it->second;
    std::unique_ptr<DataAsset> asset = cls.create();
    asset->typeName_ = type;
    asset->SetName(assetName);
    FieldReadContext ctx;
    ctx.file = src;
    // "fields" may be absent, and a field left out keeps the value its constructor gave it.
    if (auto f = doc.find("fields"); f != doc.end()) {
        if (!f->is_object()) {
            error = src + ": \"fields\" must be an object";
            return nullptr;
        }
        for (auto m = f->begin(); m != f->end(); ++m) {
            const auto* field = [&]() -> const decltype(cls.fields)::value_type* {
                for (const auto& fi : cls.fields)
                    if (fi.first == m.key()) return &fi;
                return nullptr;
            }();
            // One unknown name refuses the whole document, so a misspelt field is reported instead
            // of silently keeping its default.
            if (!field) {
                error = src + ": " + type + " has no field '" + m.key() + "'";
                return nullptr;
            }
            std::string e;
            if (!field->second(*asset, m.value(), ctx, e)) {
                error = src + ": field '" + type + "." + m.key() + "' has a value of the wrong kind" + (e.empty() ? "" : ": " + e);
                return nullptr;
            }
        }
    }
    return asset;
}

std::unique_ptr<DataAsset> DataAssetRegistry::Copy(const DataAsset& original) {
    // An asset constructed directly has an empty typeName_, so this look-up fails for it even when
    // its class is registered.
    auto it = Classes().find(original.typeName_);
    if (it == Classes().end() || !it->second.create) return nullptr;
    const Class& cls = it->second;
    std::unique_ptr<DataAsset> copy = cls.create();
    copy->typeName_ = original.typeName_;
    copy->SetName(original.Name());
    for (const auto& field : cls.copies) field(original, *copy);
    return copy;
}

}  // namespace Kiva
