#pragma once
// UIViewConfig: one row of a view-configuration table — where the view asset
// of an asset key lives, which layer and window pool it opens in, and how
// many of its views to cache. IViewConfigTable: what the window manager asks
// of such a table.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/FieldTraits.h"

namespace Zu::Vantor::Quib {

struct UIViewConfig {
    static constexpr int kDefaultAssetMaxCache = 2;

    std::string AssetKey;
    std::string AssetPath;
    std::string LayerName;
    std::string WindowTemplate;
    int AssetMaxCache = kDefaultAssetMaxCache;

    // Present, and neither AssetKey nor AssetPath empty or white space.
    static bool IsConfigValid(const UIViewConfig* config);
};

class IViewConfigTable {
public:
    virtual ~IViewConfigTable() = default;
    virtual std::string TranslateToAssetPath(const std::string& assetKey) = 0;
    // The row of the key, or null.
    virtual UIViewConfig* GetUIViewConfig(const std::string& assetKey) = 0;

protected:
    IViewConfigTable() = default;
    IViewConfigTable(const IViewConfigTable&) = default;
    IViewConfigTable& operator=(const IViewConfigTable&) = default;
};

}  // namespace Zu::Vantor::Quib

// A row in a settings file: {"AssetKey": .., "AssetPath": .., "LayerName": ..,
// "WindowTemplate": .., "AssetMaxCache": n}; members may be left out; null is
// a missing row.
template <>
struct Kiva::FieldTraits<std::unique_ptr<Zu::Vantor::Quib::UIViewConfig>> {
    static constexpr const char* kKind = "view configuration row";
    static bool Read(const nlohmann::json& v, std::unique_ptr<Zu::Vantor::Quib::UIViewConfig>& out, FieldReadContext&,
                     std::string& err);
    static void Copy(const std::unique_ptr<Zu::Vantor::Quib::UIViewConfig>& s, std::unique_ptr<Zu::Vantor::Quib::UIViewConfig>& d,
                     const CloneMap&) {
        d = s ? std::make_unique<Zu::Vantor::Quib::UIViewConfig>(*s) : nullptr;
    }
};
