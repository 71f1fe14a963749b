/*
 * Writes the shown record out: the report as PDF, text or printed pages, the results grid as CSV,
 * and the beats as a CSV of their own. Document() gathers session, memo and grid into one
 * ReportDocument, from which the PDF, the text and the print are made; the grid's CSV comes
 * straight from the session. The menu handlers ask for a path, then SaveReport or ExportBeats
 * checks it with MayWrite, writes and shows any write failure. The save dialog's grid choice
 * reaches Document() through gridAppendix_, which is set only around that one save.
 */
#include "app/form1.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "app/ecg_lane_beats.h"
#include "app/reading_notes.h"
#include "app/signal_notes.h"
#include "app/report_document.h"
#include "app/translations.h"
#include "app/window_dialogs.h"
#include "app/window_settings.h"

// The exports: "Save report…" as PDF, text or the grid's CSV, the grid's own "save as CSV", and
// "Print…". Copying from the grid is the grid's own (Ctrl+C).

namespace kest::app {

namespace {

// Takes one line per text block, that is per paragraph, so a line the editor merely wraps on
// screen stays whole. An empty memo still has one block and gives one empty line.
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

// Collects the report's content as it stands at the call. The texts are copied, but grid, bars and
// session refer to the window's live objects, so the result must be used while they exist and
// before another record is loaded.
ReportDocument TForm1::Document() const {
    ReportDocument document;
    document.caption = Caption();
    document.recordName = session_.FileName();
    document.made = QDateTime::currentDateTime();
    if (session_.Reading().has_value()) {
        document.readingNotes =
            (session_.Signal() != nullptr
                 ? QString::fromStdString(SignalReadingNotesIn(session_.FileName().toStdString(), *session_.Signal(), WindowLanguage()))
                 : ReadingNotes(session_.FileName(), *session_.Reading()))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    document.memoLines = MemoLines(*Memo);
    // The subject's lines head the report apart from the memo's.
    document.subjectLines = SubjectHeaderLines();
    // The header lines are dropped from the memo by count, as they are already in subjectLines.
    // The minimum keeps the erase in bounds when the user has deleted lines: with headerLines_ at
    // 3 and a memo of 2 lines, 2 are erased.
    document.memoLines.erase(document.memoLines.begin(),
                             document.memoLines.begin() + std::min<qsizetype>(headerLines_, document.memoLines.size()));
    if (session_.IsAnalysed()) {
        // The path of the edits file is given only for a record opened from a file and not stored;
        // otherwise it stays empty. Done() is asked only when the edits are ready.
        const WindowEdits edits{edits_.Ready() ? edits_.Done() : std::span<const kest::BeatEdit>(),
                                session_.RecordSource() == RecordSession::Source::File && !session_.IsStored()
                                    ? QFile::encodeName(EditsPathOf(session_.FilePath())).toStdString()
                                    : std::string()};
        for (const std::string& line : WindowSettingsLines(WindowRunSettings(session_, edits), WindowLanguage())) {
            document.settingsLines << QString::fromStdString(line);
        }
    }
    document.grid = cells_;
    // Holds a value only while AskAndSaveReport is saving; printing and other callers get the
    // default for the record.
    document.withGrid = gridAppendix_.value_or(GridAppendixByDefault(session_));
    document.bars = ARR;
    document.session = &session_;
    return document;
}

namespace {

// Every beat of the series shown: the first, the one after each gap (where no interval ends) and
// the one ending each interval, in the record's time; a beat where the signal has one keeps its
// code, and a record of beats read with their kinds keeps them too.
std::vector<kest::SignalBeat> ShownBeats(const RecordSession& session, bool asRead) {
    const std::vector<double>& intervals = session.Intervals();
    const kest::RRSeries& reading = *session.Reading();
    const std::vector<kest::RecordGap> gaps = session.AnalysedRecordGaps();
    const LaneTimeline timeline(reading.firstBeat_s, intervals, gaps);
    const kest::SignalSeries* signal = session.Signal().get();
    // The codes are matched to intervals by index, so they count only for a record as read that
    // has exactly one code per interval.
    const bool codes = asRead && reading.beatCodes.size() == intervals.size();
    const auto code = [&](double t, char given) {
        if (signal == nullptr) {
            return given;
        }
        // The search starts 1 ms early so that a beat rounded slightly below t is still found; it
        // needs the signal's beats sorted by time. For t = 12.3456 and a beat at 12.3450 it starts
        // from 12.3446, finds that beat, and the difference of 0.0006 keeps its code. With no beat
        // that close the code is 'N', whatever was given.
        const auto it = std::lower_bound(signal->beats.begin(), signal->beats.end(), t - 0.001,
                                         [](const kest::SignalBeat& b, double at) { return b.time_s < at; });
        return it != signal->beats.end() && std::abs(it->time_s - t) < 0.001 ? it->code : 'N';
    };
    std::vector<kest::SignalBeat> beats;
    // One beat ends each interval, one opens the series and at most one more follows each gap.
    // Three intervals with a gap before index 2 give 3 + 1 + 1 = 5 beats.
    beats.reserve(intervals.size() + gaps.size() + 1);
    // NaN marks a beat at which no interval ends, so it can't be taken for an interval of zero.
    const double none = std::nan("");
    double sumMs = 0;
    std::size_t gap = 0;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        bool afterGap = false;
        // The gap index only moves forward, so the gaps must be ordered by the interval they
        // precede. Several gaps before the same interval open it with a single beat.
        for (; gap < gaps.size() && gaps[gap].before <= i; ++gap) {
            afterGap = afterGap || gaps[gap].before == i;
        }
        if (i == 0 || afterGap) {
            // The sum of intervals leaves out the gaps, so at a gap the same sum stands for both
            // the last beat before it and the first after it; the flag asks for the later one.
            const double t = timeline.RecordTime(sumMs / 1000.0, afterGap);
            const char given = i == 0 && codes && reading.firstBeatCode != 0 ? reading.firstBeatCode : 'N';
            beats.push_back({t, none, code(t, given)});
        }
        // Added only now: the opening beat above lies at the start of interval i, the beat below
        // at its end.
        sumMs += intervals[i];
        const double t = timeline.RecordTime(sumMs / 1000.0);
        beats.push_back({t, intervals[i], code(t, codes ? reading.beatCodes[i] : 'N')});
    }
    return beats;
}

}  // namespace

void TForm1::CreateBeatsExport(QMenu* menu) {
    mmExportBeats = menu->addAction(tr("Сохранить удары (CSV)…"), this, [this] {
        const QString path = AskForFile(this, QFileDialog::AcceptSave, tr("Сохранить удары"),
                                        QFileInfo(session_.FilePath()).path(), tr("CSV (*.csv);;Все файлы (*)"));
        if (!path.isEmpty()) {
            ExportBeats(path);
        }
    });
    mmExportBeats->setObjectName(QStringLiteral("mmExportBeats"));
}

// Returns true only when the file was written. Without a record from a file it returns false with
// no message; the later refusals each show their reason.
bool TForm1::ExportBeats(const QString& path) {
    const QString failure = tr("Удары не сохранены.");
    if (session_.RecordSource() != RecordSession::Source::File || !session_.Reading() || !MayWrite(path, failure)) {
        return false;
    }
    const std::string file = QFile::encodeName(path).toStdString();
    const kest::RRSeries& reading = *session_.Reading();
    std::string extension;
    switch (kest::CheckBeatsFile(file, QFile::encodeName(session_.FilePath()).toStdString(),
                                 reading.signal ? reading.signal->annotationFile : std::string(), &extension)) {
        case kest::BeatsFileRefusal::RecordFile:
            ShowMessage(this, QMessageBox::Critical, failure,
                        tr("%1: это файл самой записи; запись в него уничтожила бы данные. Выберите другое имя файла.")
                            .arg(path));
            return false;
        case kest::BeatsFileRefusal::RecordName:
            ShowMessage(this, QMessageBox::Critical, failure,
                        tr("%1: так (%2) называются файлы записей; удары сохраняются в файл .csv.")
                            .arg(path, QString::fromStdString(extension)));
            return false;
        case kest::BeatsFileRefusal::None:
            break;
    }
    // A signal record as read gives its beats exactly as the terminal writes them.
    const bool asRead = !session_.Edits() && !session_.Correction();
    // The signal's own list holds the beats as read, so after an edit or a correction they are
    // rebuilt from the current intervals. A record without a signal is rebuilt in either case.
    const std::vector<kest::SignalBeat> beats =
        asRead && session_.Signal() != nullptr ? session_.Signal()->beats : ShownBeats(session_, asRead);
    // The result is an errno value, 0 for success, which strerror turns into the reason shown.
    if (const int e = kest::WritePrivateText(file, kest::BeatsCsvText(beats)); e != 0) {
        ShowMessage(this, QMessageBox::Critical, failure, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))));
        return false;
    }
    return true;
}

