#pragma once
// I18Ctrl: a second language controller kept beside LocalizationStringManager.
// Nothing in the game creates it. It remembers a language index (not a
// language code) under "I18Ctrl" and reads texts from the string table
// "UITable".
//
// Language indices: 1 Spanish, 2 Traditional Chinese, 3 Arabic, 4 Portuguese,
// 5 Japanese, 6 Korean, anything else English.
//
// Ownership: a plain singleton, created on first access and never released.
// Main thread only.
#include <string>
#include <string_view>

#include "framework/base/Singleton.h"
#include "game/core/I18CtrlData.h"

namespace Tavo::Game {

class I18Ctrl : public Singleton<I18Ctrl> {
public:
    static constexpr std::string_view Key = "I18Ctrl";
    static constexpr std::string_view TableName = "UITable";

    I18CtrlData Data;

    // Loads the saved record.
    void Init() override;
    void Dispose() override {}

    // Stores and saves `language` when it differs from the current index.
    void SwitchLanguage(int language);
    int GetLanguage() const { return Data.SelectedLanguage; }
    // The culture name of a language index ("es-ES", ..., "en").
    static std::string GetNewLanguageCulture(int languageIndex);
    // The text of `key` in "UITable" for the selected locale; "" with an
    // error line when it cannot be found.
    std::string GetString(std::string_view key) const;
    void Clear() {}

    // The index that matches a device language tag ("es-ES" -> 1, "zh-TW" -> 2, ...).
    static int LanguageIndexForSystemTag(std::string_view tag);

private:
    void Load();
    void Save() const;
};

}  // namespace Tavo::Game
