#pragma once
// LocalizationStringManager: the game's display texts. At start-up its
// loading routine fetches the string table "QPRXTable", finds the three
// locales the game offers and applies the language code saved under
// "LocalizationLanguage" (English when none is saved); from then on screens
// look texts up by key.
//
// Language codes: 10 English, 40 Simplified Chinese, 41 Traditional Chinese.
// Any other code selects the English locale but is kept as given, so
// GetLanguageName answers "cn" for it; the configuration tables copy their
// English columns only on "en".
//
// Failures are logged, never thrown: a failed table fetch logs "加载多语言失败"
// followed by the error, and every failed look-up logs "找不到key" followed
// directly by the key and gives the empty text.
//
// Ownership: a component singleton on the persistent "Boot" object, created by
// the start-up routine's first access; it lives for the whole run. Main
// thread only.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/locale/Localization.h"
#include "engine/scene/Routine.h"
#include "framework/base/MonoSingleton.h"

namespace Tavo::Game {

class LocalizationStringManager : public MonoSingleton<LocalizationStringManager> {
public:
    static constexpr std::string_view TableName = "QPRXTable";
    static constexpr std::string_view SaveKey = "LocalizationLanguage";

    static constexpr int LanguageEnglish = 10;
    static constexpr int LanguageChineseSimplified = 40;
    static constexpr int LanguageChineseTraditional = 41;

    static constexpr std::string_view LocaleNameChineseSimplified = "Chinese (Simplified) (zh-CN)";
    static constexpr std::string_view LocaleNameChineseTraditional = "Chinese (Traditional) (zh-hant)";
    static constexpr std::string_view LocaleNameEnglish = "English (en)";

    // (language code, locale name) in the order the game offers them.
    using LanguageList = std::vector<std::pair<int, std::string>>;

    void Startup() override;

    // Waits across frames for the table, then selects the saved language.
    // Always ends normally; a failed fetch is logged and leaves no table.
    Kiva::Routine LoadStrings();

    // Selects the locale of `type`, fetches the table for it, broadcasts
    // "CHANGELANGUAGE" and saves `type` under "LocalizationLanguage".
    void SetLanguage(int type);

    // The current table's text for `key`; "" with an error line on any failure.
    std::string GetLanguageByKey(std::string_view key) const;

    // "en" for the code 10, "cn" for every other code (0 before SetLanguage).
    std::string GetLanguageName() const;

    // The position of the current code in the language list, with the list;
    // empty when the current code is not in it.
    std::optional<std::pair<int, LanguageList>> GetLanguageList() const;

    int CurSystemLanguage() const { return curSystemLanguage; }
    const Kiva::StringTable& CurStringTable() const { return CurStringTable_; }
    const Kiva::Locale& ChineseSimplifiedLocale() const { return _zh_CNLocale; }
    const Kiva::Locale& ChineseTraditionalLocale() const { return _zh_hantLocale; }
    const Kiva::Locale& EnglishLocale() const { return _enLocale; }

private:
    void FindLocales();

    Kiva::Locale _zh_CNLocale;
    Kiva::Locale _zh_hantLocale;
    Kiva::Locale _enLocale;
    Kiva::StringTable CurStringTable_;
    LanguageList languageList{
        {LanguageChineseSimplified, std::string(LocaleNameChineseSimplified)},
        {LanguageChineseTraditional, std::string(LocaleNameChineseTraditional)},
        {LanguageEnglish, std::string(LocaleNameEnglish)},
    };
    int curSystemLanguage = 0;
};

}  // namespace Tavo::Game
