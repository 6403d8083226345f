// Typed preferences: any stored text under a typed key is read by every typed
// getter (damaged saves give the default, never a crash), and values written
// through the typed setters read back exactly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/KeyValueStore.h"
#include "engine/io/TypedPrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();  // a failed round trip is a finding
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Kiva::TypedPrefs;
    Tavo::Fuzz::SetUpProcess();
    Tavo::Fuzz::InputReader in(data, size);
    const std::uint8_t mode = in.Byte();
    const std::string_view rest = in.Rest();

    // Stored text as a damaged or foreign save would leave it.
    Kiva::KeyValueStore::SetString(TypedPrefs::StoreKey("k"), rest);
    (void)TypedPrefs::GetString("k", "d");
    (void)TypedPrefs::GetInt("k", 7);
    (void)TypedPrefs::GetDateTime("k");
    (void)TypedPrefs::GetObject("k");

    // A well-formed envelope around arbitrary bytes.
    static const char* const kTags[] = {"s", "i", "dt", "o"};
    Kiva::KeyValueStore::SetString(TypedPrefs::StoreKey("e"), TypedPrefs::Encode(kTags[mode % 4], rest));
    (void)TypedPrefs::GetString("e");
    (void)TypedPrefs::GetInt("e");
    (void)TypedPrefs::GetDateTime("e");
    (void)TypedPrefs::GetObject("e");

    // Round trips.
    TypedPrefs::SetString("r", rest);
    Require(TypedPrefs::GetString("r", "x") == rest);
    Tavo::Fuzz::InputReader values(data, size);
    const auto i = static_cast<std::int32_t>(values.U32());
    TypedPrefs::SetInt("r", i);
    Require(TypedPrefs::GetInt("r", i ^ 1) == i);
    const std::uint64_t raw = values.U64();
    const auto ticks = static_cast<std::int64_t>(raw % static_cast<std::uint64_t>(Kiva::DateTime::MaxTicks + 1));
    const auto kind = static_cast<Kiva::DateTimeKind>((raw >> 62) % 3);
    const Kiva::DateTime when = Kiva::DateTime::SpecifyKind(Kiva::DateTime().AddTicks(ticks), kind);
    TypedPrefs::SetDateTime("r", when);
    const Kiva::DateTime back = TypedPrefs::GetDateTime("r");
    Require(back == when && back.Kind() == when.Kind());
    return 0;
}
