#include "app/trend_window.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/fonts.h"
#include "app/record_session.h"
#include "app/translations.h"
#include "core/base/number_format.h"
#include "core/model/class_texts.h"
#include "core/model/results_grid.h"
#include "core/model/trend.h"

namespace kest::app {

namespace {

constexpr int kClasses = 8;
// The row of the class bands that marks the windows that do not count.
constexpr double kNotCountedRow = 0;
QString PercentLabel() { return TrendWindow::tr("Выраженность, %"); }
// Ticks a value axis aims at (its ticker's default at most).
constexpr int kLeastValueTicks = 2;
constexpr int kMostValueTicks = 5;
// Height of a band, in class steps.
constexpr double kBandHeight = 0.8;
constexpr int kChartFontPixels = 11;
// Width of the legend beside the plot.
constexpr int kLegendWidth = 240;

enum Row { kClassRow, kPercentRow, kMeanRow, kSdnnRow, kB1Row, kRowCount };

QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

QString Clock(double seconds) {
    const auto total = static_cast<long long>(std::floor(seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

HourTable HourlyTable(const RecordSession& session, const std::string& decimalSeparator) {
    HourTable table;
    table.headers = {TrendWindow::tr("Час записи"), TrendWindow::tr("Выборок"),
                     TrendWindow::tr("Стационарных"), TrendWindow::tr("Mean, мс"),
                     TrendWindow::tr("SDNN, мс"), QStringLiteral("b1"),
                     TrendWindow::tr("Класс"), TrendWindow::tr("Выраженность, %")};
    if (!session.IsAnalysed() || session.Duration() <= kest::kSecondsPerHour) {
        return table;
    }
    const QString none = QString::fromUtf8(kest::kNoValue.data(),
                                           static_cast<qsizetype>(kest::kNoValue.size()));
    for (const kest::HourSummary& hour :
         kest::HourlySummaries(*session.Result(), session.WindowStarts())) {
        QStringList row;
        const double from = double(hour.hour) * kest::kSecondsPerHour;
        row << Clock(from) + QStringLiteral("–") + Clock(from + kest::kSecondsPerHour)
            << QString::number(hour.windows)
            << QString::number(hour.summary ? hour.summary->stationaryCount : 0);
        if (hour.summary) {
            const kest::Summary& s = *hour.summary;
            row << Trimmed(kest::FormatFixed(s.averages.Mean, 4, 0, decimalSeparator))
                << Trimmed(kest::FormatFixed(s.averages.SDNN, 4, 0, decimalSeparator))
                << Trimmed(kest::FormatFixed(s.averages.b1, 4, 3, decimalSeparator))
                << QString::number(s.functionalClass) << QString::number(s.percent);
        } else {
            for (int i = 0; i < 5; ++i) {
                row << none;
            }
        }
        table.rows << row;
        const std::vector<double>& starts = session.WindowStarts();
        const auto first = std::lower_bound(starts.begin(), starts.end(), from);
        table.firstWindows.push_back(static_cast<int>(first - starts.begin()) + 1);
    }
    return table;
}

// ---- TrendPlot ----------------------------------------------------------------------------------

QColor TrendPlot::ClassColour(int functionalClass) {
    static const QColor colours[kClasses + 1] = {
        QColor(160, 160, 160), QColor(46, 139, 87),  QColor(124, 179, 66),
        QColor(251, 192, 45),  QColor(251, 140, 0),  QColor(229, 57, 53),
        QColor(142, 36, 170),  QColor(30, 136, 229), QColor(0, 172, 193)};
    return colours[std::clamp(functionalClass, 0, kClasses)];
}

TrendPlot::TrendPlot(QWidget* parent) : QCustomPlot(parent) {
    setObjectName(QStringLiteral("TrendPlot"));
    setBackground(Qt::white);
    plotLayout()->clear();
    plotLayout()->setRowSpacing(0);
    auto* margins = new QCPMarginGroup(this);
    const QString labels[kRowCount] = {tr("Класс"), PercentLabel(),
                                       tr("Mean, мс"), tr("SDNN, мс"),
                                       QStringLiteral("b1")};
    for (int r = 0; r < kRowCount; ++r) {
        QCPAxisRect* row = AddRow(labels[r]);
        row->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        plotLayout()->addElement(r, 0, row);
    }
    plotLayout()->setRowStretchFactor(kClassRow, 1.3);
    // Only the lowest row labels the time axis; all rows show the same span of time.
    for (QCPAxisRect* row : rows_) {
        QCPAxis* time = row->axis(QCPAxis::atBottom);
        time->setTickLabels(row == rows_.back());
        connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this](const QCPRange& range) {
                    for (QCPAxisRect* other : rows_) {
                        if (other->axis(QCPAxis::atBottom)->range() != range) {
                            other->axis(QCPAxis::atBottom)->setRange(range);
                        }
                    }
                });
    }
    rows_.back()->axis(QCPAxis::atBottom)->setLabel(tr("Начало выборки от начала записи, ч:мм:сс"));

    QCPAxis* classes = rows_[kClassRow]->axis(QCPAxis::atLeft);
    LabelClasses(1);
    classes->setRange(kNotCountedRow - 0.5, kClasses + 0.5);
    // In a low window the class row has no room for a label at every class.
    connect(this, &QCustomPlot::afterLayout, this, [this] {
        QCPAxis* axis = rows_[kClassRow]->axis(QCPAxis::atLeft);
        const double perClass = rows_[kClassRow]->rect().height() / (axis->range().size());
        // A digit's own height and a little space between neighbours.
        const int labelHeight =
            QFontMetrics(axis->tickLabelFont()).tightBoundingRect(QStringLiteral("8")).height() + 4;
        bool changed = LabelClasses(perClass >= labelHeight ? 1 : 2);
        // Likewise the value rows: fewer ticks where the row is low, so labels keep apart.
        for (int r = kPercentRow; r < kRowCount; ++r) {
            const QSharedPointer<QCPAxisTicker> ticker = rows_[r]->axis(QCPAxis::atLeft)->ticker();
            const int ticks = std::clamp(static_cast<int>(rows_[r]->rect().height() / (1.4 * labelHeight)),
                                         kLeastValueTicks, kMostValueTicks);
            if (ticker->tickCount() != ticks) {
                ticker->setTickCount(ticks);
                changed = true;
            }
        }
        // The expression's label is long: in a low row it is only its unit.
        QCPAxis* percent = rows_[kPercentRow]->axis(QCPAxis::atLeft);
        const QString label = QFontMetrics(percent->labelFont()).horizontalAdvance(PercentLabel()) <=
                                      rows_[kPercentRow]->outerRect().height()
                                  ? PercentLabel()
                                  : QStringLiteral("%");
        if (percent->label() != label) {
            percent->setLabel(label);
            changed = true;
        }
        if (changed) {
            replot(rpQueuedReplot);
        }
    });
    classes->grid()->setVisible(false);
    rows_[kPercentRow]->axis(QCPAxis::atLeft)->setRange(0, 105);

    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    for (QCPAxisRect* row : rows_) {
        row->setRangeDrag(Qt::Horizontal);
        row->setRangeZoom(Qt::Horizontal);
    }
}

QCPAxisRect* TrendPlot::AddRow(const QString& label) {
    auto* row = new QCPAxisRect(this);
    QCPAxis* time = row->axis(QCPAxis::atBottom);
    auto ticker = QSharedPointer<QCPAxisTickerTime>::create();
    ticker->setTimeFormat(QStringLiteral("%h:%m:%s"));
    time->setTicker(ticker);
    for (QCPAxis* axis : {time, row->axis(QCPAxis::atLeft)}) {
        axis->setTickLabelFont(DialogFont(kChartFontPixels));
        axis->setLabelFont(DialogFont(kChartFontPixels));
    }
    row->axis(QCPAxis::atLeft)->setLabel(label);
    rows_.push_back(row);
    return row;
}

void TrendPlot::SetRecord(const RecordSession& session, bool draw) {
    clearPlottables();
    clearItems();
    cursor_.clear();
    starts_ = session.WindowStarts();
    if (!session.IsAnalysed()) {
        if (draw) {
            replot();
        }
        return;
    }
    const auto& windows = session.Result()->windows;
    const std::size_t count = std::min(windows.size(), starts_.size());
    // Each band is as wide as the step between windows.
    const double step = count > 1 ? (starts_[count - 1] - starts_[0]) / double(count - 1)
                                  : session.Duration();
    const auto axes = [this](Row r) {
        return std::pair{rows_[r]->axis(QCPAxis::atBottom), rows_[r]->axis(QCPAxis::atLeft)};
    };

    std::vector<QCPBars*> bands(kClasses + 1, nullptr);
    for (int c = 0; c <= kClasses; ++c) {
        auto [time, value] = axes(kClassRow);
        auto* band = new QCPBars(time, value);
        band->setObjectName(c == 0 ? QStringLiteral("NotCounted") : QStringLiteral("Class%1").arg(c));
        band->setName(c == 0 ? tr("не учтена") : tr("Класс %1").arg(c));
        band->setWidthType(QCPBars::wtPlotCoords);
        band->setWidth(std::max(step, 1e-3));
        band->setBaseValue((c == 0 ? kNotCountedRow : c) - kBandHeight / 2);
        band->setPen(Qt::NoPen);
        band->setBrush(ClassColour(c));
        band->setAntialiased(false);
        bands[static_cast<std::size_t>(c)] = band;
    }
    struct Line {
        Row row;
        QCPGraph* all;
        QCPGraph* notCounted;
    };
    std::vector<Line> lines;
    const QString names[kRowCount] = {QString(), QStringLiteral("Percent"), QStringLiteral("Mean"),
                                      QStringLiteral("SDNN"), QStringLiteral("b1")};
    for (Row r : {kPercentRow, kMeanRow, kSdnnRow, kB1Row}) {
        auto [time, value] = axes(r);
        auto* all = new QCPGraph(time, value);
        all->setObjectName(names[r]);
        all->setPen(QPen(QColor(30, 30, 30), 0));
        auto* marks = new QCPGraph(time, value);
        marks->setObjectName(names[r] + QStringLiteral("NotCounted"));
        marks->setLineStyle(QCPGraph::lsNone);
        marks->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCross, QColor(220, 0, 0), 5));
        lines.push_back({r, all, marks});
    }

