#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace kest::app {

class RecordSession;
class RRBars;
class StringGridModel;

/// Everything a saved or printed report holds.
struct ReportDocument {
    QString caption;     ///< the window's caption
    QString recordName;  ///< the record file's name; empty for the built-in record
    QDateTime made;      ///< when the report was made
    QStringList readingNotes;  ///< what the reader noted in the record file, one note a line
    QStringList memoLines;  ///< the report as the memo shows it, the user's edits included
    const StringGridModel* grid = nullptr;  ///< the results grid
    const RRBars* bars = nullptr;           ///< the record's chart points
    const RecordSession* session = nullptr;  ///< the record and its analysis
};

/// Paints the report on a printer or PDF writer: caption, record, date, the reading notes, the whole record's
/// chart at the page's width, the report lines, the results grid (its header on every page),
/// and, for a record over an hour, the trend and the hourly table.
void PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document);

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
