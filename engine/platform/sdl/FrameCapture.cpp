/*
 * Saves every n-th rendered frame as a numbered PNG. OnFrame does nothing until Open succeeds, and
 * a failed save closes the capture until the next Open, which restarts the numbering.
 */
#include "engine/platform/sdl/FrameCapture.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace Kiva {

std::string FrameCapture::FileName(int n) { return fmt::format("frame_{:05d}.png", n); }

bool FrameCapture::Open(const std::filesystem::path& folder, int every) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        Log::Error("Capture: cannot make the folder '" + folder.string() + "'" + (ec ? ": " + ec.message() : std::string()));
        open_ = false;
        return false;
    }
    folder_ = folder;
    // Values below 1 become 1, which keeps the modulo in OnFrame from dividing by zero.
    every_ = every < 1 ? 1 : every;
    frame_ = 0;
    written_ = 0;
    open_ = true;
    return true;
}

void FrameCapture::OnFrame(const SdlRenderer& renderer) {
    if (!open_) return;
    ++frame_;
    // With every_ 3, frames 1, 4 and 7 are saved.
    if ((frame_ - 1) % every_ != 0) return;
    if (!renderer.SavePng(folder_ / FileName(frame_))) {
        Log::Error("Capture: stopped after " + std::to_string(written_) + " frames");
        open_ = false;
        return;
    }
    ++written_;
}

}  // namespace Kiva