    for (std::size_t w = 0; w < count; ++w) {
        const kest::WindowResult& window = windows[w];
        const double t = starts_[w];
        if (window.functionalClass >= 1 && window.functionalClass <= kClasses) {
            bands[window.functionalClass]->addData(t, kBandHeight);
        }
        if (!window.stationary) {
            bands[0]->addData(t, kBandHeight);
        }
        const double values[kRowCount] = {
            0, static_cast<double>(window.percent), static_cast<double>(window.factors.Mean),
            static_cast<double>(window.factors.SDNN), static_cast<double>(window.factors.b1)};
        for (const Line& line : lines) {
            // A window without values leaves a gap in the line.
            const double v = window.degenerate ? std::nan("") : values[line.row];
            line.all->addData(t, v);
            if (!window.stationary && !window.degenerate) {
                line.notCounted->addData(t, v);
            }
        }
    }
    for (const Line& line : lines) {
        line.all->rescaleValueAxis(false, false);
        QCPAxis* value = rows_[line.row]->axis(QCPAxis::atLeft);
        const QCPRange range = value->range();
        const double pad = std::max(range.size() * 0.08, line.row == kB1Row ? 0.01 : 1.0);
        value->setRange(range.lower - pad, range.upper + pad);
    }
    rows_[kPercentRow]->axis(QCPAxis::atLeft)->setRange(0, 105);

