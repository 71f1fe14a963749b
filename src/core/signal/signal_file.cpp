/*
 * Brings a file's bytes into memory, by mapping where possible and by reading otherwise, and turns
 * system failures into SignalReadError. MappedFile tries the mapping first and hands whatever it
 * cannot map to ReadWholeFile, which then either reads it or throws the specific reason. Both
 * paths hold to kMaxSignalFileBytes.
 */
#include "core/signal/signal_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// An error of 0 means there is no system error to report, and the message then leaves that part
// out.
[[noreturn]] void Fail(SignalErrorKind kind, const std::string& path, int error) {
    SignalProblem p;
    p.kind = kind;
    p.file = path;
    p.errorNumber = error;
    throw SignalReadError(std::move(p));
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(SignalErrorKind::CannotOpen, path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Kept before close, which may overwrite errno.
        const int e = errno;
        ::close(fd);
        Fail(SignalErrorKind::CannotRead, path, e);
    }
    // Opening a folder read-only succeeds, so it has to be recognised here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        Fail(SignalErrorKind::IsFolder, path, 0);
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxSignalFileBytes) {
        ::close(fd);
        SignalProblem p;
        p.kind = SignalErrorKind::FileTooLarge;
        p.file = path;
        p.value = static_cast<double>(st.st_size);
        p.expected = kMaxSignalFileBytes;
        throw SignalReadError(std::move(p));
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A file may grow or shrink while it is read (or be a pipe of unknown size): read to its end.
    for (;;) {
        char extra[4096];
        // Once the stated size is in, look past it through a small buffer: copying the whole
        // record to make room would cost more than reading it.
        const bool past = got == bytes.size();
        // A read of zero bytes would return 0 and look like the file's end, hence the other buffer
        // once bytes is full. A pipe stating size 0 uses it from the start; each append keeps got
        // equal to bytes.size(), so it stays in use.
        const ssize_t n = past ? ::read(fd, extra, sizeof extra) : ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            Fail(SignalErrorKind::CannotRead, path, e);
        }
        if (n == 0) break;
        if (past) bytes.append(extra, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        // Checked again as data arrives, because a pipe or a growing file can pass the limit that
        // its stated size met.
        if (got > kMaxSignalFileBytes) {
            ::close(fd);
            SignalProblem p;
            p.kind = SignalErrorKind::FileTooLarge;
            p.file = path;
            p.value = static_cast<double>(got);
            p.expected = kMaxSignalFileBytes;
            throw SignalReadError(std::move(p));
        }
    }
    ::close(fd);
    // Cuts the unfilled tail if the file shrank: 10000 bytes stated and 6000 read leaves 6000.
    bytes.resize(got);
    return bytes;
}

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(SignalErrorKind::CannotOpen, path, errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // mmap refuses a length of 0, and a file over the limit is left for ReadWholeFile to refuse.
    if (regular && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) <= kMaxSignalFileBytes) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p != MAP_FAILED) {
            ::close(fd);
            // The mapping outlives the closed descriptor and lasts until the destructor.
            data_ = static_cast<const char*>(p);
            size_ = static_cast<std::size_t>(st.st_size);
            mapped_ = true;
            return;
        }
    }
    ::close(fd);
    copy_ = ReadWholeFile(path);  // a folder, a pipe, an empty file: read (or refused) as such
    // Points into this object's own string, which is one reason the class must not be copied.
    data_ = copy_.data();
    size_ = copy_.size();
}

// Views taken from bytes() end with the object; a file that was read instead is freed with copy_.
MappedFile::~MappedFile() {
    if (mapped_) ::munmap(const_cast<char*>(data_), size_);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // The slash is kept so a file name can be appended directly: "rec/100.hea" gives "rec/",
    // "100.hea" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace kest
