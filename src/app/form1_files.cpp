#include "app/form1.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <new>

#include "app/import_dialog.h"
#include "app/indices_window.h"
#include "app/reading_notes.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/trend_window.h"
#include "app/window_dialogs.h"
#include "core/artefacts/artefact_texts.h"
#include "core/base/number_format.h"
#include "core/model/analysis.h"
#include "core/reading/rr_reader.h"

// The window's files: "Open RR", "Open file…" and a dropped file, the import dialog for a file
// that needs a choice, what the reader noted, and the record shown once loaded.

namespace kest::app {

namespace {

// Intervals of the first analysis window are teal, the rest black.
const QColor kFirstWindowColour(0, 128, 128);
const QColor kOtherIntervalsColour(0, 0, 0);

// The one local file a drag carries; empty when it carries anything else.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile()) {
        return {};
    }
    return data->urls().first().toLocalFile();
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The drag's source waits for the drop to return; the file opens right after.
    QMetaObject::invokeMethod(this, [this, file] { OpenFile(file); }, Qt::QueuedConnection);
}

bool TForm1::LoadRecordFile(const QString& path) {
    kest::ReadOptions options;
    try {
        for (;;) {
            try {
                session_.LoadFile(path, options);
                break;
            } catch (const kest::RRReadError& error) {
                // Where a choice of the user's would settle it, the import dialog asks for it.
                if (!ImportDialog::Offers(error.problem().kind)) {
                    throw;
                }
                ImportDialog import(path, ReadFailure(path, error), options, this);
                if (import.exec() != QDialog::Accepted) {
                    return false;
                }
                options = import.Options();
            }
        }
    } catch (const kest::RRReadError& error) {
        ShowMessage(this, QMessageBox::Critical,
                    QStringLiteral("Не удалось прочитать файл с данными RR."), ReadFailure(path, error));
        return false;
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory(this, path);
        return false;
    } catch (const std::exception& error) {
        ShowMessage(this, QMessageBox::Critical,
                    QStringLiteral("Не удалось прочитать файл с данными RR."),
                    QStringLiteral("%1: %2").arg(path, QString::fromUtf8(error.what())));
        return false;
    }
    ReviewReading(path);
    return true;
}

void TForm1::ReviewReading(const QString& path) {
    QString notes = ReadingNotes(path, *session_.Reading());
    const std::vector<kest::Artefact>& artefacts = session_.Artefacts();
    if (notes.isEmpty() && artefacts.empty()) {
        return;
    }
    QMessageBox box(QMessageBox::Warning, kProgramName,
                    QStringLiteral("Файл с данными RR прочитан, но в нём есть замечания."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ReadingNotes"));
    QPushButton* correct = nullptr;
    if (!artefacts.empty()) {
        const kest::ArtefactCounts counts = kest::CountArtefacts(artefacts);
        QStringList kinds;
        for (std::size_t k = 0; k < kest::kArtefactKinds; ++k) {
            if (counts.byKind[k] > 0) {
                kinds << QStringLiteral("%1: %2").arg(FromUtf8(kest::ArtefactKindNames[k])).arg(counts.byKind[k]);
            }
        }
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                 QStringLiteral("Найдены артефакты: %1 (%2 % интервалов; отмечены на графике):\n%3\n\n"
                                "Исправить их перед анализом или оставить запись как есть?")
                     .arg(artefacts.size())
                     .arg(FromUtf8(kest::ShareText(artefacts.size(), session_.Intervals().size(),
                                                   kest::LocaleDecimalSeparator())))
                     .arg(kinds.join(QStringLiteral("; ")));
        correct = box.addButton(QStringLiteral("Исправить артефакты"), QMessageBox::AcceptRole);
        correct->setObjectName(QStringLiteral("CorrectArtefacts"));
        QPushButton* keep = box.addButton(QStringLiteral("Оставить как есть"), QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("KeepRecord"));
        box.setDefaultButton(keep);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setInformativeText(notes);
    box.exec();
    // Closed any other way, the record stays as it was read.
    if (correct != nullptr && box.clickedButton() == correct) {
        session_.CorrectArtefacts();
    }
}

bool TForm1::LoadStartRecord() {
    if (recordFile_.isEmpty()) {
        session_.LoadBuiltIn();
        return true;
    }
    return LoadRecordFile(recordFile_);
}

bool TForm1::ShowRecord() {
    for (QDialog* shown : {static_cast<QDialog*>(trend_), static_cast<QDialog*>(indices_)}) {
        if (shown != nullptr) {
            shown->close();
        }
    }
    cells_->ClearBelowFixedRows();
    Memo->clear();
    ARR->Clear();
    const std::vector<double>& record = session_.Intervals();
    try {
        ARR->Reserve(static_cast<int>(record.size()));
        for (std::size_t i = 0; i < record.size(); ++i) {
            ARR->AddPoint(static_cast<double>(i + 1), record[i],
                          i < kest::kWindowLength ? kFirstWindowColour : kOtherIntervalsColour);
        }
    } catch (const std::bad_alloc&) {
        ARR->Clear();
        ARR->Squeeze();
        const QString file = session_.FilePath();
        session_ = RecordSession();
        Chart1->FitPoints(*ARR);
        Chart1->MarkPoints(*ARR, {});
        Chart1->MarkGaps({});
        UpdateTitle();
        UpdateCommands();
        mmAnalysisRR->setEnabled(false);
        ShowOutOfMemory(this, file);
        return false;
    }
    // The built-in record shows its first page only, as designed: nothing pages to its last
    // five intervals.
    Chart1->FitPoints(*ARR, session_.RecordSource() != RecordSession::Source::BuiltIn);
    Chart1->MarkPoints(*ARR, session_.MarkedIntervals());
    Chart1->MarkGaps(session_.AnalysedRecordGaps());
    UpdateTitle();
    mmAnalysisRR->setEnabled(true);
    UpdateCommands();
    return true;
}

void TForm1::mmOpenRRClick() {
    if (!mmOpenRR->isEnabled() || !LoadStartRecord()) {
        return;
    }
    if (ShowRecord()) {
        mmOpenRR->setEnabled(false);
    }
}

bool TForm1::OpenFile(const QString& path) {
    return LoadRecordFile(path) && ShowRecord();
}

void TForm1::mmOpenFileClick() {
    const QString path = AskForFile(
        this, QFileDialog::AcceptOpen, QStringLiteral("Открыть файл с записью RR-интервалов"),
        session_.FilePath().isEmpty() ? QString() : QFileInfo(session_.FilePath()).path(),
        QStringLiteral("Записи RR-интервалов (*.txt *.csv *.tsv *.dat *.rr *.hrm);;"
                       "Текстовые файлы (*.txt);;CSV (*.csv *.tsv);;Все файлы (*)"));
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

}  // namespace kest::app
