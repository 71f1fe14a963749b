#include "core/reading/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/base/text_safety.h"
#include "core/reading/rr_reader.h"

namespace kest {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ > 2) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::string& source, ReadErrorKind kind, int error = 0) {
    ReadProblem p;
    p.kind = kind;
    p.errorNumber = error;
    throw RRReadError(source, p);
}

[[noreturn]] void FailSpecialFile(const std::string& source, mode_t mode) {
    ReadProblem p;
    p.kind = ReadErrorKind::SpecialFile;
    p.count = mode & S_IFMT;
    throw RRReadError(source, p);
}

bool IsSpecialFile(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

// Opens a named file without waiting: open() of a FIFO that no one writes would block until a
// writer comes. A socket cannot be opened at all (ENXIO); it is named as what it is.
int OpenWithoutWaiting(const std::string& path, const std::string& source) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            FailSpecialFile(source, st.st_mode);
        }
        Fail(source, ReadErrorKind::CannotOpen, error);
    }
    return fd;
}

// A file in UTF-16 (it starts with its byte order mark) is read whole and given as UTF-8: such
// exports are small, and the reader then sees the same text as in UTF-8.
void FeedUtf16(int fd, const std::string& source, std::string bytes,
               const std::function<bool(std::string_view first, std::size_t fileSize)>& onSize,
               const std::function<std::size_t(const char* data, std::size_t size, bool atEnd)>& feed) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(source, ReadErrorKind::CannotRead, errno);
        }
        if (got == 0) {
            break;
        }
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    const std::string text = *Utf16ToUtf8(bytes);
    onSize(text, text.size());
    feed(text.data(), text.size(), true);
}

}  // namespace

void ReadFileInPieces(const std::string& path, const std::string& source, std::size_t maxLine,
                      const std::function<bool(std::string_view first, std::size_t fileSize)>& onSize,
                      const std::function<std::size_t(const char* data, std::size_t size, bool atEnd)>& feed) {
    const bool stdinInput = path == "-";
    const FileDescriptor fd(stdinInput ? STDIN_FILENO : OpenWithoutWaiting(path, source));
    struct stat st {};
    const bool statOk = ::fstat(fd.get(), &st) == 0;
    if (statOk && S_ISDIR(st.st_mode)) {
        Fail(source, ReadErrorKind::IsFolder);
    }
    if (!stdinInput) {
        // A pipe, a socket or a device given by name may never end, or wait forever for a writer:
        // only standard input is read so (a pipe into "-").
        if (!statOk || IsSpecialFile(st.st_mode)) {
            if (statOk) FailSpecialFile(source, st.st_mode);
            Fail(source, ReadErrorKind::CannotRead, errno);
        }
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) {
            Fail(source, ReadErrorKind::CannotRead, errno);
        }
    }
    const bool regular = statOk && S_ISREG(st.st_mode);

    // Reads of 256 KiB, whole lines to the reader, an unfinished line carried to the buffer's
    // start. The buffer stays small and in cache; it grows only for a line longer than a read, or
    // to hold the whole file when `onSize` asks for it. Its bytes are left uninitialised: each is
    // written by a read before it is used, and only the pages a read fills are touched.
    constexpr std::size_t kChunk = std::size_t{1} << 18;
    std::size_t capacity = 2 * kChunk;
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
    const auto grow = [&](std::size_t wanted, std::size_t have) {
        std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(wanted);
        std::memcpy(larger.get(), buffer.get(), have);
        buffer = std::move(larger);
        capacity = wanted;
    };
    std::size_t have = 0;
    bool first = true;
    bool whole = false;  // gather the whole file, then feed it at once
    for (;;) {
        if (capacity - have < (whole ? 1 : kChunk)) {
            grow(whole ? 2 * capacity : std::min(2 * capacity, maxLine + kChunk), have);
        }
        const ssize_t got = ::read(fd.get(), buffer.get() + have, capacity - have);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EISDIR) {
                Fail(source, ReadErrorKind::IsFolder);
            }
            Fail(source, ReadErrorKind::CannotRead, errno);
        }
        const bool atEnd = got == 0;
        have += static_cast<std::size_t>(got);
        if (first && have >= 2 && IsUtf16(std::string_view(buffer.get(), have))) {
            FeedUtf16(fd.get(), source, std::string(buffer.get(), have), onSize, feed);
            return;
        }
        if (first && regular) {
            whole = onSize(std::string_view(buffer.get(), have), static_cast<std::size_t>(st.st_size));
            // Room for the rest as the file's size gives it, and a byte to see its end.
            const auto size = static_cast<std::size_t>(st.st_size);
            if (whole && !atEnd && size >= have && capacity < size + 1) {
                grow(size + 1, have);
            }
        }
        first = false;
        if (whole && !atEnd) {
            continue;
        }
        const std::size_t used = feed(buffer.get(), have, atEnd);
        if (atEnd) {
            break;
        }
        std::memmove(buffer.get(), buffer.get() + used, have - used);
        have -= used;
    }
}

}  // namespace kest