    // The gaps of the record, shaded across every row.
    for (const kest::TimelineGap& gap :
         kest::TimelineGaps(session.Intervals(), session.AnalysedRecordGaps())) {
        for (QCPAxisRect* row : rows_) {
            auto* shade = new QCPItemRect(this);
            shade->setObjectName(QStringLiteral("Gap"));
            shade->setClipAxisRect(row);
            for (QCPItemPosition* corner : {shade->topLeft, shade->bottomRight}) {
                corner->setAxes(row->axis(QCPAxis::atBottom), row->axis(QCPAxis::atLeft));
                corner->setAxisRect(row);
                corner->setTypeX(QCPItemPosition::ptPlotCoords);
                corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
            }
            shade->topLeft->setCoords(gap.startSeconds, 0);
            shade->bottomRight->setCoords(gap.startSeconds + gap.seconds, 1);
            shade->setPen(Qt::NoPen);
            shade->setBrush(QColor(255, 0, 0, 60));
        }
    }

    const double end = count > 0 ? starts_[count - 1] + step : 1;
    rows_.front()->axis(QCPAxis::atBottom)->setRange(0, std::max(end, 1.0));
    if (draw) {
        replot();
    }
}

int TrendPlot::WindowAt(double seconds) const {
    if (starts_.empty()) {
        return 0;
    }
    const auto after = std::lower_bound(starts_.begin(), starts_.end(), seconds);
    auto nearest = after;
    if (after == starts_.end() ||
        (after != starts_.begin() && seconds - *(after - 1) < *after - seconds)) {
        nearest = after - 1;
    }
    return static_cast<int>(nearest - starts_.begin()) + 1;
}

void TrendPlot::MarkWindow(int number) {
    for (QCPItemStraightLine* line : cursor_) {
        removeItem(line);
    }
    cursor_.clear();
    if (number >= 1 && static_cast<std::size_t>(number) <= starts_.size()) {
        const double t = starts_[static_cast<std::size_t>(number - 1)];
        for (QCPAxisRect* row : rows_) {
            auto* line = new QCPItemStraightLine(this);
            line->setObjectName(QStringLiteral("Cursor"));
            line->setClipAxisRect(row);
            for (QCPItemPosition* p : {line->point1, line->point2}) {
                p->setAxes(row->axis(QCPAxis::atBottom), row->axis(QCPAxis::atLeft));
            }
            line->point1->setCoords(t, 0);
            line->point2->setCoords(t, 1);
            line->setPen(QPen(QColor(0, 0, 200), 0, Qt::DashLine));
            cursor_.push_back(line);
        }
    }
    replot(rpQueuedReplot);
}

void TrendPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) != 0) {
        // The start of a range of the record, not a window.
        for (QCPAxisRect* row : rows_) {
            if (row->rect().contains(event->pos())) {
                dragFrom_ = row->axis(QCPAxis::atBottom)->pixelToCoord(event->pos().x());
                event->accept();
                return;
            }
        }
    }
    if (event->button() == Qt::LeftButton) {
        for (QCPAxisRect* row : rows_) {
            if (row->rect().contains(event->pos())) {
                const int number = WindowAt(row->axis(QCPAxis::atBottom)->pixelToCoord(event->pos().x()));
                if (number > 0) {
                    MarkWindow(number);
                    emit WindowChosen(number);
                }
                break;
            }
        }
    }
    QCustomPlot::mousePressEvent(event);
}

