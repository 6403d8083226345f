#pragma once
// FrameCapture: writes rendered frames as PNG files into a folder, the
// first frame and then every `every`-th ("frame_00001.png" for frame 1,
// numbered from the first frame captured after Open).
//
// A folder that cannot be made or a file that cannot be written: one error
// line, and capture stops (the game goes on).
// Main thread only.
#include <filesystem>
#include <string>

namespace Kiva {

class SdlRenderer;

class FrameCapture {
public:
    // Makes the folder when missing; false (and an error line) on failure.
    bool Open(const std::filesystem::path& folder, int every = 1);
    void Close() { open_ = false; }
    bool isOpen() const { return open_; }

    // Called once per rendered frame.
    void OnFrame(const SdlRenderer& renderer);

    int framesSeen() const { return frame_; }
    int framesWritten() const { return written_; }
    // The file name of frame `n` (1-based).
    static std::string FileName(int n);

private:
    std::filesystem::path folder_;
    int every_ = 1;
    int frame_ = 0;
    int written_ = 0;
    bool open_ = false;
};

}  // namespace Kiva
