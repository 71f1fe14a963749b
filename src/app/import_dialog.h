#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "core/reading/rr_reader.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace kest::app {

/// Asks how to read a record file that the reader refused for want of a choice: the column, the
/// unit, what the values are, the sample rate, the decimal comma, the separator, or to analyse
/// values outside the usual range anyway. Shows the file's first lines and, as the choices
/// change, the values the reader would take from them, or why it would still refuse.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    /// `reason` says, in Russian, why the file was refused; `options` are the choices made so far.
    ImportDialog(const QString& path, const QString& reason, const kest::ReadOptions& options,
                 QWidget* parent = nullptr);

    /// The choices as reader options.
    kest::ReadOptions Options() const;

    /// Whether the reader needs a choice that this dialog offers to read a file refused for `kind`.
    static bool Offers(kest::ReadErrorKind kind);

private:
    void UpdatePreview();

    std::string head_;
    bool wholeFile_ = false;  // the preview's start of the file is all of it
    QLabel* reason_;
    QPlainTextEdit* lines_;
    QSpinBox* column_;
    QComboBox* unit_;
    QComboBox* input_;
    QDoubleSpinBox* sampleRate_;
    QComboBox* decimalComma_;
    QComboBox* separator_;
    QCheckBox* force_;
    QPlainTextEdit* values_;
};

}  // namespace kest::app
