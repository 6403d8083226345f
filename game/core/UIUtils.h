#pragma once
// Shared helpers of the screens: button wiring (a click sound, then the
// action), hex colour texts, closing a layer's windows, aspect-keeping sizes;
// loosely typed number conversions and the compact number texts; a percent
// chance and an in-place shuffle.
#include <any>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

class UIButton;
namespace Kiva {
class RectTransform;
}

namespace Tavo::Game {

enum class ImageScaleSizeType { Auto = 1, Width = 2, Height = 3 };

struct UIUtils {
    // Empties all of the button's listener lists and adds one click listener
    // that plays `sound` through Auralet and then runs `action` (when given).
    static void SetButtonListener(UIButton* button, std::function<void()> action, const std::string& sound = "点击");
    // Six hex digits after any leading "#"s → opaque colour; anything else
    // logs "Hex must be 6 characters!" and gives magenta.
    static Kiva::Color ConvertHexToColor(const std::string& hex);
    static void CloseAllViewAtLayer(const std::string& layer, const std::set<std::string>& ignore);
    static void CloseAllViewOnNormalLayerExceptMainPanel(const std::string& viewName = "");
    static void sizeAdaption(Kiva::RectTransform* transform, float adaption, ImageScaleSizeType modelType);
};

struct ObjectExtensions {
    // An int, a float or text; anything else that is not a whole number
    // throws std::bad_cast-style errors naming the type ("Cannot convert {0} to int.").
    static std::optional<int> ToInt(const std::any& obj);
    static int ToInt2(const std::any& obj);
    static std::optional<float> ToFloat(const std::any& obj);
    static float ToFloat2(const std::any& obj);
    // ≥1e9 "{0:0.##}B", ≥1e6 "{0:0.##}M", ≥1000 "#,##0.##", else "0.##".
    static std::string ToFormattedString(double number);
    static std::string ToFormattedString(int number) { return ToFormattedString(static_cast<double>(number)); }
    static std::string ToFormattedString(float number) { return ToFormattedString(static_cast<double>(number)); }
};

class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FuncUtil {
    static bool Probability(float value);
    template <class T>
    static std::vector<T>& RandomSort(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            const int j = Kiva::Random::Range(0, i + 1);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
        return list;
    }
};

struct ListExtensions {
    template <class T>
    static std::vector<T>* RandomSort(std::vector<T>* list) {
        if (!list) throw std::invalid_argument("list");
        FuncUtil::RandomSort(*list);
        return list;
    }
};

}  // namespace Tavo::Game
