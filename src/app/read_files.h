#pragma once

#include <QSet>
#include <QString>
#include <set>
#include <utility>

namespace kest::app {

/// The files the window has read since it started, so that nothing it writes lands on one of
/// them: each is known by its device and inode (which a link or another spelling of its path
/// shares) and by its canonical path (which a file put in its place shares).
class ReadFiles {
public:
    /// Remembers `path`, when it names an existing file.
    void Add(const QString& path);
    /// Whether writing to `path` would write over a file read since start.
    bool Holds(const QString& path) const;

private:
    std::set<std::pair<unsigned long long, unsigned long long>> identities_;  // device, inode
    QSet<QString> paths_;
};

}  // namespace kest::app
