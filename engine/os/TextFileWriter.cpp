/*
 * Collects text in memory and passes it to a file descriptor in large writes: when the buffer
 * fills, on Flush or on Close. The first failure sets a flag that makes Write and Flush return
 * false at once; Open clears it.
 */
#include "engine/os/TextFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/text/Utf8Encoding.h"

namespace Kiva {
namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

TextFileWriter::~TextFileWriter() { Close(); }

bool TextFileWriter::Open(const std::filesystem::path& path, Mode mode) {
    Close();
    // Must come after Close, which can itself record a failure for the previous file.
    failed_ = false;
    error_.clear();
    path_ = path;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) return Fail("cannot open", errno);
    buffer_.reserve(kBufferBytes);
    return true;
}

bool TextFileWriter::Write(std::string_view text) {
    if (fd_ < 0 || failed_) return false;
    // Pure ASCII is already valid UTF-8 and skips the sanitising pass. Each call is checked alone,
    // so a multi-byte character must not be split between two calls.
    if (IsAscii(text)) buffer_.append(text);
    else buffer_.append(Utf8Encoding::Sanitize(text));
    if (buffer_.size() >= kBufferBytes) return Flush();
    return true;
}

bool TextFileWriter::Flush() {
    if (fd_ < 0 || failed_) return false;
    if (buffer_.empty()) return true;
    const bool ok = WriteBytes(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool TextFileWriter::Close() {
    if (fd_ < 0) return !failed_;
    bool ok = failed_ ? false : Flush();
    // The ok test keeps an earlier write error from being replaced by the close error.
    if (::close(fd_) != 0 && ok) ok = Fail("cannot close", errno);
    fd_ = -1;
    buffer_.clear();
    return ok;
}

bool TextFileWriter::WriteBytes(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot write", errno);
        }
        // A write may take only part of the data; go on with the rest.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TextFileWriter::Fail(const char* what, int err) {
    failed_ = true;
    error_ = path_.string() + ": " + what + " (" + std::error_code(err, std::generic_category()).message() + ")";
    return false;
}

}  // namespace Kiva
