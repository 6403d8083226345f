#pragma once
// Shared set-up of the fuzz targets: a quiet log, a private data folder, the
// game's content folder, a headless engine started once per process, and a
// reader that splits one fuzz input into values.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Tavo::Fuzz {

// Once per process: console off, persistent data in a fresh temporary folder,
// content from the source tree. Returns the data folder.
const std::filesystem::path& SetUpProcess();
// SetUpProcess, `install` (the layers' registrations, may be null), then the
// engine started headless with an empty scene. Only the first call acts.
void StartEngine(void (*install)() = nullptr);

// Reads values off the front of an input; past the end every read gives
// zero or empty text, so a target never branches on a short read.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte();
    std::uint32_t U32();
    std::uint64_t U64();
    // Up to `maxLength` bytes, the length taken from one byte first.
    std::string_view ShortText(std::size_t maxLength = 255);
    // Everything not read yet.
    std::string_view Rest();
    bool Empty() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace Tavo::Fuzz