// Refuses a path held in readFiles_ and shows the message itself, under the caller's heading, so
// callers just give up. LoadRecordFile adds a path before reading it, so a file that was then
// refused is protected too.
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
        // The exception came before written was assigned, so it is still false and the message
        // below is shown.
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
// Functions, not constants, so that tr() runs at each call and follows the translation then
// installed. FormatFor compares the chosen filter with these same texts, so the dialog must be
// given them unchanged.
QString TextFilter() { return TForm1::tr("Текст (*.txt)"); }
QString CsvFilter() { return TForm1::tr("Таблица результатов, CSV (*.csv)"); }

// The form a file name asks for, else the one of the dialog's filter; the file name gets the
// filter's extension when it has none.
ReportFormat FormatFor(QString& path, const QString& filter) {
    // A known extension outweighs the filter: "a.TXT" under the PDF filter is written as text.
    // With any other extension the filter decides and the name is kept, so "a.v2" under the PDF
    // filter is a PDF named "a.v2", while a bare "a" becomes "a.pdf".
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
    // Only the last extension is cut: "day.1.txt" with ".pdf" suggests "day.1-report.pdf". The
    // "-report" part keeps a CSV record's name apart from its grid's CSV.
    const QString base = session.FileName().isEmpty()
                             ? TForm1::tr("отчёт")
                             : QFileInfo(session.FilePath()).completeBaseName() + QStringLiteral("-report");
    const QString folder =
        session.FilePath().isEmpty() ? QString() : QFileInfo(session.FilePath()).path() + '/';
    return folder + base + suffix;
}

}  // namespace

void TForm1::mmSaveReportClick() { AskAndSaveReport(); }

// Returns true only when a file was written, be it the report or just the grid's CSV; callers who
// care about the memo's edits must check its modified flag as well.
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
    // The callback copies the box's state here, so the checkbox itself is not touched once the
    // dialog has returned.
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
    // Must be set before SaveReport, whose call to Document() reads it, and cleared afterwards so
    // that a later print falls back to the default.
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
        // Only a bare name gets the extension. One with another extension is kept and still
        // receives CSV, since the form is fixed here and FormatFor is not asked.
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
    // Built before the dialog because the page range offered there needs the report's page count.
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
        // False means that none of the chosen pages is in the report. The pages are counted again
        // for the message, as the printer's settings may have changed in the dialog since the
        // range was set.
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
