#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace kest::app {

/// The program's name, as message boxes and printed documents carry it.
inline const QString kProgramName = QStringLiteral("KEST.HRV");

/// A core text (UTF-8) as a QString.
QString FromUtf8(std::string_view text);

/// A modal message box with the program's name, `text` and `details`, and an OK button.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details);

/// Says that the record of `file` (empty: the built-in one) does not fit in memory.
void ShowOutOfMemory(QWidget* parent, const QString& file);

/// Asks for a file to open or to save to, starting at `start` (a folder, or a file to suggest).
/// `filter` is the filter to start with, and becomes the one chosen; empty when cancelled.
/// `extra`, if given, is a choice shown under the file types (the dialog takes it, and the
/// caller reads it once the dialog is closed: keep it alive by a QPointer or read it through
/// `onClose`).
QString AskForFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& start, const QString& filters, QString* filter = nullptr,
                   QWidget* extra = nullptr, const std::function<void()>& onClose = {});

}  // namespace kest::app
