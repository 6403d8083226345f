#pragma once
// DataAsset: the base of settings assets with typed fields, stored as
//   {"type": "<registered name>", "fields": {"<field>": value, ...}}
// Register a subclass once with its file-settable fields:
//   DataAssetRegistry::Register<GameInfoDef>("GameInfoDef").Field("Version", &GameInfoDef::Version);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/FieldTraits.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace Kiva {

class DataAsset : public Object {
public:
    DataAsset() = default;
    const std::string& typeName() const { return typeName_; }

private:
    friend class DataAssetRegistry;
    std::string typeName_;
};

class DataAssetRegistry {
public:
    struct Class {
        std::string name;
        const Type* type = nullptr;
        std::function<std::unique_ptr<DataAsset>()> create;
        std::vector<std::pair<std::string, std::function<bool(DataAsset&, const nlohmann::json&, FieldReadContext&, std::string&)>>> fields;
        // One per registered field, in the same order: copies the field's value.
        std::vector<std::function<void(const DataAsset& from, DataAsset& to)>> copies;
    };

    template <class T>
    class Builder {
    public:
        explicit Builder(Class& c) : c_(c) {}
        template <class M>
        Builder& Field(std::string_view name, M T::*member) {
            c_.fields.emplace_back(std::string(name), [member](DataAsset& a, const nlohmann::json& v, FieldReadContext& ctx, std::string& e) {
                return FieldTraits<M>::Read(v, static_cast<T&>(a).*member, ctx, e);
            });
            c_.copies.emplace_back([member](const DataAsset& from, DataAsset& to) {
                const M& source = static_cast<const T&>(from).*member;
                M& target = static_cast<T&>(to).*member;
                // A field kind without its own copy is assigned.
                if constexpr (requires { FieldTraits<M>::Copy(source, target, CloneMap{}); })
                    FieldTraits<M>::Copy(source, target, CloneMap{});
                else
                    target = source;
            });
            return *this;
        }

    private:
        Class& c_;
    };

    template <class T>
    static Builder<T> Register(std::string_view name) {
        Class& c = Classes()[std::string(name)];
        c.name = std::string(name);
        c.type = &TypeOf<T>();
        c.create = [] { return std::unique_ptr<DataAsset>(new T()); };
        c.fields.clear();
        c.copies.clear();
        return Builder<T>(c);
    }

    // Builds an asset from its JSON form; null with `error` set on a bad document.
    static std::unique_ptr<DataAsset> Create(const nlohmann::json& doc, std::string_view assetName, std::string_view source, std::string& error);
    // A new asset of `original`'s registered class with every registered field
    // copied (references keep their targets); null when the class is not registered.
    static std::unique_ptr<DataAsset> Copy(const DataAsset& original);

private:
    static std::unordered_map<std::string, Class>& Classes();
};

}  // namespace Kiva