void TrendPlot::mouseReleaseEvent(QMouseEvent* event) {
    if (dragFrom_ && event->button() == Qt::LeftButton && !rows_.empty()) {
        const double to = rows_.front()->axis(QCPAxis::atBottom)->pixelToCoord(event->pos().x());
        const double from = *dragFrom_;
        dragFrom_.reset();
        if (to != from) {
            emit TimeRangeSelected(std::max(0.0, std::min(from, to)), std::max(from, to));
        }
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

bool TrendPlot::LabelClasses(int step) {
    if (step == classLabelStep_) {
        return false;
    }
    classLabelStep_ = step;
    // Every class keeps its tick; every `step`-th class, counted from the highest, its number.
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    ticker->addTick(kNotCountedRow, tr("не учтена"));
    for (int c = 1; c <= kClasses; ++c) {
        ticker->addTick(c, (kClasses - c) % step == 0 ? QString::number(c) : QString());
    }
    rows_[kClassRow]->axis(QCPAxis::atLeft)->setTicker(ticker);
    return true;
}

// ---- TrendWindow --------------------------------------------------------------------------------

namespace {

// The class's name without "Функциональный класс N.", quotes and all: "Норма".
QString ShortClassName(int functionalClass) {
    const std::string_view title = kest::ClassName(static_cast<std::uint8_t>(functionalClass), WindowLanguage());
    QString name = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    const qsizetype open = name.indexOf(QLatin1Char('"'));
    return open >= 0 ? name.mid(open + 1).remove(QLatin1Char('"')) : name;
}

QString Swatch(const QColor& colour, const QString& sign = QStringLiteral("&#9632;")) {
    return QStringLiteral("<span style=\"color:%1; font-size:large\">%2</span>").arg(colour.name(), sign);
}

}  // namespace

QString TrendLegendHtml() {
    QString html = TrendWindow::tr("<b>Классы</b><table cellspacing=\"2\">");
    for (int c = 1; c <= kClasses; ++c) {
        html += QStringLiteral("<tr><td valign=\"top\">%1</td><td valign=\"top\"><b>%2</b></td><td>%3</td></tr>")
                    .arg(Swatch(TrendPlot::ClassColour(c)))
                    .arg(c)
                    .arg(ShortClassName(c).toHtmlEscaped());
    }
    html += TrendWindow::tr("<tr><td valign=\"top\">%1</td><td></td><td>не учтена: выборка нестационарна, "
                           "без класса или с разрывом</td></tr></table>")
                .arg(Swatch(TrendPlot::ClassColour(0)));
    html += TrendWindow::tr("<p><b>Отметки</b><table cellspacing=\"2\">"
                           "<tr><td>%1</td><td>выборка не учтена в средних</td></tr>"
                           "<tr><td>%2</td><td>разрыв записи</td></tr>"
                           "<tr><td>%3</td><td>выбранная выборка (щелчок по графику или по часу в "
                           "таблице; она же выделена в таблице выборок)</td></tr></table></p>")
                .arg(Swatch(QColor(220, 0, 0), QStringLiteral("&#215;")),
                     Swatch(QColor(255, 0, 0, 60)), Swatch(QColor(0, 0, 200), QStringLiteral("&#8942;")));
    html += TrendWindow::tr("<p>Колесо мыши — масштаб по времени, перетаскивание — сдвиг.</p>");
    return html;
}

TrendWindow::TrendWindow(QWidget* parent)
    : QDialog(parent), plot_(new TrendPlot(this)), hours_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("TrendWindow"));
    // A window of its own, not a dialog kept above the main window: the grid row a click
    // selects there must not be hidden under it.
    setWindowFlags(Qt::Window);
    hours_->setObjectName(QStringLiteral("HourTable"));
    hours_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hours_->setSelectionBehavior(QAbstractItemView::SelectRows);
    hours_->verticalHeader()->hide();
    hours_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* legend = new QLabel(TrendLegendHtml(), this);
    legend->setObjectName(QStringLiteral("TrendLegend"));
    legend->setWordWrap(true);
    legend->setTextFormat(Qt::RichText);
    legend->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // In a low window the legend scrolls rather than being cut.
    auto* legendArea = new QScrollArea(this);
    legendArea->setObjectName(QStringLiteral("TrendLegendArea"));
    legendArea->setFrameShape(QFrame::NoFrame);
    legendArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legendArea->setWidgetResizable(true);
    legendArea->setWidget(legend);
    legendArea->setFixedWidth(kLegendWidth + legendArea->verticalScrollBar()->sizeHint().width());
    auto* top = new QHBoxLayout;
    top->addWidget(plot_, 1);
    top->addWidget(legendArea);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(hours_, 1);
    connect(plot_, &TrendPlot::WindowChosen, this, &TrendWindow::WindowChosen);
    connect(hours_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && static_cast<std::size_t>(row) < hourFirstWindow_.size()) {
            plot_->MarkWindow(hourFirstWindow_[static_cast<std::size_t>(row)]);
            emit WindowChosen(hourFirstWindow_[static_cast<std::size_t>(row)]);
        }
    });
    QSize size(1200, 820);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : nullptr) {
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    resize(size);
}

