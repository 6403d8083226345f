/*
 * Remembers which language index the player uses and turns device tags and indices into each
 * other's terms. Init finishes the base class set-up before Load fills Data, using the device
 * language as the default when nothing is stored. SwitchLanguage changes Data and writes it back
 * through Save. GetString stands apart from that path: it asks the localization system for the
 * table on each call and does not consult the index.
 */
#include "game/core/I18Ctrl.h"

#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/locale/Localization.h"
#include "engine/core/Log.h"
#include "engine/io/TypedPrefs.h"

namespace Tavo::Game {
namespace {

constexpr const char* kSelectedLanguageMember = "SelectedLanguage";

nlohmann::ordered_json ToJson(const I18CtrlData& data) {
    nlohmann::ordered_json j;
    j[kSelectedLanguageMember] = data.SelectedLanguage;
    return j;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, so a plain char holding a
    // non-ASCII byte must become unsigned first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

void I18Ctrl::Init() {
    Singleton<I18Ctrl>::Init();
    Load();
}

int I18Ctrl::LanguageIndexForSystemTag(std::string_view tag) {
    const std::string t = Lower(tag);
    // The hyphen stops longer codes from matching: "es" and "es-MX" give 1, while "est" falls
    // through to 0.
    auto language = [&](std::string_view code) { return t == code || StartsWith(t, std::string(code) + "-"); };
    if (language("es")) return 1;
    // Only Traditional Chinese is listed: "zh-Hant-HK" lowers to "zh-hant-hk" and gives 2, but
    // "zh-CN" matches nothing and gives 0.
    if (t == "zh-tw" || t == "zh-hk" || t == "zh-mo" || StartsWith(t, "zh-hant")) return 2;
    if (language("ar")) return 3;
    if (language("pt")) return 4;
    if (language("ja")) return 5;
    if (language("ko")) return 6;
    return 0;
}

void I18Ctrl::Load() {
    I18CtrlData fallback;
    fallback.SelectedLanguage = LanguageIndexForSystemTag(Kiva::Localization::SystemLanguageTag());
    const nlohmann::ordered_json stored = Kiva::TypedPrefs::GetObject(Key, ToJson(fallback));
    Data = I18CtrlData{};
    // A stored value that is no object, or lacks an integer member, leaves index 0, not the
    // device's language.
    auto it = stored.is_object() ? stored.find(kSelectedLanguageMember) : stored.end();
    if (it != stored.end() && it->is_number_integer()) Data.SelectedLanguage = it->get<int>();
}

void I18Ctrl::Save() const { Kiva::TypedPrefs::SetObject(Key, ToJson(Data)); }

void I18Ctrl::SwitchLanguage(int language) {
    if (language == Data.SelectedLanguage) return;
    Data.SelectedLanguage = language;
    Save();
}

std::string I18Ctrl::GetNewLanguageCulture(int languageIndex) {
    switch (languageIndex) {
        case 1: return "es-ES";
        case 2: return "zh-TW";
        case 3: return "ar";
        case 4: return "pt-BR";
        case 5: return "ja-JP";
        case 6: return "ko-KR";
        default: return "en";
    }
}

std::string I18Ctrl::GetString(std::string_view key) const {
    try {
        return Kiva::Localization::GetTable(TableName).GetLocalizedString(key);
    } catch (const std::exception& e) {
        Kiva::Log::Error(e.what());
        return {};
    }
}

}  // namespace Tavo::Game
