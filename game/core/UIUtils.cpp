/*
 * Turns loosely typed or textual input into values the screens can use, and acts on buttons,
 * windows and rectangles through the UI framework. Number conversions try the exact stored type
 * first, then go through text: TextOf renders the value, Trim strips it and a strict parse accepts
 * it only as a whole. Formatting runs the other way, from a magnitude test to two-decimal text
 * with a suffix or thousands commas. No state is kept here between calls.
 */
#include "game/core/UIUtils.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/RectTransform.h"
#include "framework/base/TransformExt.h"
#include "framework/ui/UIWindow.h"
#include "framework/ui/ZuQuib.h"
#include "game/core/Auralet.h"
#include "game/core/widgets/UIButton.h"

namespace Tavo::Game {

void UIUtils::SetButtonListener(UIButton* button, std::function<void()> action, const std::string& sound) {
    if (!button) return;
    // Clearing first makes a repeated call replace the earlier click action instead of stacking a
    // second one.
    button->RemoveAllListeners();
    button->AddListener(UIButton::Listener(button, [action = std::move(action), sound](UIButton*) {
        // Sound comes before the action, and a missing Auralet instance does not stop the action.
        // Both captures are held by value, so they outlive the caller's arguments.
        if (Auralet* a = Auralet::Instance()) a->PlaySound(sound);
        if (action) action();
    }));
}

Kiva::Color UIUtils::ConvertHexToColor(const std::string& hex) {
    std::size_t start = 0;
    while (start < hex.size() && hex[start] == '#') ++start;
    // "#FF8000" leaves "FF8000", which parses to 255, 128, 0 and becomes about (1, 0.502, 0, 1).
    const std::string digits = hex.substr(start);
    const auto byte = [&](std::size_t i, int& out) {
        auto res = std::from_chars(digits.data() + i, digits.data() + i + 2, out, 16);
        // The end check is needed because from_chars stops at the first bad character and still
        // reports success: "1G" would otherwise pass as 1.
        return res.ec == std::errc() && res.ptr == digits.data() + i + 2;
    };
    int r = 0, g = 0, b = 0;
    // The length test comes first so that the pointers formed in `byte` stay inside the string.
    if (digits.size() != 6 || !byte(0, r) || !byte(2, g) || !byte(4, b)) {
        Kiva::Log::Error("Hex must be 6 characters!");
        return {1, 0, 1, 1};
    }
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

void UIUtils::CloseAllViewAtLayer(const std::string& layer, const std::set<std::string>& ignore) {
    std::vector<Zu::Vantor::Quib::UIWindow*>* windows = Zu::Vantor::Quib::ZuQuib::GetPanelUIWindowList("*", nullptr, layer);
    if (!windows) return;
    // Walks a copy of the pointer list, so a close that changes the framework's own list cannot
    // disturb this loop. The windows themselves are not copied.
    const auto copy = *windows;
    for (auto* w : copy) {
        if (!w) continue;
        const std::string key = w->GetFixName();
        if (!ignore.count(key)) Zu::Vantor::Quib::ZuQuib::ClosePanelUIWindow(key, -1, std::nullopt);
    }
}

void UIUtils::CloseAllViewOnNormalLayerExceptMainPanel(const std::string& viewName) {
    CloseAllViewAtLayer("Normal", {"MainPanel", viewName});
}

void UIUtils::sizeAdaption(Kiva::RectTransform* transform, float adaption, ImageScaleSizeType modelType) {
    if (!transform) return;
    const Kiva::Vector2 size = transform->rect().size();
    const float w = size.x, h = size.y;
    ImageScaleSizeType mode = modelType;
    // Auto fits the longer side, and a square counts as Height. A 200 x 100 rectangle with
    // adaption 50 takes Width and becomes 50 x 25.
    if (mode == ImageScaleSizeType::Auto) mode = w > h ? ImageScaleSizeType::Width : ImageScaleSizeType::Height;
    if (mode == ImageScaleSizeType::Height)
        Zu::Vantor::TransformExt::SetRectSize(transform, {adaption / h * w, adaption});
    else if (mode == ImageScaleSizeType::Width)
        Zu::Vantor::TransformExt::SetRectSize(transform, {adaption, adaption / w * h});
}

namespace {

std::string TypeNameOf(const std::any& obj) {
    if (obj.type() == typeid(std::string) || obj.type() == typeid(const char*)) return "String";
    if (obj.type() == typeid(float)) return "Single";
    if (obj.type() == typeid(double)) return "Double";
    return Kiva::ShortTypeName(obj.type());
}

std::optional<std::string> TextOf(const std::any& obj) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches
    // exact types only. A short or a bool therefore reaches nullopt, and the callers throw.
    if (const auto* s = std::any_cast<std::string>(&obj)) return *s;
    if (const auto* c = std::any_cast<const char*>(&obj)) return std::string(*c);
    if (const auto* f = std::any_cast<float>(&obj)) {
        char buf[64];
        // Six significant digits, with trailing zeros dropped: 12.0f becomes "12", which ToInt
        // accepts, while 12.5f becomes "12.5", which it refuses.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return std::string(buf);
    }
    if (const auto* d = std::any_cast<double>(&obj)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return std::string(buf);
    }
    if (const auto* l = std::any_cast<long long>(&obj)) return std::to_string(*l);
    if (const auto* l = std::any_cast<long>(&obj)) return std::to_string(*l);
    return std::nullopt;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::optional<int> ObjectExtensions::ToInt(const std::any& obj) {
    if (!obj.has_value()) return std::nullopt;
    if (const auto* i = std::any_cast<int>(&obj)) return *i;
    if (auto text = TextOf(obj)) {
        std::string t = Trim(*text);
        // from_chars does not accept a leading plus, so " +42 " is trimmed to "+42" and then cut
        // to "42".
        if (!t.empty() && t[0] == '+') t.erase(0, 1);
        int v = 0;
        auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        // Empty text, overflow and leftovers such as the "abc" of "12abc" all fail here and end in
        // the throw.
        if (!t.empty() && res.ec == std::errc() && res.ptr == t.data() + t.size()) return v;
    }
    throw InvalidCastError("Cannot convert " + TypeNameOf(obj) + " to int.");
}

int ObjectExtensions::ToInt2(const std::any& obj) {
    if (!obj.has_value()) throw std::invalid_argument("ToInt2 obj == null");
    // Dereferencing is valid because ToInt returns nullopt only for an empty any, which is ruled
    // out above.
    return *ToInt(obj);
}

std::optional<float> ObjectExtensions::ToFloat(const std::any& obj) {
    if (!obj.has_value()) return std::nullopt;
    if (const auto* f = std::any_cast<float>(&obj)) return *f;
    // Integers beyond 24 bits may round: 16777217 becomes 16777216.
    if (const auto* i = std::any_cast<int>(&obj)) return static_cast<float>(*i);
    // A double also takes this route, so one beyond float's range fails the parse and throws.
    if (auto text = TextOf(obj)) {
        std::string t = Trim(*text);
        if (!t.empty() && t[0] == '+') t.erase(0, 1);
        float v = 0;
        auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        if (!t.empty() && res.ec == std::errc() && res.ptr == t.data() + t.size()) return v;
    }
    throw InvalidCastError("Cannot convert " + TypeNameOf(obj) + " to float.");
}

float ObjectExtensions::ToFloat2(const std::any& obj) {
    if (!obj.has_value()) throw std::invalid_argument("ToFloat2 obj == null");
    return *ToFloat(obj);
}

namespace {

// "0.##": at most two decimals, rounded half away from zero, trailing zeros dropped.
std::string TwoDecimals(double v) {
    const double r = std::round(v * 100.0) / 100.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point shields the zeros before it: "100.00" shrinks to "100." and then "100", while
    // "12.50" stops at "12.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 rounds to negative zero, which prints with its sign.
    if (s == "-0") s = "0";
    return s;
}

std::string Grouped(double v) {
    std::string s = TwoDecimals(v);
    const auto dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Adds a comma wherever a multiple of three characters remains: "12345" gets one at index
        // 2, giving "12,345". A minus sign would count as a digit, so v must not be negative.
        if (i && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return out + frac;
}

}  // namespace

std::string ObjectExtensions::ToFormattedString(double number) {
    if (number >= 1'000'000'000.0) return TwoDecimals(number / 1'000'000'000.0) + "B";
    if (number >= 1'000'000.0) return TwoDecimals(number / 1'000'000.0) + "M";
    // The unit is chosen before rounding, so 999999.999 gives "1,000,000" and not "1M". Negative
    // numbers fail every threshold and end as plain text.
    if (number >= 1000.0) return Grouped(number);
    return TwoDecimals(number);
}

bool FuncUtil::Probability(float value) {
    // Decided before the draw, since `<=` would let a draw of 0 succeed at a zero chance.
    if (value == 0.0f) return false;
    if (value > 100.0f) return true;
    return Kiva::Random::Value() <= value / 100.0f;
}

}  // namespace Tavo::Game
