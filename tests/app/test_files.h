#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace kest::app::test {

/// Writes `content` byte for byte as `name` in `dir`; returns its path. Stops the test when it
/// cannot.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

/// Writes `values` one a line (QByteArray::number) as `name` in `dir`; returns its path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::vector<double>& values) {
    QByteArray text;
    for (const double v : values) {
        text += QByteArray::number(v) + '\n';
    }
    return WriteFile(dir, name, text);
}

/// Runs `action` while a poll hands each modal dialog to `answer`, as a user would answer it.
inline void Answering(const std::function<void(QWidget*)>& answer, const std::function<void()>& action) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&answer] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            answer(dialog);
        }
    });
    poll.start();
    action();
    poll.stop();
}

}  // namespace kest::app::test
