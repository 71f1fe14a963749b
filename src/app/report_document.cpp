#include "app/report_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/fonts.h"
#include "app/indices_window.h"
#include "app/reading_messages_ru.h"
#include "app/record_session.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/translations.h"
#include "app/trend_window.h"
#include "core/artefacts/artefact_texts.h"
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
constexpr double kChartAspect = 0.18;
constexpr double kTrendAspect = 0.5;
// Space between the parts, in lines of the body text.
constexpr double kSectionGap = 0.4;
// Lines ruled for the examiner's conclusion.
constexpr int kConclusionLines = 3;

QString ReadingNotesHeading() { return QCoreApplication::translate("kest::app::ReportDocument", "Замечания при чтении файла"); }
QString GridHeading() {
    return QCoreApplication::translate("kest::app::ReportDocument", "Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10");
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString RecordLine(const ReportDocument& document) {
    return document.recordName.isEmpty()
               ? QCoreApplication::translate("kest::app::ReportDocument", "Запись: встроенная учебная запись (625 RR-интервалов)")
               : QCoreApplication::translate("kest::app::ReportDocument", "Файл записи: %1").arg(document.recordName);
}

QString DateLine(const ReportDocument& document) {
    return QCoreApplication::translate("kest::app::ReportDocument", "Дата отчёта: %1").arg(document.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

bool LongRecord(const ReportDocument& document) {
    return document.session != nullptr && document.session->IsAnalysed() &&
           document.session->Duration() > kest::kSecondsPerHour;
}

QString Clock(double seconds) {
    const auto total = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QDateTime RecordTime(const ReportDocument& document) {
    if (document.recordTime.isValid() || document.session == nullptr ||
        document.session->FilePath().isEmpty()) {
        return document.recordTime;
    }
    return QFileInfo(document.session->FilePath()).lastModified();
}

QFont Points(QFont font, double points, bool bold = false) {
    font.setPointSizeF(points);
    font.setBold(bold);
    // Without shaping there are no ligatures: "ti" stays two letters for text extraction.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct Fonts {
    QFont title;
    QFont body;
    QFont heading;
    QFont small;
    QFont running;
};

Fonts ReportFonts() {
    const QFont face = CalibriFont(12);
    return {Points(face, 14, true), Points(face, 10), Points(face, 11, true), Points(face, 8.5),
            Points(face, 8)};
}

using DrawOp = std::function<void(QPainter&)>;
using RowTexts = std::function<QStringList(int)>;

// Lays the report out page after page from the top, in the body of the page between the running
// header and the foot: text blocks, aligned "name = value" lines, images and tables, each kept
// whole on a page where it fits. What it lays out is kept as drawing steps per page, so that any
// page can be painted, in any order and as often as asked.
class Layout {
public:
    Layout(const QPaintDevice& device, int bodyTop, int bodyHeight)
        : device_(device), width_(device.width()), height_(bodyHeight), top_(bodyTop) {
        pages_.emplace_back();
    }

    int Width() const { return width_; }
    int Top() const { return top_; }
    const std::vector<std::vector<DrawOp>>& Pages() const { return pages_; }

    int LineHeight(const QFont& font) const { return QFontMetrics(font, &device_).height(); }
    int TableRowHeight(const QFont& font) const { return LineHeight(font) * 5 / 4; }
    // A table's header row with its first row.
    int TableStart(const QFont& font) const { return 2 * TableRowHeight(font); }

    // A text block, wrapped at the page's width; `keepWith` pixels of what follows go on the
    // same page, so that a heading never ends a page.
    void Text(const QString& text, const QFont& font, int keepWith = 0) {
        const int wrap = Qt::TextWordWrap;
        const QString shown = text.isEmpty() ? QStringLiteral(" ") : WithoutTabs(text);
        const QRect need =
            QFontMetrics(font, &device_).boundingRect(QRect(0, 0, width_, 1 << 20), wrap, shown);
        Room(need.height() + keepWith);
        const QRect place(0, y_, width_, need.height());
        Add([font, place, shown, wrap](QPainter& p) {
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(place, wrap, shown);
        });
        y_ += need.height();
    }

    // Lines whose parts are separated by tabs: the parts of the lines with as many parts stand
    // in columns, each as far right as the widest part before it, as tab stops align them in the
    // window. A line too wide for the page wraps as plain text.
    void AlignedLines(const QStringList& lines, const QFont& font) {
        const QFontMetrics metrics(font, &device_);
        const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
        std::map<qsizetype, std::vector<int>> stops;  // by the number of parts
        const auto parts = [](const QString& line) {
            QStringList split = line.split(QLatin1Char('\t'));
            for (qsizetype i = 1; i < split.size(); ++i) {
                split[i] = split[i].trimmed();
            }
            return split;
        };
        for (const QString& line : lines) {
            const QStringList split = parts(line);
            if (split.size() < 2) {
                continue;
            }
            std::vector<int>& at = stops[split.size()];
            at.resize(static_cast<std::size_t>(split.size()), 0);
        }
        // Each stop depends on the one before it: they are settled from left to right.
        for (auto& [count, at] : stops) {
            for (qsizetype i = 1; i < count; ++i) {
                for (const QString& line : lines) {
                    const QStringList split = parts(line);
                    if (split.size() == count) {
                        const auto k = static_cast<std::size_t>(i);
                        at[k] = std::max(at[k], at[k - 1] + metrics.horizontalAdvance(split[i - 1]) + gap);
                    }
                }
            }
        }
        for (const QString& line : lines) {
            const QStringList split = parts(line);
            if (split.size() < 2) {
                Text(line, font);
                continue;
            }
            const std::vector<int>& at = stops[split.size()];
            if (at.back() + metrics.horizontalAdvance(split.back()) > width_) {
                Text(split.join(QLatin1Char(' ')), font);
                continue;
            }
            const int h = metrics.height();
            Room(h);
            Add([font, split, at, y = y_, h](QPainter& p) {
                p.setFont(font);
                p.setPen(Qt::black);
                for (qsizetype i = 0; i < split.size(); ++i) {
                    p.drawText(QRect(at[static_cast<std::size_t>(i)], y, 1 << 20, h),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, split[i]);
                }
            });
            y_ += h;
        }
    }

    void Space(double lines, const QFont& font) {
        y_ += static_cast<int>(LineHeight(font) * lines);
    }

    // Height of an image shown at the page's width.
    int ImageHeight(const QImage& image) const {
        return width_ * image.height() / std::max(1, image.width());
    }

    void Image(std::shared_ptr<const QImage> image) {
        const int h = ImageHeight(*image);
        Room(h);
        Add([image, place = QRect(0, y_, width_, h)](QPainter& p) { p.drawImage(place, *image); });
        y_ += h;
    }

    // A table: the header row on every page, cells right-aligned but the first column's with
    // `firstLeft` and the last one's with `lastLeft`. A row of one cell is a group title, in bold across the table. With `stretch`
    // the columns share the page's width, else each is as wide as its texts.
    void Table(const QStringList& headers, int rows, RowTexts row, const QFont& font, bool firstLeft,
               bool stretch = true, bool lastLeft = false) {
        const QFontMetrics metrics(font, &device_);
        const int rowHeight = TableRowHeight(font);
        const int pad = metrics.averageCharWidth();
        const int columns = std::max<int>(1, static_cast<int>(headers.size()));
        // Each column as wide as its widest text (of the header and the first rows), the spare
        // width shared out among them in proportion.
        std::vector<double> natural(static_cast<std::size_t>(columns), 0.0);
        const auto measure = [&](const QStringList& cells) {
            if (cells.size() < 2) {
                return;
            }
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
        const double scale = stretch || total > width_ ? width_ / std::max(1.0, total) : 1.0;
        auto left = std::make_shared<std::vector<int>>(static_cast<std::size_t>(columns) + 1, 0);
        double x = 0;
        for (int c = 0; c < columns; ++c) {
            x += natural[static_cast<std::size_t>(c)] * scale;
            (*left)[static_cast<std::size_t>(c) + 1] = static_cast<int>(x);
        }
        const int tableWidth = left->back();
        QFont bold = font;
        bold.setBold(true);
        const auto line = [=, this](const QStringList& cells, bool header, int y) {
            return [=](QPainter& p) {
                if (header) {
                    p.fillRect(QRect(0, y, tableWidth, rowHeight), QColor(230, 230, 230));
                }
                p.setPen(Qt::black);
                if (!header && cells.size() == 1) {
                    p.setFont(bold);
                    p.drawText(QRect(pad, y, tableWidth - 2 * pad, rowHeight),
                               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[0]);
                } else {
                    p.setFont(font);
                    for (int c = 0; c < columns; ++c) {
                        const int from = (*left)[static_cast<std::size_t>(c)];
                        const int to = (*left)[static_cast<std::size_t>(c) + 1];
                        const QRect cell(from + pad / 2, y, to - from - pad, rowHeight);
                        const int align = (c == 0 && firstLeft) || (c == columns - 1 && lastLeft)
                                              ? Qt::AlignLeft
                                              : Qt::AlignRight;
                        p.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine,
                                   cells.value(c).trimmed());
                    }
                }
                p.setPen(QColor(190, 190, 190));
                p.drawLine(0, y + rowHeight - 1, tableWidth, y + rowHeight - 1);
            };
        };
        Room(TableStart(font));
        Add(line(headers, true, y_));
        y_ += rowHeight;
        for (int r = 0; r < rows; ++r) {
            if (y_ + rowHeight > height_) {
                NewPage();
                Add(line(headers, true, y_));
                y_ += rowHeight;
            }
            // The texts of a long grid are made when the page is painted.
            Add([row, r, y = y_, line](QPainter& p) { line(row(r), false, y)(p); });
            y_ += rowHeight;
        }
    }

    // A framed place of `lines` ruled lines under `label`, for the examiner to write in.
    void WritingPlace(const QString& label, int lines, const QFont& font) {
        const int h = LineHeight(font);
        const int pitch = h * 8 / 5;
        Room(h + lines * pitch + h);
        Add([=, y = y_, width = width_](QPainter& p) {
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(0, y, width, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
            p.setPen(QPen(QColor(150, 150, 150), 0));
            for (int i = 1; i <= lines; ++i) {
                p.drawLine(0, y + h + i * pitch, width, y + h + i * pitch);
            }
        });
        y_ += h + lines * pitch + h / 2;
    }

    // The signature line: "Врач ____ подпись ____ дата ____".
    void SignatureLine(const QFont& font) {
        const int h = LineHeight(font);
        Room(2 * h);
        Add([=, y = y_ + h, width = width_](QPainter& p) {
            p.setFont(font);
            p.setPen(Qt::black);
            const QStringList labels = {QCoreApplication::translate("kest::app::ReportDocument", "Врач:"), QCoreApplication::translate("kest::app::ReportDocument", "Подпись:"),
                                        QCoreApplication::translate("kest::app::ReportDocument", "Дата:")};
            const int share = width / 3;
            for (int i = 0; i < 3; ++i) {
                const int x = i * share;
                const int label = QFontMetrics(font, p.device()).horizontalAdvance(labels[i] + ' ');
                p.drawText(QRect(x, y, share, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           labels[i]);
                p.setPen(QPen(QColor(120, 120, 120), 0));
                p.drawLine(x + label, y + h - 1, x + share - h, y + h - 1);
                p.setPen(Qt::black);
            }
        });
        y_ += 2 * h;
    }

    // The next part starts on a page of its own.
    void PageBreak() {
        if (y_ > 0) {
            NewPage();
        }
    }

private:
    // A tab becomes a blank: a wide gap would split the line into columns for text extraction,
    // and the report's lines must read back as they are.
    static QString WithoutTabs(const QString& text) {
        QString out = text;
        out.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return out;
    }

    void Add(DrawOp op) { pages_.back().push_back(std::move(op)); }
    void Room(int h) {
        if (y_ > 0 && y_ + h > height_) {
            NewPage();
        }
    }
    void NewPage() {
        pages_.emplace_back();
        y_ = 0;
    }

    const QPaintDevice& device_;
    int width_;
    int height_;
    int top_;
    int y_ = 0;
    std::vector<std::vector<DrawOp>> pages_;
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

// The artefacts of a record file, as the report's own line words them (how many were found,
// their share, kept or corrected); empty where the report lines shown hold that line already,
// and for the built-in record, in which none are looked for.
QString ArtefactLine(const RecordSession& session, const QStringList& shown, const std::string& separator) {
    if (session.RecordSource() != RecordSession::Source::File) {
        return {};
    }
    if (session.Artefacts().empty() && !session.Edits()) {
        return QCoreApplication::translate("kest::app::ReportDocument", "Артефакты не найдены.");
    }
    const std::vector<std::string> lines = session.ReportLines(separator);
    if (lines.empty()) {
        return {};
    }
    const QString line = QString::fromStdString(lines.back());
    return shown.contains(line) ? QString() : line;
}

// Which series the indices were computed from.
QString IndicesSeries(const RecordSession& session) { return IndicesSeriesText(session); }

QString IndexValueText(const kest::IndexRow& row, const std::string& separator) {
    return row.value ? QString::fromStdString(kest::FormatFixed(*row.value, 1, row.decimals, separator))
                     : FromUtf8(WindowLanguage() == kest::Language::English ? kest::kUndefinedValueEnglish : kest::kUndefinedValue);
}

// The indices a summary shows, in its order.
constexpr kest::IndexId kKeyIndices[] = {
    kest::IndexId::SDNN,    kest::IndexId::RMSSD,     kest::IndexId::PNN50,
    kest::IndexId::WelchLF, kest::IndexId::WelchHF,   kest::IndexId::WelchLFHF,
    kest::IndexId::StressIndex};

// Short names of the key indices, for the summary's table heads.
QString KeyIndexName(kest::IndexId id) {
    switch (id) {
        case kest::IndexId::SDNN: return QStringLiteral("SDNN");
        case kest::IndexId::RMSSD: return QStringLiteral("RMSSD");
        case kest::IndexId::PNN50: return QStringLiteral("pNN50");
        case kest::IndexId::WelchLF: return QStringLiteral("LF");
        case kest::IndexId::WelchHF: return QStringLiteral("HF");
        case kest::IndexId::WelchLFHF: return QStringLiteral("LF/HF");
        case kest::IndexId::StressIndex: return QStringLiteral("SI");
        default: return {};
    }
}

// The images of the report, made once for all the pages that show them.
struct Pictures {
    std::shared_ptr<const QImage> chart;
    std::shared_ptr<const QImage> trend;
};

Pictures MakePictures(const ReportDocument& document, int pageWidth) {
    Pictures pictures;
    const double scale = double(pageWidth) / kImageWidth;
    if (document.bars != nullptr && document.bars->PointCount() > 0) {
        const QSize size(kImageWidth, static_cast<int>(kImageWidth * kChartAspect));
        const std::vector<std::size_t> marked =
            document.session != nullptr ? document.session->MarkedIntervals() : std::vector<std::size_t>{};
        const std::vector<kest::RecordGap> gaps =
            document.session != nullptr ? document.session->AnalysedRecordGaps() : std::vector<kest::RecordGap>{};
        pictures.chart = std::make_shared<const QImage>(
            RRChart::WholeRecordImage(*document.bars, marked, size, scale, gaps));
    }
    if (LongRecord(document)) {
        TrendPlot trend;
        trend.resize(kImageWidth, static_cast<int>(kImageWidth * kTrendAspect));
        trend.SetRecord(*document.session, false);
        // Smoothed lines of thousands of windows cost more than all the rest of the report; at
        // the printer's resolution their steps do not show.
        trend.setNotAntialiasedElements(QCP::aeAll);
        pictures.trend = std::make_shared<const QImage>(
            trend.toPixmap(trend.width(), trend.height(), scale).toImage());
    }
    return pictures;
}

struct Frame {
    int header = 0;  // height of the running header with its gap below
    int footer = 0;  // height of the foot with its gap above
};

Frame PageFrame(const QPaintDevice& device, const Fonts& fonts) {
    const int line = QFontMetrics(fonts.running, &device).height();
    return {line * 2, line * 2};
}

Layout LayOut(const QPaintDevice& device, const ReportDocument& document, const Pictures& pictures) {
    const Fonts fonts = ReportFonts();
    const Frame frame = PageFrame(device, fonts);
    Layout page(device, frame.header, device.height() - frame.header - frame.footer);
    const std::string separator = kest::LocaleDecimalSeparator();
    const RecordSession* session = document.session;

    // The summary.
    page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Анализ вариабельности сердечного ритма"), fonts.title);
    if (!document.subjectLines.isEmpty()) {
        page.AlignedLines(document.subjectLines, fonts.body);
        page.Space(kSectionGap, fonts.body);
    }
    QStringList head;
    head << QCoreApplication::translate("kest::app::ReportDocument", "Программа:\t") + document.caption;
    head << (document.recordName.isEmpty()
                 ? QCoreApplication::translate("kest::app::ReportDocument", "Запись:\tвстроенная учебная запись (625 RR-интервалов)")
                 : QCoreApplication::translate("kest::app::ReportDocument", "Файл записи:\t") + document.recordName);
    if (const QDateTime written = RecordTime(document); written.isValid()) {
        head << QCoreApplication::translate("kest::app::ReportDocument", "Файл записан:\t") + written.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    if (session != nullptr && session->HasRecord()) {
        head << QCoreApplication::translate("kest::app::ReportDocument", "Длительность записи:\t%1 (%2)")
                    .arg(Clock(session->Duration()),
                         CountWords(session->Intervals().size(), "RR-интервал",
                                                        "RR-интервала", "RR-интервалов", "RR interval", "RR intervals"));
    }
    head << QCoreApplication::translate("kest::app::ReportDocument", "Дата отчёта:\t") + document.made.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    page.AlignedLines(head, fonts.body);
    page.Space(kSectionGap, fonts.body);

    if (pictures.chart) {
        page.Image(pictures.chart);
        page.Space(kSectionGap, fonts.body);
    }

    page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Общие результаты"), fonts.heading, page.LineHeight(fonts.body));
    page.AlignedLines(document.memoLines, fonts.body);
    page.Space(kSectionGap, fonts.body);

    if (session != nullptr && session->IsAnalysed() && session->Result()->summary) {
        const kest::Summary& s = *session->Result()->summary;
        const QStringList values = {
            QCoreApplication::translate("kest::app::ReportDocument", "Среднее по стационарным выборкам"),
            QString::fromStdString(kest::FormatFixed(s.averages.Mean, 1, 0, separator)),
            QString::fromStdString(kest::FormatFixed(s.averages.SDNN, 1, 0, separator)),
            QString::fromStdString(kest::FormatFixed(s.averages.b1, 1, 3, separator))};
        const QStringList levels = {QCoreApplication::translate("kest::app::ReportDocument", "Уровень по шкале 1–9"), QString::number(s.levels.nMean),
                                    QString::number(s.levels.nSDNN), QString::number(s.levels.nb1)};
        page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Три фактора и их уровни"), fonts.heading, page.TableStart(fonts.small));
        page.Table({QCoreApplication::translate("kest::app::ReportDocument", "Фактор"), QCoreApplication::translate("kest::app::ReportDocument", "Mean, мс"), QCoreApplication::translate("kest::app::ReportDocument", "SDNN, мс"),
                    QStringLiteral("b1")},
                   2, [values, levels](int r) { return r == 0 ? values : levels; }, fonts.small, true,
                   false);
        page.Space(kSectionGap, fonts.body);
    }

    if (session != nullptr) {
        if (const QString artefacts = ArtefactLine(*session, document.memoLines, separator); !artefacts.isEmpty()) {
            page.Text(artefacts, fonts.body);
            page.Space(kSectionGap, fonts.body);
        }
    }

    std::vector<kest::IndexRow> indexRows;
    if (session != nullptr && session->HasRecord()) {
        indexRows = kest::IndexRows(session->Indices(), WindowLanguage());
        QStringList heads;
        QStringList values;
        for (const kest::IndexId id : kKeyIndices) {
            const kest::IndexRow& row = indexRows[static_cast<std::size_t>(id)];
            heads << (row.unit.empty() ? KeyIndexName(id)
                                       : KeyIndexName(id) + QStringLiteral(", ") + FromUtf8(row.unit));
            values << IndexValueText(row, separator);
        }
        page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Основные индексы ВСР. ") + IndicesSeries(*session), fonts.heading,
                  page.TableStart(fonts.small));
        page.Table(heads, 1, [values](int) { return values; }, fonts.small, false);
        page.Space(kSectionGap, fonts.body);
    }

    page.WritingPlace(QCoreApplication::translate("kest::app::ReportDocument", "Заключение врача:"), kConclusionLines, fonts.body);
    page.SignatureLine(fonts.body);
    page.Space(kSectionGap, fonts.body);

    if (LongRecord(document)) {
        if (pictures.trend) {
            page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Тренд функционального состояния"), fonts.heading,
                      page.ImageHeight(*pictures.trend));
            page.Image(pictures.trend);
            page.Space(kSectionGap, fonts.body);
        }
        auto hours = std::make_shared<HourTable>(HourlyTable(*session, separator));
        page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Средние по часам записи"), fonts.heading, page.TableStart(fonts.small));
        page.Table(hours->headers, static_cast<int>(hours->rows.size()),
                   [hours](int r) { return hours->rows[r]; }, fonts.small, true);
        page.Space(kSectionGap, fonts.body);
    }

    // All indices as a table, by group.
    if (!indexRows.empty()) {
        auto rows = std::make_shared<std::vector<QStringList>>();
        std::optional<kest::IndexGroup> group;
        for (const kest::IndexRow& row : indexRows) {
            const kest::IndexGroup g = kest::IndexInfos[static_cast<std::size_t>(row.id)].group;
            if (group != g) {
                group = g;
                rows->push_back({FromUtf8((WindowLanguage() == kest::Language::English ? kest::IndexGroupTitlesEnglish : kest::IndexGroupTitles)[static_cast<std::size_t>(g)])});
            }
            rows->push_back({FromUtf8(row.name),
                             row.value ? IndexValueText(row, separator)
                                       : IndexValueText(row, separator) + QStringLiteral(" (") +
                                             FromUtf8(kest::UndefinedText(*row.reason, WindowLanguage())) + QLatin1Char(')'),
                             FromUtf8(row.unit)});
        }
        page.Text(FromUtf8(WindowLanguage() == kest::Language::English ? kest::kIndicesTitleEnglish : kest::kIndicesTitle), fonts.heading, page.LineHeight(fonts.body) + page.TableStart(fonts.small));
        page.Text(IndicesSeries(*session), fonts.body, page.TableStart(fonts.small));
        page.Table({QCoreApplication::translate("kest::app::ReportDocument", "Показатель"), QCoreApplication::translate("kest::app::ReportDocument", "Значение"), QCoreApplication::translate("kest::app::ReportDocument", "Единицы")},
                   static_cast<int>(rows->size()), [rows](int r) { return (*rows)[static_cast<std::size_t>(r)]; },
                   fonts.small, true, false, true);
        page.Space(kSectionGap, fonts.body);
    }

    if (!document.readingNotes.isEmpty()) {
        page.Text(ReadingNotesHeading(), fonts.heading, page.LineHeight(fonts.body));
        for (const QString& note : document.readingNotes) {
            page.Text(note, fonts.body);
        }
        page.Space(kSectionGap, fonts.body);
    }

    if (!document.settingsLines.isEmpty()) {
        page.Text(document.settingsLines.front(), fonts.heading, page.LineHeight(fonts.body));
        for (qsizetype i = 1; i < document.settingsLines.size(); ++i) {
            page.Text(document.settingsLines[i], fonts.small);
        }
        page.Space(kSectionGap, fonts.body);
    }

    if (document.grid != nullptr && document.withGrid) {
        const StringGridModel& grid = *document.grid;
        page.PageBreak();
        page.Text(QCoreApplication::translate("kest::app::ReportDocument", "Приложение. ") + GridHeading(), fonts.heading, page.TableStart(fonts.small));
        page.Table(GridHeaders(grid), FilledGridRows(grid),
                   [&grid](int r) { return GridRow(grid, r + StringGridModel::kFixedRows); },
                   fonts.small, false);
    }
    return page;
}

// The running header and the foot of page `number` of `count`.
void PaintFrame(QPainter& p, const QPaintDevice& device, const ReportDocument& document, int number,
                int count) {
    const Fonts fonts = ReportFonts();
    const int line = QFontMetrics(fonts.running, &device).height();
    const int width = device.width();
    p.setFont(fonts.running);
    p.setPen(QColor(60, 60, 60));
    const QString right = (document.recordName.isEmpty() ? QCoreApplication::translate("kest::app::ReportDocument", "встроенная запись")
                                                         : document.recordName) +
                          QStringLiteral("   ") + document.made.toString(QStringLiteral("dd.MM.yyyy"));
    const int rightWidth = QFontMetrics(fonts.running, &device).horizontalAdvance(right);
    p.drawText(QRect(0, 0, width - rightWidth - line, line),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, document.caption);
    p.drawText(QRect(0, 0, width, line), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, right);
    p.setPen(QPen(QColor(150, 150, 150), 0));
    p.drawLine(0, line + line / 4, width, line + line / 4);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(0, device.height() - line, width, line),
               Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
               QCoreApplication::translate("kest::app::ReportDocument", "стр. %1 из %2").arg(number).arg(count));
}

}  // namespace

bool GridAppendixByDefault(const RecordSession& session) {
    return !session.IsAnalysed() || session.Result()->windows.size() <= kGridAppendixMostWindows;
}

int ReportPageCount(const QPagedPaintDevice& device, const ReportDocument& document) {
    // The pictures' heights follow from their fixed aspects; they are not drawn to count pages.
    Pictures sizes;
    const QSize chart(kImageWidth, static_cast<int>(kImageWidth * kChartAspect));
    if (document.bars != nullptr && document.bars->PointCount() > 0) {
        sizes.chart = std::make_shared<const QImage>(chart, QImage::Format_Mono);
    }
    if (LongRecord(document)) {
        sizes.trend = std::make_shared<const QImage>(
            QSize(kImageWidth, static_cast<int>(kImageWidth * kTrendAspect)), QImage::Format_Mono);
    }
    return static_cast<int>(LayOut(device, document, sizes).Pages().size());
}

int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document, const PageChoice& choice) {
    const Pictures pictures = MakePictures(document, device.width());
    const Layout layout = LayOut(device, document, pictures);
    const auto& pages = layout.Pages();
    const int count = static_cast<int>(pages.size());
    const int from = std::max(1, choice.from);
    const int to = choice.to > 0 ? std::min(count, choice.to) : count;
    std::vector<int> order;
    for (int p = from; p <= to; ++p) {
        order.push_back(p);
    }
    if (choice.lastFirst) {
        std::reverse(order.begin(), order.end());
    }
    std::vector<int> sequence;
    const int copies = std::max(1, choice.copies);
    if (choice.collate) {
        for (int c = 0; c < copies; ++c) {
            sequence.insert(sequence.end(), order.begin(), order.end());
        }
    } else {
        for (const int p : order) {
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), p);
        }
    }
    if (sequence.empty()) {
        return count;
    }
    QPainter painter(&device);
    bool first = true;
    for (const int number : sequence) {
        if (!first) {
            device.newPage();
        }
        first = false;
        PaintFrame(painter, device, document, number, count);
        painter.save();
        painter.translate(0, layout.Top());
        for (const DrawOp& op : pages[static_cast<std::size_t>(number - 1)]) {
            op(painter);
        }
        painter.restore();
    }
    return count;
}

bool PrintReportDocument(QPrinter& printer, const ReportDocument& document) {
    PageChoice choice;
    if (printer.printRange() == QPrinter::PageRange) {
        choice.from = printer.fromPage();
        choice.to = printer.toPage();
        if (choice.from > ReportPageCount(printer, document)) {
            return false;
        }
    }
    // A printer that makes the copies itself gets each page once.
    choice.copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    choice.collate = printer.collateCopies();
    choice.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    PaintReportDocument(printer, document, choice);
    // Printed to a file, the report is health data as a saved one is: its owner's only.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QFile::setPermissions(printer.outputFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

bool WriteReportPdf(const QString& path, const ReportDocument& document, QString& problem) {
    // Written beside the target and moved into place, so a failure leaves no half file.
    QSaveFile file(path);
    // A report is health data: only its owner reads it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        problem = file.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kPdfResolution);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                           QPageLayout::Millimeter);
        pdf.setTitle(QCoreApplication::translate("kest::app::ReportDocument", "Анализ вариабельности сердечного ритма — %1")
                         .arg(document.recordName.isEmpty() ? document.caption : document.recordName));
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
    text += document.caption + '\n';
    for (const QString& line : document.subjectLines) {
        text += QString(line).replace(QLatin1Char('\t'), QLatin1Char(' ')) + '\n';
    }
    text += RecordLine(document) + '\n' + DateLine(document) + "\n\n";
    if (!document.readingNotes.isEmpty()) {
        text += ReadingNotesHeading() + '\n' + document.readingNotes.join('\n') + "\n\n";
    }
    text += QCoreApplication::translate("kest::app::ReportDocument", "Общие результаты\n");
    for (const QString& line : document.memoLines) {
        text += line + '\n';
    }
    if (document.grid != nullptr && document.withGrid) {
        text += QCoreApplication::translate("kest::app::ReportDocument",
            "\nРезультаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10\n");
        const StringGridModel& grid = *document.grid;
        text += grid.RangeText(StringGridModel::kFixedRows,
                               FilledGridRows(grid) - 1 + StringGridModel::kFixedRows, 0,
                               grid.columnCount() - 1, QLatin1Char('\t'));
    }
    if (document.session != nullptr && document.session->HasRecord()) {
        text += '\n';
        for (const std::string& line : kest::IndexReportLines(document.session->Indices(),
                                                              kest::LocaleDecimalSeparator(), WindowLanguage())) {
            text += QString::fromStdString(line) + '\n';
        }
    }
    if (LongRecord(document)) {
        const HourTable hours = HourlyTable(*document.session, kest::LocaleDecimalSeparator());
        text += QCoreApplication::translate("kest::app::ReportDocument", "\nСредние по часам записи\n") + hours.headers.join('\t') + '\n';
        for (const QStringList& row : hours.rows) {
            text += row.join('\t') + '\n';
        }
    }
    if (!document.settingsLines.isEmpty()) {
        text += '\n' + document.settingsLines.join('\n') + '\n';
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
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        problem = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kest::app
