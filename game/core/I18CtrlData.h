#pragma once
// The record I18Ctrl saves whole under its key, as a JSON object.

namespace Tavo::Game {

struct I18CtrlData {
    // A language index of I18Ctrl::GetNewLanguageCulture.
    int SelectedLanguage = 0;
};

}  // namespace Tavo::Game
