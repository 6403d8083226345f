/*
 * Finds view-configuration rows by asset key and turns keys into asset paths. Look-ups go through
 * IndexOfUIViewConfig, which fills a map from key to row position on demand; adding and removing
 * rows adjust that map in place, so it must stay in step with the vector. The reader at the end
 * builds one row from JSON.
 */
#include "framework/ui/DefaultUIViewConfigTable.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "framework/base/StringExt.h"

namespace Zu::Vantor::Quib {

// The null test must come first because the others read the row. InitIndexer leaves rows that fail
// out of the map, so look-ups do not find them; AddUIViewConfig does not make this check.
bool UIViewConfig::IsConfigValid(const UIViewConfig* config) {
    return config && StringExt::WhiteSpaceAsNull(config->AssetKey) && StringExt::WhiteSpaceAsNull(config->AssetPath);
}

void DefaultUIViewConfigTable::RegisterAsset() {
    Kiva::DataAssetRegistry::Register<DefaultUIViewConfigTable>("DefaultUIViewConfigTable")
        .Field("m_RootFolder", &DefaultUIViewConfigTable::m_RootFolder)
        .Field("m_PathSuffix", &DefaultUIViewConfigTable::m_PathSuffix)
        .Field("m_UIViewConfigs", &DefaultUIViewConfigTable::m_UIViewConfigs);
}

// Rows from the last to the first, so that of rows sharing a key the last
// one is indexed and every earlier one reported.
void DefaultUIViewConfigTable::InitIndexer() {
    if (_keyToIndex)
        _keyToIndex->clear();
    else
        _keyToIndex = std::make_unique<std::unordered_map<std::string, int>>(m_UIViewConfigs.capacity());
    // emplace keeps an entry that is already there, which is why the walk runs backwards: for keys
    // A, B, A it stores 2 for A and reports row 0.
    for (int i = static_cast<int>(m_UIViewConfigs.size()) - 1; i >= 0; --i) {
        const UIViewConfig* row = m_UIViewConfigs[static_cast<std::size_t>(i)].get();
        if (!UIViewConfig::IsConfigValid(row)) {
            Kiva::Log::Error(Kiva::FormatIndexed("UIViewConfig Container:{0} has Invalid config at Index:{1}.", Name(), i), this);
            continue;
        }
        if (!_keyToIndex->emplace(row->AssetKey, i).second)
            Kiva::Log::Error(Kiva::FormatIndexed("UIViewConfig Container:{0} has Duplicate AssetKey config at Index:{1}.", Name(), i),
                             this);
    }
}

int DefaultUIViewConfigTable::IndexOfUIViewConfig(const std::string& assetKey) {
    if (assetKey.empty()) return -1;
    // A table without a valid row keeps an empty map, so it is scanned, and its bad rows reported,
    // at each look-up.
    if (!_keyToIndex || _keyToIndex->empty()) InitIndexer();
    auto it = _keyToIndex->find(assetKey);
    if (it == _keyToIndex->end()) return -1;
    const int index = it->second;
    // Catches a position left beyond the end when the public vector was shortened directly; only
    // that entry is dropped.
    if (index < 0 || index >= static_cast<int>(m_UIViewConfigs.size())) {
        Kiva::Log::Error(Kiva::FormatIndexed("UIViewConfig Container:{0} has Invalid Cache for Key:{1}.", Name(), assetKey), this);
        _keyToIndex->erase(it);
        return -1;
    }
    return index;
}

// The table keeps ownership. Growth of the vector does not move the row itself, so the pointer
// holds until the row is removed or replaced.
UIViewConfig* DefaultUIViewConfigTable::GetUIViewConfig(const std::string& assetKey) {
    const int i = IndexOfUIViewConfig(assetKey);
    return i < 0 ? nullptr : m_UIViewConfigs[static_cast<std::size_t>(i)].get();
}

bool DefaultUIViewConfigTable::AddUIViewConfig(const std::string& assetKey, std::unique_ptr<UIViewConfig> config) {
    // For a non-empty key this look-up also builds the index before the new row is appended.
    if (GetUIViewConfig(assetKey)) return false;
    const int position = static_cast<int>(m_UIViewConfigs.size());
    // Copied before config is moved from. The row's own key is the one indexed; the argument
    // serves only for a null row.
    const std::string key = config ? config->AssetKey : assetKey;
    m_UIViewConfigs.push_back(std::move(config));
    // An empty assetKey returns from the look-up before the map is built, so it can still be null
    // here.
    if (!_keyToIndex) _keyToIndex = std::make_unique<std::unordered_map<std::string, int>>();
    (*_keyToIndex)[key] = position;
    return true;
}

bool DefaultUIViewConfigTable::RemoveUIViewConfig(const std::string& assetKey) {
    const int i = IndexOfUIViewConfig(assetKey);
    if (i < 0) return false;
    m_UIViewConfigs.erase(m_UIViewConfigs.begin() + i);
    _keyToIndex->erase(assetKey);
    // Rows behind the erased one moved down by one: after removing position 1 of four, 2 and 3
    // become 1 and 2.
    for (auto& [key, index] : *_keyToIndex)
        if (index > i) --index;
    return true;
}

std::string DefaultUIViewConfigTable::TranslateToAssetPath(const std::string& assetKey) {
    std::string text = assetKey;
    // A key without a row is no error; the key itself then serves as the path.
    if (const UIViewConfig* row = GetUIViewConfig(assetKey); row && !row->AssetPath.empty()) text = row->AssetPath;
    // With root "UI/Prefab" and suffix ".x", "MainPanel" gives "UI/Prefab/MainPanel.x"; a text
    // already ending in ".x" is not extended.
    if (!m_PathSuffix.empty() && !text.ends_with(m_PathSuffix)) text += m_PathSuffix;
    if (!m_RootFolder.empty()) return Kiva::FormatIndexed("{0}/{1}", m_RootFolder, text);
    return text;
}

}  // namespace Zu::Vantor::Quib

namespace Kiva {

bool FieldTraits<std::unique_ptr<Zu::Vantor::Quib::UIViewConfig>>::Read(const nlohmann::json& v,
                                                                      std::unique_ptr<Zu::Vantor::Quib::UIViewConfig>& out,
                                                                      FieldReadContext& ctx, std::string& err) {
    // A null entry becomes a null row and keeps its place in the list; InitIndexer later reports
    // it as invalid.
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_object()) return false;
    auto row = std::make_unique<Zu::Vantor::Quib::UIViewConfig>();
    auto text = [&](const char* name, std::string& field) {
        auto it = v.find(name);
        // An absent or null member counts as success and leaves the field at its default.
        if (it == v.end() || it->is_null()) return true;
        if (!FieldTraits<std::string>::Read(*it, field, ctx, err)) {
            err = std::string("view configuration member ") + name + " must be text";
            return false;
        }
        return true;
    };
    if (!text("AssetKey", row->AssetKey) || !text("AssetPath", row->AssetPath) || !text("LayerName", row->LayerName) ||
        !text("WindowTemplate", row->WindowTemplate))
        return false;
    if (auto it = v.find("AssetMaxCache"); it != v.end() && !it->is_null()) {
        // Tested first because get<int> would silently cut a fraction such as 2.5 down to 2.
        if (!it->is_number_integer()) {
            err = "view configuration member AssetMaxCache must be an integer";
            return false;
        }
        row->AssetMaxCache = it->get<int>();
    }
    // Assigned only after all members were read, so a failure leaves the caller's row unchanged.
    out = std::move(row);
    return true;
}

}  // namespace Kiva
