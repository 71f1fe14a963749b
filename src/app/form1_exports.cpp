#include "app/form1.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <new>

#include "app/reading_notes.h"
#include "app/report_document.h"
#include "app/translations.h"
#include "app/window_dialogs.h"
#include "app/window_settings.h"

// The exports: "Save report…" as PDF, text or the grid's CSV, the grid's own "save as CSV", and
// "Print…". Copying from the grid is the grid's own (Ctrl+C).

namespace kest::app {

namespace {

QStringList MemoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        lines << b.text();
    }
    return lines;
}

}  // namespace

void TForm1::PaintReport(QPagedPaintDevice& device) {
    PaintReportDocument(device, Document());
}

ReportDocument TForm1::Document() const {
    ReportDocument document;
    document.caption = Caption();
    document.recordName = session_.FileName();
    document.made = QDateTime::currentDateTime();
    if (session_.Reading().has_value()) {
        document.readingNotes = ReadingNotes(session_.FileName(), *session_.Reading())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    document.memoLines = MemoLines(*Memo);
    // The subject's lines head the report apart from the memo's.
    document.subjectLines = SubjectHeaderLines();
    document.memoLines.erase(document.memoLines.begin(),
                             document.memoLines.begin() + std::min<qsizetype>(headerLines_, document.memoLines.size()));
    if (session_.IsAnalysed()) {
        const WindowEdits edits{edits_.Ready() ? edits_.Done() : std::span<const kest::BeatEdit>(),
                                session_.RecordSource() == RecordSession::Source::File && !session_.IsStored()
                                    ? QFile::encodeName(EditsPathOf(session_.FilePath())).toStdString()
                                    : std::string()};
        for (const std::string& line : WindowSettingsLines(WindowRunSettings(session_, edits), WindowLanguage())) {
            document.settingsLines << QString::fromStdString(line);
        }
    }
    document.grid = cells_;
    document.withGrid = gridAppendix_.value_or(GridAppendixByDefault(session_));
    document.bars = ARR;
    document.session = &session_;
    return document;
}

bool TForm1::MayWrite(const QString& path, const QString& failure) {
    if (!readFiles_.Holds(path)) {
        return true;
    }
    ShowMessage(this, QMessageBox::Critical, failure,
                tr("%1: это файл, прочитанный программой (запись или другой открытый файл); "
                               "запись в него уничтожила бы данные. Выберите другое имя файла.")
                    .arg(path));
    return false;
}

bool TForm1::SaveReport(const QString& path, ReportFormat format) {
    if (!MayWrite(path, tr("Отчёт не сохранён."))) {
        return false;
    }
    const ReportDocument document = Document();
    QString problem;
    bool written = false;
    try {
        switch (format) {
            case ReportFormat::Pdf:
                written = WriteReportPdf(path, document, problem);
                break;
            case ReportFormat::Text:
                written = WriteTextFile(path, ReportDocumentText(document), problem);
                break;
            case ReportFormat::GridCsv:
                written = WriteTextFile(path, GridCsv(session_), problem);
                break;
        }
    } catch (const std::bad_alloc&) {
        problem = tr("недостаточно памяти");
    }
    if (!written) {
        ShowMessage(this, QMessageBox::Critical, tr("Не удалось сохранить отчёт."),
                    QStringLiteral("%1: %2").arg(path, problem));
    } else if (format != ReportFormat::GridCsv) {
        // The report's edits are saved; the grid's CSV does not hold them.
        Memo->document()->setModified(false);
    }
    return written;
}

namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
QString TextFilter() { return TForm1::tr("Текст (*.txt)"); }
QString CsvFilter() { return TForm1::tr("Таблица результатов, CSV (*.csv)"); }

// The form a file name asks for, else the one of the dialog's filter; the file name gets the
// filter's extension when it has none.
ReportFormat FormatFor(QString& path, const QString& filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        return ReportFormat::Pdf;
    }
    if (suffix == QLatin1String("txt")) {
        return ReportFormat::Text;
    }
    if (suffix == QLatin1String("csv")) {
        return ReportFormat::GridCsv;
    }
    const ReportFormat format = filter == TextFilter()  ? ReportFormat::Text
                                : filter == CsvFilter() ? ReportFormat::GridCsv
                                                       : ReportFormat::Pdf;
    if (suffix.isEmpty()) {
        path += format == ReportFormat::Text      ? QStringLiteral(".txt")
                : format == ReportFormat::GridCsv ? QStringLiteral(".csv")
                                                  : QStringLiteral(".pdf");
    }
    return format;
}