void TrendWindow::PlaceClearOf(const QRect& keepClear) {
    const QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (shown == nullptr) {
        return;
    }
    const QRect area = shown->availableGeometry();
    // What the window manager's frame adds round a window: as round the main window, since
    // this one has none before it is first shown.
    const QWidget* framed = isVisible() || parentWidget() == nullptr ? this : parentWidget()->window();
    const QMargins frame(framed->geometry().left() - framed->frameGeometry().left(),
                         framed->geometry().top() - framed->frameGeometry().top(),
                         framed->frameGeometry().right() - framed->geometry().right(),
                         framed->frameGeometry().bottom() - framed->geometry().bottom());
    // The largest of the four places round the region to keep clear.
    const QRect places[] = {
        QRect(area.left(), area.top(), keepClear.left() - area.left(), area.height()),
        QRect(keepClear.right() + 1, area.top(), area.right() - keepClear.right(), area.height()),
        QRect(area.left(), area.top(), area.width(), keepClear.top() - area.top()),
        QRect(area.left(), keepClear.bottom() + 1, area.width(), area.bottom() - keepClear.bottom())};
    QRect best;
    for (const QRect& place : places) {
        if (place.isValid() && place.width() * place.height() > best.width() * best.height()) {
            best = place;
        }
    }
    const QRect inner = best.marginsRemoved(frame);
    if (inner.width() < minimumSizeHint().width() || inner.height() < minimumSizeHint().height()) {
        return;  // no room beside it: the window keeps its place
    }
    const QSize size = QSize(1200, 820).boundedTo(inner.size());
    setGeometry(QRect(inner.topLeft(), size));
}

void TrendWindow::SetRecord(const RecordSession& session) {
    setWindowTitle(session.FileName().isEmpty()
                       ? tr("Тренд")
                       : tr("Тренд — %1").arg(session.FileName()));
    plot_->SetRecord(session);
    const HourTable table = HourlyTable(session, kest::LocaleDecimalSeparator());
    hours_->clear();
    hours_->setColumnCount(static_cast<int>(table.headers.size()));
    hours_->setHorizontalHeaderLabels(table.headers);
    hours_->setRowCount(static_cast<int>(table.rows.size()));
    hourFirstWindow_ = table.firstWindows;
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(table.rows[r][c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            hours_->setItem(r, c, item);
        }
    }
    hours_->setVisible(!table.rows.isEmpty());
}

}  // namespace kest::app
