/*
 * Turns std::type_info into readable names: the full name comes from the C++ ABI demangler, and
 * the short name is cut from that by one left-to-right pass that drops namespace qualifiers.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kiva {

std::string FullTypeName(const std::type_info& info) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. On failure the raw
    // mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}

std::string ShortTypeName(const std::type_info& info) {
    // Drop every namespace qualifier, also inside template arguments:
    // "Zu::Vantor::Pool<Tavo::Game::Unit>" -> "Pool<Unit>".
    std::string full = FullTypeName(info);
    // "(anonymous namespace)::" is a qualifier like any other namespace.
    static constexpr std::string_view kAnon = "(anonymous namespace)::";
    // Removed before the scan, whose '(' and ' ' delimiters would otherwise leave "(anonymous " in
    // the output.
    for (std::size_t at; (at = full.find(kAnon)) != std::string::npos;) full.erase(at, kAnon.size());
    std::string out;
    out.reserve(full.size());
    // Where the current name begins in `out`; a "::" cuts back to here.
    std::size_t segmentStart = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            out.resize(segmentStart);
            ++i;
            continue;
        }
        out.push_back(c);
        if (c == '<' || c == ',' || c == ' ' || c == '(' || c == '*' || c == '&') segmentStart = out.size();
    }
    return out;
}

}  // namespace Kiva
