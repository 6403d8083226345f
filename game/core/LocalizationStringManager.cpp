/*
 * Supplies display texts by key from the string table of the selected locale. LoadStrings waits
 * for the table, collects the offered locales and passes the saved code to SetLanguage, which is
 * also the path for later changes. Look-ups read the table held in CurStringTable_, so a language
 * change takes effect by replacing that member.
 */
#include "game/core/LocalizationStringManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"
#include "game/core/MessageName.h"
#include "game/core/Messenger.h"

namespace Tavo::Game {

void LocalizationStringManager::Startup() { MonoSingleton<LocalizationStringManager>::Startup(); }

Kiva::Routine LocalizationStringManager::LoadStrings() {
    std::shared_ptr<Kiva::StringTableOperation> op = Kiva::Localization::GetTableAsync(TableName);
    co_await op;
    if (op->Status() == Kiva::LocalizationStatus::Succeeded) {
        CurStringTable_ = op->Result();
        // Must run before SetLanguage, which selects one of the locale members filled here.
        FindLocales();
        SetLanguage(Kiva::TypedPrefs::GetInt(SaveKey, LanguageEnglish));
    } else {
        Kiva::Log::Error("加载多语言失败" + op->Error());
    }
}

void LocalizationStringManager::FindLocales() {
    // Names are compared exactly; a locale that is not found leaves its member
    // default-constructed.
    for (const Kiva::Locale& locale : Kiva::Localization::AvailableLocales()) {
        if (locale.name == LocaleNameChineseSimplified)
            _zh_CNLocale = locale;
        else if (locale.name == LocaleNameChineseTraditional)
            _zh_hantLocale = locale;
        else if (locale.name == LocaleNameEnglish)
            _enLocale = locale;
    }
}

void LocalizationStringManager::SetLanguage(int type) {
    // English is the starting choice, so a code such as 7 selects it while curSystemLanguage still
    // becomes 7.
    const Kiva::Locale* locale = &_enLocale;
    if (type == LanguageChineseTraditional)
        locale = &_zh_hantLocale;
    else if (type == LanguageChineseSimplified)
        locale = &_zh_CNLocale;
    curSystemLanguage = type;
    Kiva::Localization::SelectLocale(*locale);
    // Fetched after the locale is selected and before the broadcast, so listeners that refresh
    // their texts during CHANGELANGUAGE already read the new table.
    CurStringTable_ = Kiva::Localization::GetTable(TableName);
    Messenger::Broadcast<>(MessageName::CHANGELANGUAGE);
    Kiva::TypedPrefs::SetInt(SaveKey, type);
}

std::string LocalizationStringManager::GetLanguageByKey(std::string_view key) const {
    try {
        return CurStringTable_.GetLocalizedString(key);
    } catch (...) {
        Kiva::Log::Error("找不到key" + std::string(key));
        return {};
    }
}

std::string LocalizationStringManager::GetLanguageName() const {
    return curSystemLanguage == LanguageEnglish ? "en" : "cn";
}

std::optional<std::pair<int, LocalizationStringManager::LanguageList>> LocalizationStringManager::GetLanguageList() const {
    for (std::size_t i = 0; i < languageList.size(); ++i) {
        // The position follows the list's order, not the code's value: 40 gives 0, 41 gives 1 and
        // 10 gives 2.
        if (languageList[i].first == curSystemLanguage) return std::pair{static_cast<int>(i), languageList};
    }
    return std::nullopt;
}

}  // namespace Tavo::Game
