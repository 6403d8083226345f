#pragma once
// Private to the SDL backends: reading code points out of UTF-8 text.
#include <string_view>

namespace Kiva::Utf8 {

// The code point at `i` and its length in bytes (at least 1). A bad
// sequence reads as U+FFFD, one byte long, so walks always advance.
inline char32_t Decode(std::string_view s, int i, int& length) {
    const auto b = [&](int k) { return static_cast<unsigned char>(s[static_cast<std::size_t>(k)]); };
    const int n = static_cast<int>(s.size());
    const unsigned char c = b(i);
    length = 1;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0xFFFD;
    if (i + extra > n - 1) return 0xFFFD;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
    }
    length = extra + 1;
    return cp;
}

// Characters drawn full-width (CJK ideographs and punctuation, kana, hangul,
// full-width forms): text may break between any two of them.
inline bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace Kiva::Utf8
