#pragma once
// TextFileWriter: writes UTF-8 text to one file, without a byte-order mark,
// through an in-memory buffer that Flush hands to the operating system.
//
// Owned and used by one thread at a time (ownership may move between threads
// with the usual synchronisation). Failures are reported through the result
// and LastError, never thrown; after a failed write or flush the writer stays
// failed and drops further text until it is closed.
#include <filesystem>
#include <string>
#include <string_view>

namespace Kiva {

class TextFileWriter {
public:
    enum class Mode { Append, Truncate };

    // Text buffered before Write hands it to the system on its own.
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    TextFileWriter() = default;
    ~TextFileWriter();  // Close()
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Opens (creating it when missing) `path`; with Append the text goes after
    // the existing content, with Truncate the content is dropped first.
    // An open writer is closed first.
    bool Open(const std::filesystem::path& path, Mode mode);
    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }
    const std::string& lastError() const { return error_; }

    // Buffers `text`; invalid UTF-8 sequences become U+FFFD.
    bool Write(std::string_view text);
    // Hands the buffered text to the operating system.
    bool Flush();
    // Flushes and closes; true when everything written reached the file.
    bool Close();

private:
    bool Fail(const char* what, int err);
    bool WriteBytes(const char* data, std::size_t size);

    int fd_ = -1;
    bool failed_ = false;
    std::string buffer_;
    std::string error_;
    std::filesystem::path path_;
};

}  // namespace Kiva
