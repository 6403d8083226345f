// Numbered-placeholder formatting: any pattern with arguments of every kind
// (the pattern and the values come from the input). A pattern without braces
// comes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Format.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::Fuzz::SetUpProcess();
    Tavo::Fuzz::InputReader in(data, size);
    const auto i = static_cast<std::int64_t>(in.U64());
    const std::uint64_t u = in.U64();
    const std::uint64_t bits = in.U64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    const float f = static_cast<float>(i % 100000) / 7.0f;
    const std::string text(in.ShortText(64));
    const bool b = (u & 1) != 0;
    const std::string_view pattern = in.Rest();

    (void)Kiva::FormatIndexed(pattern);
    (void)Kiva::FormatIndexed(pattern, i);
    (void)Kiva::FormatIndexed(pattern, i, u, d, f, b, text, static_cast<int>(i), static_cast<unsigned char>(u));
    if (pattern.find_first_of("{}") == std::string_view::npos && Kiva::FormatIndexed(pattern, i, text) != pattern) std::abort();
    return 0;
}
