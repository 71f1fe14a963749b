#include "app/report_document.h"

#include <QFile>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <vector>

#include "app/fonts.h"
#include "app/record_session.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/trend_window.h"
#include "core/base/number_format.h"
#include "core/indices/index_texts.h"
#include "core/model/results_grid.h"
#include "core/model/trend.h"

namespace kest::app {

namespace {

constexpr double kPageMarginMm = 15;
constexpr int kPdfResolution = 300;
// The chart's and the trend's images: their width in logical pixels, and their height as a
// fraction of it.
constexpr int kImageWidth = 1200;
constexpr double kChartAspect = 0.28;
constexpr double kTrendAspect = 0.6;

const QString kReadingNotesHeading = QStringLiteral("Замечания при чтении файла");

QString RecordLine(const ReportDocument& document) {
    return document.recordName.isEmpty()
               ? QStringLiteral("Запись: встроенная учебная запись (625 RR-интервалов)")
               : QStringLiteral("Файл записи: %1").arg(document.recordName);
}

QString DateLine(const ReportDocument& document) {
    return QStringLiteral("Дата отчёта: %1").arg(document.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

bool LongRecord(const ReportDocument& document) {
    return document.session != nullptr && document.session->IsAnalysed() &&
           document.session->Duration() > kest::kSecondsPerHour;
}

// Writes page after page from the top: text blocks, images and tables, each kept whole on a page
// where it fits.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter)
        : device_(device), painter_(painter), width_(device.width()), height_(device.height()) {}

    int Width() const { return width_; }

    // A text block; `keepWith` pixels of what follows go on the same page, so that a heading
    // never ends a page.
    void Text(const QString& text, const QFont& font, int keepWith = 0) {
        painter_.setFont(font);
        const int wrap = Qt::TextWordWrap;
        const QString shown = text.isEmpty() ? QStringLiteral(" ") : WithoutTabs(text);
        const QRect need = painter_.boundingRect(QRect(0, 0, width_, height_), wrap, shown);
        Room(need.height() + keepWith);
        painter_.setPen(Qt::black);
        painter_.drawText(QRect(0, y_, width_, need.height()), wrap, shown);
        y_ += need.height();
    }

    void Space(double lines, const QFont& font) {
        y_ += static_cast<int>(QFontMetrics(font, &device_).height() * lines);
    }

    // Height of an image shown at the page's width.
    int ImageHeight(const QImage& image) const {
        return width_ * image.height() / std::max(1, image.width());
    }
    // Height of one line of `font`, and of a table's header row with its first row.
    int LineHeight(const QFont& font) const { return QFontMetrics(font, &device_).height(); }
    int TableStart(const QFont& font) const { return 2 * TableRowHeight(font); }

    void Image(const QImage& image) {
        const int h = ImageHeight(image);
        Room(h);
        painter_.drawImage(QRect(0, y_, width_, h), image);
        y_ += h;
    }

    // A table: the header row on every page, cells right-aligned but the first column's.
    void Table(const QStringList& headers, int rows, const std::function<QStringList(int)>& row,
               const QFont& font, bool firstLeft) {
        painter_.setFont(font);
        const QFontMetrics metrics(font, &device_);
        const int rowHeight = TableRowHeight(font);
        const int pad = metrics.averageCharWidth() / 2;
        const int columns = std::max<int>(1, static_cast<int>(headers.size()));
        // Each column as wide as its widest text (of the header and the first rows), the spare
        // width shared out among them in proportion.
        std::vector<double> natural(static_cast<std::size_t>(columns), 0.0);
        const auto measure = [&](const QStringList& cells) {
            for (int c = 0; c < columns; ++c) {
                const double w = metrics.horizontalAdvance(cells.value(c).trimmed()) + 2.0 * pad;
                natural[static_cast<std::size_t>(c)] = std::max(natural[static_cast<std::size_t>(c)], w);
            }
        };
        measure(headers);
        for (int r = 0; r < std::min(rows, 200); ++r) {
            measure(row(r));
        }
        double total = 0;
        for (const double w : natural) {
            total += w;
        }
        std::vector<int> left(static_cast<std::size_t>(columns) + 1, 0);
        double x = 0;
        for (int c = 0; c < columns; ++c) {
            x += natural[static_cast<std::size_t>(c)] * width_ / std::max(1.0, total);
            left[static_cast<std::size_t>(c) + 1] = static_cast<int>(x);
        }
        const auto line = [&](const QStringList& cells, bool header) {
            if (header) {
                painter_.fillRect(QRect(0, y_, width_, rowHeight), QColor(230, 230, 230));
            }
            painter_.setPen(Qt::black);
            for (int c = 0; c < columns; ++c) {
                const int from = left[static_cast<std::size_t>(c)];
                const int to = left[static_cast<std::size_t>(c) + 1];
                const QRect cell(from + pad, y_, to - from - 2 * pad, rowHeight);
                const int align = (c == 0 && firstLeft) ? Qt::AlignLeft : Qt::AlignRight;
                painter_.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine,
                                  cells.value(c).trimmed());
            }
            painter_.setPen(QColor(190, 190, 190));
            painter_.drawLine(0, y_ + rowHeight - 1, width_, y_ + rowHeight - 1);
            y_ += rowHeight;
        };
        Room(TableStart(font));
        line(headers, true);
        for (int r = 0; r < rows; ++r) {
            if (y_ + rowHeight > height_) {
                NewPage();
                painter_.setFont(font);
                line(headers, true);
            }
            line(row(r), false);
        }
    }

private:
    int TableRowHeight(const QFont& font) const {
        return QFontMetrics(font, &device_).height() * 5 / 4;
    }

    // A tab becomes a blank: a wide gap would split the line into columns for text extraction,
    // and the report's lines must read back as they are.
    static QString WithoutTabs(const QString& text) {
        QString out = text;
        out.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return out;
    }

    void Room(int h) {
        if (y_ > 0 && y_ + h > height_) {
            NewPage();
        }
    }
    void NewPage() {
        device_.newPage();
        y_ = 0;
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    int width_;
    int height_;
    int y_ = 0;
};

QStringList GridHeaders(const StringGridModel& grid) {
    QStringList headers;
    for (int c = 0; c < grid.columnCount(); ++c) {
        headers << grid.Cell(c, 0);
    }
    return headers;
}

QStringList GridRow(const StringGridModel& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c) {
        cells << grid.Cell(c, row);
    }
    return cells;
}

// Rows of the grid below its header that hold something.
int FilledGridRows(const StringGridModel& grid) {
    int rows = grid.rowCount() - StringGridModel::kFixedRows;
    while (rows > 0 && grid.Cell(0, rows - 1 + StringGridModel::kFixedRows).isEmpty()) {
        --rows;
    }
    return rows;
}

QFont Points(QFont font, double points, bool bold = false) {
    font.setPointSizeF(points);
    font.setBold(bold);
    // Without shaping there are no ligatures: "ti" stays two letters for text extraction.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace

void PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document) {
    QPainter painter(&device);
    PageWriter page(device, painter);
    const QFont face = CalibriFont(12);
    const QFont title = Points(face, 14, true);
    const QFont body = Points(face, 10.5);
    const QFont heading = Points(face, 11.5, true);
    const QFont small = Points(face, 8.5);

    page.Text(document.caption, title);
    page.Text(RecordLine(document), body);
    page.Text(DateLine(document), body);
    page.Space(0.5, body);
    if (!document.readingNotes.isEmpty()) {
        page.Text(kReadingNotesHeading, heading, page.LineHeight(body));
        for (const QString& note : document.readingNotes) {
            page.Text(note, body);
        }
        page.Space(0.5, body);
    }

    if (document.bars != nullptr && document.bars->PointCount() > 0) {
        const QSize size(kImageWidth, static_cast<int>(kImageWidth * kChartAspect));
        const double scale = double(page.Width()) / kImageWidth;
        const std::vector<std::size_t> marked =
            document.session != nullptr ? document.session->MarkedIntervals() : std::vector<std::size_t>{};
        page.Image(RRChart::WholeRecordImage(*document.bars, marked, size, scale));
        page.Space(0.5, body);
    }

    page.Text(QStringLiteral("Общие результаты"), heading, page.LineHeight(body));
    for (const QString& line : document.memoLines) {
        page.Text(line, body);
    }
    page.Space(0.5, body);

    if (document.grid != nullptr) {
        page.Text(QStringLiteral("Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10"),
                  heading, page.TableStart(small));
        const StringGridModel& grid = *document.grid;
        page.Table(GridHeaders(grid), FilledGridRows(grid),
                   [&grid](int r) { return GridRow(grid, r + StringGridModel::kFixedRows); }, small,
                   false);
        page.Space(0.5, body);
    }

    if (document.session != nullptr && document.session->HasRecord()) {
        bool first = true;
        for (const std::string& line : kest::IndexReportLines(document.session->Indices(),
                                                              kest::LocaleDecimalSeparator())) {
            page.Text(QString::fromStdString(line), first ? heading : body,
                      first ? page.LineHeight(body) : 0);
            first = false;
        }
        page.Space(0.5, body);
    }

    if (LongRecord(document)) {
        TrendPlot trend;
        trend.resize(kImageWidth, static_cast<int>(kImageWidth * kTrendAspect));
        trend.SetRecord(*document.session);
        const QImage image =
            trend.toPixmap(trend.width(), trend.height(), double(page.Width()) / kImageWidth).toImage();
        page.Text(QStringLiteral("Тренд функционального состояния"), heading, page.ImageHeight(image));
        page.Image(image);
        page.Space(0.5, body);
        const HourTable hours = HourlyTable(*document.session, kest::LocaleDecimalSeparator());
        page.Text(QStringLiteral("Средние по часам записи"), heading, page.TableStart(small));
        page.Table(hours.headers, static_cast<int>(hours.rows.size()),
                   [&hours](int r) { return hours.rows[r]; }, small, true);
    }
}

bool WriteReportPdf(const QString& path, const ReportDocument& document, QString& problem) {
    // Written beside the target and moved into place, so a failure leaves no half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        problem = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kPdfResolution);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                           QPageLayout::Millimeter);
        pdf.setTitle(document.recordName.isEmpty() ? document.caption
                                                   : document.recordName);
        pdf.setCreator(QStringLiteral("KEST.HRV"));
        PaintReportDocument(pdf, document);
    }
    if (!file.commit()) {
        problem = file.errorString();
        return false;
    }
    return true;
}

QString ReportDocumentText(const ReportDocument& document) {
    QString text;
    text += document.caption + '\n' + RecordLine(document) + '\n' + DateLine(document) + "\n\n";
    if (!document.readingNotes.isEmpty()) {
        text += kReadingNotesHeading + '\n' + document.readingNotes.join('\n') + "\n\n";
    }
    text += QStringLiteral("Общие результаты\n");
    for (const QString& line : document.memoLines) {
        text += line + '\n';
    }
    if (document.grid != nullptr) {
        text += QStringLiteral(
            "\nРезультаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10\n");
        const StringGridModel& grid = *document.grid;
        text += grid.RangeText(StringGridModel::kFixedRows,
                               FilledGridRows(grid) - 1 + StringGridModel::kFixedRows, 0,
                               grid.columnCount() - 1, QLatin1Char('\t'));
    }
    if (document.session != nullptr && document.session->HasRecord()) {
        text += '\n';
        for (const std::string& line : kest::IndexReportLines(document.session->Indices(),
                                                              kest::LocaleDecimalSeparator())) {
            text += QString::fromStdString(line) + '\n';
        }
    }
    if (LongRecord(document)) {
        const HourTable hours = HourlyTable(*document.session, kest::LocaleDecimalSeparator());
        text += QStringLiteral("\nСредние по часам записи\n") + hours.headers.join('\t') + '\n';
        for (const QStringList& row : hours.rows) {
            text += row.join('\t') + '\n';
        }
    }
    return text;
}

QString GridCsv(const RecordSession& session) {
    const auto field = [](const std::string& cell) {
        QString text = QString::fromStdString(cell).trimmed();
        if (text.contains(',') || text.contains('"')) {
            text.replace('"', QStringLiteral("\"\""));
            text = '"' + text + '"';
        }
        return text;
    };
    QString csv;
    for (std::size_t c = 0; c < kest::GridHeaders.size(); ++c) {
        csv += (c > 0 ? "," : "") + field(std::string(kest::GridHeaders[c]));
    }
    csv += '\n';
    if (session.IsAnalysed()) {
        for (const kest::WindowResult& window : session.Result()->windows) {
            const auto cells = kest::GridRowCells(window, ".");
            for (std::size_t c = 0; c < cells.size(); ++c) {
                csv += (c > 0 ? "," : "") + field(cells[c]);
            }
            csv += '\n';
        }
    }
    return csv;
}

bool WriteTextFile(const QString& path, const QString& text, QString& problem) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        problem = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kest::app