// Beside the record, under a name that cannot be the record's own.
QString SuggestedName(const RecordSession& session, const QString& suffix) {
    const QString base = session.FileName().isEmpty()
                             ? TForm1::tr("отчёт")
                             : QFileInfo(session.FilePath()).completeBaseName() + QStringLiteral("-report");
    const QString folder =
        session.FilePath().isEmpty() ? QString() : QFileInfo(session.FilePath()).path() + '/';
    return folder + base + suffix;
}

}  // namespace

void TForm1::mmSaveReportClick() { AskAndSaveReport(); }

bool TForm1::AskAndSaveReport() {
    if (!session_.IsAnalysed()) {
        return false;
    }
    QString filter = kPdfFilter;
    // The grid of every window as the report's appendix: off by default for a long record,
    // whose grid runs to hundreds of pages.
    auto* withGrid = new QCheckBox(tr("с таблицей выборок (приложение: строка на каждую выборку)"));
    withGrid->setObjectName(QStringLiteral("ReportWithGrid"));
    withGrid->setChecked(GridAppendixByDefault(session_));
    bool gridChosen = withGrid->isChecked();
    QString path = AskForFile(
        this, QFileDialog::AcceptSave, tr("Сохранить отчёт"),
        SuggestedName(session_, QStringLiteral(".pdf")),
        kPdfFilter + QStringLiteral(";;") + TextFilter() + QStringLiteral(";;") + CsvFilter(),
        &filter, withGrid, [&gridChosen, withGrid] { gridChosen = withGrid->isChecked(); });
    if (path.isEmpty()) {
        return false;
    }
    const ReportFormat format = FormatFor(path, filter);
    gridAppendix_ = gridChosen;
    const bool saved = SaveReport(path, format);
    gridAppendix_.reset();
    return saved;
}

void TForm1::SaveGridAsCsv() {
    if (!session_.IsAnalysed()) {
        return;
    }
    QString filter = CsvFilter();
    QString path = AskForFile(this, QFileDialog::AcceptSave, tr("Сохранить таблицу как CSV"),
                              SuggestedName(session_, QStringLiteral(".csv")), CsvFilter(), &filter);
    if (!path.isEmpty()) {
        if (QFileInfo(path).suffix().isEmpty()) {
            path += QStringLiteral(".csv");
        }
        SaveReport(path, ReportFormat::GridCsv);
    }
}

void TForm1::mmPrintClick() {
    if (!session_.IsAnalysed()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(session_.FileName().isEmpty() ? kProgramName : session_.FileName());
    const ReportDocument document = Document();
    // The dialog offers what the printing honours: a range of the report's pages, the copies,
    // collated or not, in either order; there is no selection or current page to print.
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Печать отчёта"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, ReportPageCount(printer, document));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Printing to a file writes it too.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
        !MayWrite(printer.outputFileName(), tr("Отчёт не напечатан."))) {
        return;
    }
    try {
        if (!PrintReportDocument(printer, document)) {
            ShowMessage(this, QMessageBox::Warning, tr("Нечего печатать."),
                        tr("В отчёте %1 стр.; выбранных страниц в нём нет.")
                            .arg(ReportPageCount(printer, document)));
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(this, QMessageBox::Critical, tr("Не удалось напечатать отчёт."),
                    tr("недостаточно памяти"));
    }
}

}  // namespace kest::app
