/*
 * Remembers files by device and inode and by canonical path, and tells whether a path leads to one
 * of them. Add must run while the file exists, as both keys come from the file system.
 */
#include "app/read_files.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace kest::app {

namespace {

std::optional<std::pair<unsigned long long, unsigned long long>> Identity(const QString& path) {
    struct stat about {};
    if (::stat(QFile::encodeName(path).constData(), &about) != 0) {
        return std::nullopt;
    }
    return std::pair<unsigned long long, unsigned long long>(about.st_dev, about.st_ino);
}

}  // namespace

void ReadFiles::Add(const QString& path) {
    if (const auto identity = Identity(path)) {
        identities_.insert(*identity);
    }
    // The path is empty for a missing file; stored, it would stand for no particular file.
    if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty()) {
        paths_.insert(canonical);
    }
}

bool ReadFiles::Holds(const QString& path) const {
    if (const auto identity = Identity(path); identity && identities_.count(*identity) > 0) {
        return true;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && paths_.contains(canonical);
}

}  // namespace kest::app
