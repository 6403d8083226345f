#pragma once
// DefaultUIViewConfigTable: a settings asset of view-configuration rows,
//   {"type": "DefaultUIViewConfigTable", "fields": {"m_RootFolder": "UI/Prefab",
//    "m_PathSuffix": "", "m_UIViewConfigs": [{"AssetKey": "MainPanel", ...}]}}
// Looks rows up by asset key through an index built on the first look-up
// (and rebuilt whenever it is empty); of rows sharing a key the last wins and
// every earlier one is reported. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "framework/ui/UIViewConfig.h"

namespace Zu::Vantor::Quib {

class DefaultUIViewConfigTable : public Kiva::DataAsset, public IViewConfigTable {
public:
    static void RegisterAsset();

    std::string TranslateToAssetPath(const std::string& assetKey) override;
    UIViewConfig* GetUIViewConfig(const std::string& assetKey) override;
    // False when the key has a row already; otherwise appended and indexed.
    bool AddUIViewConfig(const std::string& assetKey, std::unique_ptr<UIViewConfig> config);
    bool RemoveUIViewConfig(const std::string& assetKey);

    std::string m_RootFolder;
    std::string m_PathSuffix;
    std::vector<std::unique_ptr<UIViewConfig>> m_UIViewConfigs;

private:
    void InitIndexer();
    int IndexOfUIViewConfig(const std::string& assetKey);

    std::unique_ptr<std::unordered_map<std::string, int>> _keyToIndex;
};

}  // namespace Zu::Vantor::Quib
