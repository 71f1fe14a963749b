#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

namespace kest::app {

class RecordSession;
class RRBars;
class StringGridModel;

/// Records of more windows than this leave the grid appendix out of a report unless asked.
inline constexpr std::size_t kGridAppendixMostWindows = 200;

/// Everything a saved or printed report holds.
struct ReportDocument {
    QString caption;     ///< the window's caption: the program's name
    QString recordName;  ///< the record file's name; empty for the built-in record
    QDateTime recordTime;  ///< when the record file was last written; invalid when unknown
    QDateTime made;      ///< when the report was made
    QStringList subjectLines;  ///< who was examined, when and how, "name:\tvalue"; empty: no subject
    QStringList readingNotes;  ///< what the reader noted in the record file, one note a line
    QStringList memoLines;  ///< the report as the memo shows it, the user's edits included
    QStringList settingsLines;  ///< the settings of the results: a title, then a line a group; empty: none
    const StringGridModel* grid = nullptr;  ///< the results grid
    bool withGrid = true;  ///< the grid of every window goes in as an appendix
    const RRBars* bars = nullptr;           ///< the record's chart points
    const RecordSession* session = nullptr;  ///< the record and its analysis
};

/// Whether a report of `session` holds the grid appendix unless the user chooses otherwise: for
/// records of at most kGridAppendixMostWindows windows.
bool GridAppendixByDefault(const RecordSession& session);

/// Which pages of a report to paint, and how often.
struct PageChoice {
    int from = 0;  ///< first page (1-based); 0: from the first
    int to = 0;    ///< last page (1-based); 0: to the last
    int copies = 1;
    bool collate = true;      ///< copies one after another, else each page `copies` times
    bool lastFirst = false;   ///< the pages in reverse order
};

/// Paints the report on a printer or PDF writer and returns its number of pages. The first page
/// is a summary: the caption, the record, its date and duration, the whole record's chart, the
/// report lines with their "name = value" values aligned, the three factors with their levels,
/// the artefacts, the key indices, a place for the examiner's conclusion and signature, and for a
/// record over an hour the trend and the hourly table. Then the table of all indices, the
/// reading notes, the settings of the results, and, with ReportDocument::withGrid, the results grid as an appendix. Every page
/// has a running header (caption, file, date) and "стр. N из M" at its foot.
int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document,
                        const PageChoice& pages = {});

/// The number of pages PaintReportDocument would paint on `device`, without painting.
int ReportPageCount(const QPagedPaintDevice& device, const ReportDocument& document);

/// Prints the report on `printer` as its settings ask (the print dialog's choices): all pages or
/// a range, the copies (where the printer does not make them itself), collated or not, in order
/// or reversed. A range beyond the report is cut to it; false when nothing of it is left.
bool PrintReportDocument(QPrinter& printer, const ReportDocument& document);

/// Writes the report as a PDF file; false with `problem` worded when it cannot.
bool WriteReportPdf(const QString& path, const ReportDocument& document, QString& problem);

/// The report as plain text: the same parts, the grid and the hourly table tab-separated.
QString ReportDocumentText(const ReportDocument& document);

/// The results grid as CSV: the header row, then one row per window, numbers with a point and
/// without padding, whatever the locale, since the comma separates the fields.
QString GridCsv(const RecordSession& session);

/// Writes `text` to `path` as UTF-8; false with `problem` worded when it cannot.
bool WriteTextFile(const QString& path, const QString& text, QString& problem);

}  // namespace kest::app
