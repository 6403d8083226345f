/*
 * Turns colour text into four floats by one of two routes: text without a leading '#' is
 * lowercased and looked up in a table of packed values, while digits after '#' are decoded into
 * byte channels. Both routes divide the bytes by 255, and out is assigned only once the whole text
 * has been accepted.
 */
#include "engine/core/HtmlColor.h"

#include <array>
#include <cctype>
#include <string>

namespace Kiva {
namespace {

// rgba holds red in the top byte and alpha in the lowest, the order FromRgba unpacks. Names must
// be lower case because the lookup compares them with lowercased text.
struct Named {
    std::string_view name;
    unsigned rgba;
};

constexpr std::array<Named, 23> kNamed{{
    {"red", 0xFF0000FF},     {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},   {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF}, {"white", 0xFFFFFFFF},     {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF},
    {"gray", 0x808080FF},    {"black", 0x000000FF},     {"orange", 0xFFA500FF}, {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},  {"green", 0x008000FF},     {"olive", 0x808000FF},  {"navy", 0x000080FF},
    {"teal", 0x008080FF},    {"aqua", 0x00FFFFFF},      {"magenta", 0xFF00FFFF},
}};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color FromRgba(unsigned v) {
    return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}

}  // namespace

bool TryParseHtmlColor(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        std::string lower(text);
        // tolower is undefined for negative values other than EOF, so a possibly signed char goes
        // through unsigned char first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& n : kNamed) {
            if (n.name == lower) {
                out = FromRgba(n.rgba);
                return true;
            }
        }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    unsigned channels[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const std::size_t count = shortForm ? n : n / 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (shortForm) {
            const int h = Hex(digits[i]);
            if (h < 0) return false;
            // Multiplying by 17 doubles the digit (16 * h + h): 'A' gives 170, the same as "AA".
            channels[i] = static_cast<unsigned>(h * 17);
        } else {
            const int hi = Hex(digits[2 * i]), lo = Hex(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            channels[i] = static_cast<unsigned>(hi * 16 + lo);
        }
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
}

}  // namespace Kiva
