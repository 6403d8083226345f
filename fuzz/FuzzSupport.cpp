/*
 * Prepares the process once through function-local statics, then cuts input bytes into values.
 * StartEngine sets the folders up before it calls the install hook and starts the engine, so both
 * run with the data and content paths already in place. InputReader moves a single position
 * forward, so the order of reads decides which bytes each value gets. The texts it returns are
 * views into the caller's buffer and must not outlive it.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/main/Engine.h"
#include "engine/os/Application.h"

namespace Tavo::Fuzz {

const std::filesystem::path& SetUpProcess() {
    static const std::filesystem::path folder = [] {
        Kiva::Log::SetConsoleEnabled(false);
        std::error_code ec;
        const auto dir = std::filesystem::temp_directory_path(ec) / ("tavo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        Kiva::Application::SetPersistentDataPath(dir);
        Kiva::Application::SetContentPath(TAVO_FUZZ_SOURCE_DIR "/content");
        return dir;
    }();
    return folder;
}

void StartEngine(void (*install)()) {
    static const bool started = [install] {
        SetUpProcess();
        if (install) install();
        return Kiva::Engine::Start();
    }();
    (void)started;
}

std::uint8_t InputReader::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

// Lowest byte first: 01 02 00 00 gives 0x0201, which is 513.
std::uint32_t InputReader::U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
}

std::uint64_t InputReader::U64() {
    // Read in its own statement because the operands of | have no fixed evaluation order, and the
    // low half must come first.
    const std::uint64_t low = U32();
    return low | (static_cast<std::uint64_t>(U32()) << 32);
}

std::string_view InputReader::ShortText(std::size_t maxLength) {
    const std::size_t want = std::min<std::size_t>(Byte(), maxLength);
    // The length is cut twice: a length byte of 200 with maxLength 64 and 10 bytes left gives 64,
    // then 10.
    const std::size_t n = std::min(want, size_ - std::min(pos_, size_));
    std::string_view out(reinterpret_cast<const char*>(data_) + pos_, n);
    pos_ += n;
    return out;
}

std::string_view InputReader::Rest() {
    if (pos_ >= size_) return {};
    std::string_view out(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return out;
}

}  // namespace Tavo::Fuzz
