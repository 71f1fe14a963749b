#include "app/window_dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace kest::app {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& details) {
    QMessageBox box(icon, kProgramName, text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.exec();
}

void ShowOutOfMemory(QWidget* parent, const QString& file) {
    ShowMessage(parent, QMessageBox::Critical,
                QCoreApplication::translate("kest::app::WindowDialogs", "Недостаточно памяти, чтобы открыть запись."),
                QCoreApplication::translate("kest::app::WindowDialogs", "%1: запись слишком велика для доступной памяти; она не открыта.")
                    .arg(file.isEmpty() ? QCoreApplication::translate("kest::app::WindowDialogs", "встроенная запись") : file));
}

// Qt's own dialog opens so small that its places and file types read "Компь…" and "pla…ent":
// it opens large enough for them (a native dialog keeps its own size).
QString AskForFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& start, const QString& filters, QString* filter, QWidget* extra,
                   const std::function<void()>& onClose) {
    constexpr QSize kFileDialogSize(1060, 560);
    constexpr int kPlacesWidth = 200;
    QFileDialog dialog(parent, title, start, filters);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (filter != nullptr && !filter->isEmpty()) {
        dialog.selectNameFilter(*filter);
    }
    if (mode == QFileDialog::AcceptSave) {
        // Choosing another type changes the suffix of the name proposed or typed, so that the
        // file is written in the type chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
            static const QRegularExpression pattern(QStringLiteral("\\(\\*(\\.[a-z]+)"));
            const QRegularExpressionMatch suffix = pattern.match(chosen);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!suffix.hasMatch() || name == nullptr) {
                return;
            }
            QString text = name->text();
            static const QRegularExpression known(QStringLiteral("\\.(pdf|txt|csv)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (known.match(text).hasMatch()) {
                text.replace(known, suffix.captured(1));
                name->setText(text);
            }
        });
    }
    QSize size = kFileDialogSize;
    if (const QScreen* screen = parent != nullptr ? parent->screen() : nullptr) {
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    dialog.resize(size);
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        splitter->setSizes({kPlacesWidth, kFileDialogSize.width() - kPlacesWidth});
    }
    // The size, type and date columns as wide as a long size, a long type and a date with its
    // time; the name has the rest.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(files->font());
        const int pad = 3 * metrics.averageCharWidth();
        const int widths[] = {
            metrics.horizontalAdvance(QStringLiteral("1023.99 bytes")) + pad,
            metrics.horizontalAdvance(QCoreApplication::translate("kest::app::WindowDialogs", "простой текстовый документ")) + pad,
            metrics.horizontalAdvance(QLocale::system().toString(
                QDateTime(QDate(2026, 12, 22), QTime(23, 59, 59)), QLocale::ShortFormat)) + pad};
        // What the dialog's frame, margins and scroll bar take from the files' side.
        constexpr int kChrome = 60;
        int name = kFileDialogSize.width() - kPlacesWidth - kChrome;
        for (int c = 0; c < 3; ++c) {
            files->header()->resizeSection(c + 1, widths[c]);
            name -= widths[c];
        }
        files->header()->resizeSection(0, qMax(10 * metrics.averageCharWidth(), name));
        // Once the folder's files are known, the size, type and date columns take only what
        // their texts need, and the names have the rest: a long name is not cut while the type
        // column has room.
        if (auto* model = dialog.findChild<QFileSystemModel*>()) {
            const auto fit = [files] {
                QHeaderView* header = files->header();
                int others = 0;
                for (int c = 1; c < header->count(); ++c) {
                    if (!header->isSectionHidden(c)) {
                        files->resizeColumnToContents(c);
                        others += header->sectionSize(c);
                    }
                }
                const int room = files->viewport()->width() - others;
                if (room > header->sectionSize(0)) {
                    header->resizeSection(0, room);
                }
            };
            QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [files, fit] {
                // The model fills the rows just after it says the folder is loaded.
                QTimer::singleShot(0, files, fit);
            });
        }
    }
    if (extra != nullptr) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            grid->addWidget(extra, grid->rowCount(), 1, 1, grid->columnCount() - 1);
        } else {
            extra->setParent(&dialog);
        }
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (onClose) {
        onClose();
    }
    if (!accepted) {
        return {};
    }
    if (filter != nullptr) {
        *filter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().first();
}

}  // namespace kest::app
