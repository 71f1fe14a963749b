/*
 * Draws a record's intervals as bars with a colour each, and lets the user page, scroll and zoom
 * along them or render them all into one image. A bar series is filled in key order and handed to
 * FitPoints, which keeps a pointer to it, fits the vertical range, works out the elapsed times and
 * shows the first page. From then on each move ends in ShowPage or ShowRange, which set the
 * horizontal range and keep the pager in step through the shared span_ and pageCount_. The time
 * tickers read the interval ends and the clock start through shared pointers, so refilling those
 * changes the labels without new tickers. Marks are placed from the vertical range, so they are
 * set after the fit and again whenever it changes.
 */
#include "app/rr_chart.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSharedPointer>
#include <algorithm>
#include <cmath>

#include "app/fonts.h"

namespace kest::app {

namespace {

// Margins round the plotting area, as fractions of the chart's height.
constexpr double kTopMargin = 0.06;
// This margin also holds the pager, which PlacePager fits between the axis labels and the widget's
// lower edge.
constexpr double kBottomMargin = 0.07;
// The left axis begins this fraction of the plotting area's height below the area's top.
constexpr double kAxisStart = 0.05;
// Minor ticks between two labels, on both axes.
constexpr int kMinorTicks = 4;
// Interval numbers between two labels of the horizontal axis.
constexpr double kIntervalLabelStep = 50;
// The vertical range widens in whole steps of this many ms.
constexpr double kRangeStep = 100;
// Chart texts: the chart's own default face.
constexpr int kChartFontPixels = 11;

// The horizontal axis: a label every 50 intervals as a plain whole number ("###0"); a chart
// zoomed out so far that the labels would crowd labels every 100, 200, 500, 1000... intervals.
class IntervalTicker : public QCPAxisTickerFixed {
public:
    // With ssNone the base class takes the tick step as set, so the step chosen in getTickStep is
    // not rescaled.
    explicit IntervalTicker(QCPAxis* axis) : axis_(axis) {
        setTickStep(kIntervalLabelStep);
        setScaleStrategy(QCPAxisTickerFixed::ssNone);
    }

protected:
    // Doubling the label's width leaves a gap as wide as the label itself. With 50000 intervals on
    // 600 pixels and labels 30 pixels wide, the step grows until 50000 / step * 60 is no more than
    // 600, which is at 5000. The limit of 30 rounds ends the loop even for an endless range.
    double getTickStep(const QCPRange& range) override {
        const double labelWidth =
            2 * QFontMetricsF(axis_->tickLabelFont()).horizontalAdvance(QString::number(qRound64(range.upper)));
        const double pixels = std::max(1, axis_->axisRect()->width());
        double step = kIntervalLabelStep;
        for (int i = 0; range.size() / step * labelWidth > pixels && i < 30; ++i) {
            step *= (i % 3 == 1) ? 2.5 : 2;  // 50, 100, 250, 500, 1000, 2500, ...
        }
        // Stored in the base class too, so that its own step agrees with the one returned here.
        setTickStep(step);
        return step;
    }
    int getSubTickCount(double) override { return kMinorTicks; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        return QString::number(qRound64(tick));
    }

private:
    QCPAxis* axis_;
};

// The vertical axis: labels padded with zeros to four digits ("0000"), as close together as
// they go without crowding: the smallest step of 1, 2 or 5 times a power of ten that leaves each
// label its own height and a tenth of it as a gap.
class DurationTicker : public QCPAxisTicker {
public:
    explicit DurationTicker(QCPAxis* axis) : axis_(axis) {}

protected:
    // On 300 pixels with a font 14 high the pitch is 15.4, so 19 labels fit. A range of 2000 then
    // needs a step of at least 105.3; the power is 100, 1 * 100 is too small and 2 * 100 is taken.
    double getTickStep(const QCPRange& range) override {
        const double pixels = std::max(1, axis_->axisRect()->height());
        const double pitch = 1.1 * QFontMetricsF(axis_->tickLabelFont()).height();
        const double labels = std::max(1.0, std::floor(pixels / pitch));
        // A step below 1 would repeat labels, because getTickLabel rounds them to whole numbers.
        const double least = std::max(1.0, range.size() / labels);
        const double power = std::pow(10.0, std::floor(std::log10(least)));
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            if (mantissa * power >= least) {
                return mantissa * power;
            }
        }
        // Reached when the least step is over five times the power: 700 gives 1000.
        return 10 * power;
    }
    int getSubTickCount(double) override { return kMinorTicks; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        const qint64 value = qRound64(tick);
        // The sign is added outside the padding, so -50 becomes "-0050" and not "0-50".
        const QString digits = QStringLiteral("%1").arg(qAbs(value), 4, 10, QLatin1Char('0'));
        return value < 0 ? QLatin1Char('-') + digits : digits;
    }

private:
    QCPAxis* axis_;
};

// The horizontal axis as the time from the record's start: labels "h:mm:ss" at round times, as
// many as fit, placed at the interval whose end they fall on. `ends` holds the time at the end of
// each interval (key i + 1).
class ElapsedTicker : public QCPAxisTicker {
public:
    // Both pointers are shared with the chart, so the ticker sees new times at once. Without
    // `clockStart` the labels stay times from the record's start.
    ElapsedTicker(QCPAxis* axis, std::shared_ptr<std::vector<double>> ends,
                  std::shared_ptr<std::optional<double>> clockStart = {})
        : axis_(axis), ends_(std::move(ends)), clockStart_(std::move(clockStart)) {}

    // The time at key `key` (interval number, fractions in between).
    double TimeAt(double key) const {
        // Interpolates within the interval. With ends at 0.8, 1.6 and 2.6 s, key 1.5 lies halfway
        // between the first two: 0.8 + 0.8 * 0.5 = 1.2 s. Keys before the record give 0 and keys
        // past it the last end, so ticks stop where the record does.
        const std::vector<double>& ends = *ends_;
        if (ends.empty() || key <= 0) {
            return 0;
        }
        const auto whole = static_cast<std::size_t>(std::floor(key));
        if (whole >= ends.size()) {
            return ends.back();
        }
        const double before = whole == 0 ? 0 : ends[whole - 1];
        return before + (ends[whole] - before) * (key - std::floor(key));
    }
    // The key at time `seconds`.
    double KeyAt(double seconds) const {
        // The inverse of TimeAt: 1.2 s finds the end at 1.6 s, index 1, and gives 1 + 0.4 / 0.8 =
        // 1.5. The binary search needs ends that never decrease. Times past the last end give the
        // number of intervals.
        const std::vector<double>& ends = *ends_;
        const auto after = std::lower_bound(ends.begin(), ends.end(), seconds);
        if (after == ends.end()) {
            return double(ends.size());
        }
        const auto i = static_cast<std::size_t>(after - ends.begin());
        const double before = i == 0 ? 0 : ends[i - 1];
        // The test is for a first interval that ends at 0, where the division would be 0 by 0.
        const double part = ends[i] > before ? (seconds - before) / (ends[i] - before) : 0;
        return double(i) + part;
    }

protected:
    // Replaces the base class's even spacing, since round times fall on uneven keys. The first
    // step that leaves no more ticks than labels fit is taken: with room for 6 labels, 95 s gives
    // 9.5 at 10 s, 6.3 at 15 s and 3.2 at 30 s, so ticks stand at 0, 30, 60 and 90 s.
    QVector<double> createTickVector(double, const QCPRange& range) override {
        QVector<double> ticks;
        const double from = TimeAt(range.lower);
        const double to = TimeAt(range.upper);
        // A label is "00:00:00" wide with room on both sides.
        const double labelWidth = QFontMetricsF(axis_->tickLabelFont()).horizontalAdvance(QStringLiteral("00:00:00")) * 1.8;
        const double labels = std::max(1.0, std::floor(axis_->axisRect()->width() / labelWidth));
        static constexpr double kSteps[] = {1,   2,    5,    10,   15,   30,    60,    120,   300,
                                            600, 900,  1800, 3600, 7200, 10800, 21600, 43200, 86400};
        // The longest step stays in force when even it would give more ticks than fit.
        double step = kSteps[std::size(kSteps) - 1];
        for (const double candidate : kSteps) {
            if ((to - from) / candidate <= labels) {
                step = candidate;
                break;
            }
        }
        for (double t = std::ceil(from / step) * step; t <= to; t += step) {
            ticks << KeyAt(t);
        }
        return ticks;
    }
    int getSubTickCount(double) override { return 0; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        // The tick is a key, so it is turned back into the time it was placed for; rounding
        // removes the error of the way there and back.
        auto total = static_cast<long long>(std::llround(TimeAt(tick)));
        // A record started at 86390 s of the day shows its 30th second as 86420 % 86400 = 20,
        // "00:00:20".
        if (clockStart_ && clockStart_->has_value()) {
            // The time of day: from the record's start, around midnight as often as it passes.
            total = (total + static_cast<long long>(std::llround(**clockStart_))) % 86400;
            return QStringLiteral("%1:%2:%3")
                .arg(total / 3600, 2, 10, QLatin1Char('0'))
                .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(total % 60, 2, 10, QLatin1Char('0'));
        }
        // Hours are neither padded nor wrapped, so a record longer than a day goes on counting:
        // 3723 s is "1:02:03" and 90000 s is "25:00:00".
        return QStringLiteral("%1:%2:%3")
            .arg(total / 3600)
            .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(total % 60, 2, 10, QLatin1Char('0'));
    }

private:
    QCPAxis* axis_;
    std::shared_ptr<std::vector<double>> ends_;
    std::shared_ptr<std::optional<double>> clockStart_;  // set for the clock axis's ticker only
};

const QColor kOutlierColour(230, 120, 0);
const QColor kGapColour(0, 90, 200);

// Pens of width 0 are cosmetic: one device pixel wide at any scale. The ticks have no length
// inside the plotting area and point outwards only.
void StyleAxis(QCPAxis& axis, const QColor& gridColour) {
    const QPen black(Qt::black, 0);
    axis.setBasePen(black);
    axis.setTickPen(black);
    axis.setSubTickPen(black);
    axis.setTickLength(0, 4);
    axis.setSubTickLength(0, 2);
    axis.setTickLabelFont(DialogFont(kChartFontPixels));
    axis.setLabelFont(DialogFont(kChartFontPixels));
    axis.setTickLabelColor(Qt::black);
    axis.setLabelColor(Qt::black);
    axis.grid()->setPen(QPen(gridColour, 0));
    axis.grid()->setSubGridVisible(false);
    axis.grid()->setZeroLinePen(Qt::NoPen);
}

}  // namespace

// ---- RRBars -------------------------------------------------------------------------------------

RRBars::RRBars(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPBars(keyAxis, valueAxis) {
    // Without outlines and antialiasing, narrow neighbouring bars keep their own colours instead
    // of blending at the edges.
    setPen(Qt::NoPen);
    setSelectable(QCP::stNone);
    setAntialiased(false);
    setAntialiasedFill(false);
}

// Points and colours are matched by position, so both are emptied together.
void RRBars::Clear() {
    data()->clear();
    colours_.clear();
}

// The container sorts points by key while colours are simply appended, so keys must not decrease
// from call to call; a smaller key would shift the colours of the points after it.
void RRBars::AddPoint(double x, double y, const QColor& colour) {
    addData(x, y);
    colours_.append(colour.rgba());
}

int RRBars::PointCount() const { return data()->size(); }

// An index out of range gives an invalid colour instead of reading past the list.
QColor RRBars::PointColour(int index) const {
    return index >= 0 && index < colours_.size() ? QColor::fromRgba(colours_[index]) : QColor();
}

// Only the colours get room in advance; the point container grows by itself.
void RRBars::Reserve(int count) { colours_.reserve(count); }

// Gives back the spare memory at both ends of the point container and in the colour list; meant
// for after the last AddPoint.
void RRBars::Squeeze() {
    data()->squeeze(true, true);
    colours_.squeeze();
}

// Copies the points into this series' own container, so later changes to either series leave the
// other alone.
void RRBars::CopyPoints(const RRBars& other) {
    data()->set(*other.data());
    colours_ = other.colours_;
}

// Replaces the base class's drawing, which has a single brush for the whole series. Bars are drawn
// from their value to the base value, each with the colour at its own index.
void RRBars::draw(QCPPainter* painter) {
    if (mKeyAxis.isNull() || mValueAxis.isNull() || mDataContainer->isEmpty()) {
        return;
    }
    QCPBarsDataContainer::const_iterator begin;
    QCPBarsDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end);
    applyDefaultAntialiasingHint(painter);
    painter->setPen(Qt::NoPen);
    const double basePixel = mValueAxis->coordToPixel(mBaseValue);
    // Where the bars shown outnumber the pixels across, the bars of each pixel column are drawn as
    // one: the column's tallest bar in its colour, which is what the bars drawn one by one would
    // leave to see, at a fraction of the cost.
    const double across = std::abs(mKeyAxis->coordToPixel(mKeyAxis->range().upper) -
                                   mKeyAxis->coordToPixel(mKeyAxis->range().lower));
    // On 600 pixels the merging starts above 1200 visible bars; up to that each bar is drawn by
    // itself.
    if (double(end - begin) > 2 * across) {
        double lower = 0;
        double upper = 0;
        // The first visible bar's width stands for all of them, and at least one pixel is drawn so
        // that thin bars do not vanish.
        getPixelWidth(begin->key, lower, upper);
        const double width = std::max(1.0, std::abs(upper - lower));
        long column = 0;
        double top = 0;
        QRgb colour = 0;
        bool open = false;
        // Draws the column gathered so far. `open` keeps the first call, made before any bar was
        // taken, from drawing an empty one.
        const auto flush = [&] {
            if (open) {
                painter->setBrush(QColor::fromRgba(colour));
                painter->drawRect(QRectF(QPointF(double(column), top), QPointF(double(column) + width, basePixel))
                                      .normalized());
            }
        };
        for (auto it = begin; it != end; ++it) {
            // Counted from the first point of the series and not the first visible one, because
            // colours_ covers the whole series.
            const auto index = static_cast<int>(it - mDataContainer->constBegin());
            // Bars come in key order, so those of one pixel column follow one another and a new
            // column means the last is complete.
            const long at = std::lround(std::floor(mKeyAxis->coordToPixel(it->key) + lower));
            const double valuePixel = mValueAxis->coordToPixel(it->value);
            if (!open || at != column) {
                flush();
                column = at;
                top = valuePixel;
                colour = index < colours_.size() ? colours_[index] : 0;
                open = true;
            } else if (valuePixel < top) {
                // Pixel rows count downwards, so the smaller value is the taller bar; of equally
                // tall bars the first keeps its colour.
                top = valuePixel;
                colour = index < colours_.size() ? colours_[index] : 0;
            }
        }
        // No later bar closes the last column, so it is drawn here.
        flush();
        return;
    }
    for (auto it = begin; it != end; ++it) {
        const auto index = static_cast<int>(it - mDataContainer->constBegin());
        double lower = 0;
        double upper = 0;
        getPixelWidth(it->key, lower, upper);
        const double keyPixel = mKeyAxis->coordToPixel(it->key);
        const double valuePixel = mValueAxis->coordToPixel(it->value);
        painter->setBrush(PointColour(index));
        // Normalizing turns the rectangle the right way round when the value lies below the base.
        painter->drawRect(
            QRectF(QPointF(keyPixel + lower, valuePixel), QPointF(keyPixel + upper, basePixel))
                .normalized());
    }
}

// ---- RRChart ------------------------------------------------------------------------------------

RRChart::RRChart(QWidget* parent)
    : QCustomPlot(parent),
      pager_(new QScrollBar(Qt::Horizontal, this)),
      ends_(std::make_shared<std::vector<double>>()) {
    setBackground(Qt::white);
    axisRect()->setBackground(Qt::white);
    legend->setVisible(false);
    // The library's own dragging and wheel zoom stay off; the event handlers below do that work
    // and keep the view within the record.
    setInteractions(QCP::Interactions());
    setNotAntialiasedElements(QCP::aeAxes | QCP::aeGrid | QCP::aeSubGrid | QCP::aePlottables |
                              QCP::aeZeroLine);

    const QColor gridColour = palette().color(QPalette::Midlight);
    StyleAxis(*xAxis, gridColour);
    StyleAxis(*yAxis, gridColour);
    intervalTicker_ = QSharedPointer<QCPAxisTicker>(new IntervalTicker(xAxis));
    // The time tickers share ends_, which UpdateTimes refills in place; SetTimeAxis only swaps
    // which ticker the axis uses.
    timeTicker_ = QSharedPointer<QCPAxisTicker>(new ElapsedTicker(xAxis, ends_));
    clockTicker_ = QSharedPointer<QCPAxisTicker>(new ElapsedTicker(xAxis, ends_, clockStart_));
    xAxis->setTicker(intervalTicker_);
    yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new DurationTicker(yAxis)));
    xAxis->setRange(0, kPointsPerPage);
    yAxis->setRange(kMinValue, kMaxValue);
    yAxis->setLabel(tr("Длительность RR, msec"));

    // The top gap of the axis rect is set in updateLayout(); the other sides fit the axes.
    axisRect()->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    plotLayout()->setAutoMargins(QCP::msNone);
    // A box dragged over a paged chart shows the intervals it spans (the vertical range stays).
    axisRect()->setRangeZoomAxes(xAxis, nullptr);
    // ShowPage and ShowRange work with span_ already set, so their own changes pass this test and
    // only a range of another size goes on. The call is queued so that it runs after the zoom that
    // sent the signal has finished; the tolerance absorbs rounding in the range's size.
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this](const QCPRange& range) {
        if (paged_ && std::abs(range.size() - span_) > 1e-9) {
            // Zoomed by the box: kept within the record and to the least span.
            QMetaObject::invokeMethod(this, [this, range] { ShowRange(range.lower, range.upper); },
                                      Qt::QueuedConnection);
        }
    });

    pager_->setObjectName(QStringLiteral("ChartPager"));
    pager_->setRange(0, 0);
    pager_->setPageStep(1);
    pager_->hide();
    // A move of the pager shows its page. Code that moves the pager itself blocks this signal
    // first.
    connect(pager_, &QScrollBar::valueChanged, this, &RRChart::ShowPage);
}

// Places a triangle over each listed bar. Call it after FitPoints, since the heights come from the
// vertical range. Indices must ascend, because the keys are handed over as sorted; those beyond
// the series are skipped, and an empty list removes the marks.
void RRChart::MarkPoints(const RRBars& series, const std::vector<std::size_t>& indices) {
    if (marks_ == nullptr) {
        marks_ = new QCPGraph(xAxis, yAxis);
        marks_->setObjectName(QStringLiteral("ArtefactMarks"));
        marks_->setLineStyle(QCPGraph::lsNone);
        marks_->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, QColor(220, 0, 0), QColor(220, 0, 0), 6));
        marks_->setSelectable(QCP::stNone);
    }
    marks_->data()->clear();
    // Kept so that ShowAllValues can place the marks again for another vertical range.
    markedIndices_ = indices;
    // Just above the bar: a fiftieth of the vertical range; a bar beyond the range has its mark
    // just inside the edge, under the outlier's.
    const double lift = yAxis->range().size() / 50;
    // For a range of 0 to 2000 the lift is 40 and the limit 1880: a bar of 900 is marked at 940,
    // one of 1990 at 1880.
    const double top = yAxis->range().upper - 3 * lift;
    QVector<double> keys;
    QVector<double> values;
    const auto points = series.data();
    for (const std::size_t i : indices) {
        if (i < static_cast<std::size_t>(points->size())) {
            const auto point = points->at(static_cast<int>(i));
            keys << point->key;
            values << std::min(point->value + lift, top);
        }
    }
    marks_->setData(keys, values, true);
    replot(rpQueuedReplot);
}

// Starts afresh on a series: first page, standard span. The order matters: FitValues reads paged_,
// series_ and points_, and the pager and the page need span_ and the page count.
void RRChart::FitPoints(const RRBars& series, bool paged) {
    paged_ = paged;
    // Only the address is kept, and ShowAllValues reads the series through it later, so the series
    // must outlive that use.
    series_ = &series;
    points_ = series.PointCount();
    FitValues();
    setSelectionRectMode(paged ? QCP::srmZoom : QCP::srmNone);
    // Keys reach the chart only while it has the focus, which a click gives to a paged chart.
    setFocusPolicy(paged ? Qt::ClickFocus : Qt::NoFocus);
    span_ = kPointsPerPage;
    UpdateTimes();
    UpdatePager();
    pager_->setVisible(paged && pageCount_ > 1);
    ShowPage(0);
}

// A paged chart fits the bulk of its values and marks the rest at the edges; otherwise the
// standard range is widened until every value fits, so 2310 raises the top to 2400 where the
// standard range ends lower.
void RRChart::FitValues() {
    double low = kMinValue;
    double high = kMaxValue;
    const auto points = series_->data();
    if (paged_ && points_ > 0 && !allValues_) {
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(points_));
        for (auto it = points->constBegin(); it != points->constEnd(); ++it) {
            values.push_back(it->value);
        }
        const auto at = [&values](double share) {
            // Finds the value at a share of the sorted order without a full sort: share 0.01 of
            // 1001 values is the one at position 10. The reordering does no harm to the second
            // call, which needs the same values in any order.
            const auto k = static_cast<std::size_t>(share * double(values.size() - 1));
            std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
            return values[k];
        };
        const double from = at(kOutlierShare);
        const double to = at(1 - kOutlierShare);
        // With 620 and 1080 the spare is 46 and the range becomes 500 to 1200. The least spread of
        // one step keeps a flat record visible: all values at 800 give a spare of 10 and a range
        // of 700 to 900, not an empty one.
        const double spare = std::max(to - from, kRangeStep) / 10;
        low = std::max(0.0, std::floor((from - spare) / kRangeStep) * kRangeStep);
        high = std::ceil((to + spare) / kRangeStep) * kRangeStep;
    } else {
        for (auto it = points->constBegin(); it != points->constEnd(); ++it) {
            low = std::min(low, std::floor(it->value / kRangeStep) * kRangeStep);
            high = std::max(high, std::ceil(it->value / kRangeStep) * kRangeStep);
        }
    }
    yAxis->setRange(low, high);

    // The values beyond the range stand at its edges, marked.
    if (outliers_ == nullptr) {
        outliers_ = new QCPGraph(xAxis, yAxis);
        outliers_->setObjectName(QStringLiteral("OutlierMarks"));
        outliers_->setLineStyle(QCPGraph::lsNone);
        outliers_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, kOutlierColour, kOutlierColour, 7));
        outliers_->setSelectable(QCP::stNone);
    }
    QVector<double> keys;
    QVector<double> values;
    // In a range of 500 to 1200 the inset is 8.75, so a value of 1900 is marked at 1191.25, where
    // the mark is not cut off.
    const double inset = (high - low) / 80;
    for (auto it = points->constBegin(); it != points->constEnd(); ++it) {
        if (it->value > high || it->value < low) {
            keys << it->key;
            values << (it->value > high ? high - inset : low + inset);
        }
    }
    // Runs with empty lists too, which clears the marks of an earlier fit.
    outliers_->setData(keys, values, true);
}

void RRChart::UpdatePager() {
    // 1000 points at a span of 300 make 4 pages. The small allowance keeps a quotient a hair over
    // a whole number from adding a page, and an empty series still has one.
    pageCount_ = std::max(1, static_cast<int>(std::ceil(double(points_) / span_ - 1e-9)));
    // Unblocked, a changed value would call ShowPage and snap a freely scrolled view to the start
    // of a page.
    pager_->blockSignals(true);
    pager_->setRange(0, pageCount_ - 1);
    // The nearest page is shown for a view between pages: a start of 700 at a span of 300 gives
    // page 2.
    pager_->setValue(std::clamp(static_cast<int>(std::lround(xAxis->range().lower / span_)), 0, pageCount_ - 1));
    pager_->blockSignals(false);
    if (paged_) {
        pager_->setVisible(pageCount_ > 1);
    }
}

// Pages count from 0, and one outside the record becomes the nearest there is. It serves both the
// pager's signal and direct calls, so it sets the pager only where the two differ.
void RRChart::ShowPage(int page) {
    page = std::clamp(page, 0, pageCount_ - 1);
    // The last page keeps the width of the others, however few points it holds.
    const QCPRange range(double(page) * span_, double(page) * span_ + span_);
    if (xAxis->range() != range) {
        xAxis->setRange(range);
    }
    if (pager_->value() != page) {
        pager_->blockSignals(true);
        pager_->setValue(page);
        pager_->blockSignals(false);
    }
    replot(rpQueuedReplot);
}

// The one way to a free range: the span is limited first, then the start is moved so that the view
// stays within the record. With 1000 points, 900 to 1200 becomes 700 to 1000. An unpaged chart
// ignores the call.
void RRChart::ShowRange(double from, double to) {
    if (!paged_) {
        return;
    }
    const double most = std::max(double(kPointsPerPage), double(points_));
    double span = std::clamp(to - from, kLeastSpan, most);
    // The inner maximum keeps the upper limit from falling below the lower when the record is
    // shorter than the span; the view then starts at 0.
    from = std::clamp(from, 0.0, std::max(0.0, double(points_) - span));
    // Set before the axis range, so that the rangeChanged handler finds the sizes equal and does
    // not call back here.
    span_ = span;
    const QCPRange range(from, from + span);
    if (xAxis->range() != range) {
        xAxis->setRange(range);
    }
    UpdatePager();
    replot(rpQueuedReplot);
}

// Brings an interval into view without changing the zoom. The view starts at a whole multiple of
// the span: at a span of 80, index 130 shows 80 to 160.
void RRChart::ShowInterval(std::size_t index) {
    if (!paged_ || span_ == kPointsPerPage) {
        ShowPage(static_cast<int>(double(index) / span_));
        return;
    }
    const double start = std::floor(double(index) / span_) * span_;
    ShowRange(start, start + span_);
}

// Keeps the point at `centre` in its place on screen. Halving 200 to 400 about 250, a quarter of
// the way in, gives 225 to 325 when no limit applies. The span is limited here as well as in
// ShowRange, because the start is worked out from it.
void RRChart::Zoom(double factor, double centre) {
    const QCPRange range = xAxis->range();
    const double span = std::clamp(range.size() * factor, kLeastSpan,
                                   std::max(double(kPointsPerPage), double(points_)));
    const double share = range.size() > 0 ? (centre - range.lower) / range.size() : 0.5;
    ShowRange(centre - share * span, centre - share * span + span);
}

void RRChart::wheelEvent(QWheelEvent* event) {
    if (!paged_) {
        // Left unaccepted so that the wheel can scroll whatever holds the chart.
        event->ignore();
        return;
    }
    // Qt reports 120 units for a notch; finer devices give fractions, which both the power and the
    // shift below take as they come.
    const double notches = event->angleDelta().y() / 120.0;
    const QCPRange range = xAxis->range();
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        // A notch forward shrinks the span to 0.8 of itself about the pointer; a notch back widens
        // it by 1 / 0.8.
        Zoom(std::pow(0.8, notches), xAxis->pixelToCoord(event->position().x()));
    } else {
        // A notch moves a quarter of the span; with Shift a whole span.
        const double share = (event->modifiers() & Qt::ShiftModifier) != 0 ? 1.0 : 0.25;
        // Turning forward moves towards the record's start: a notch back at a span of 300 shifts
        // the view 75 intervals on.
        const double shift = -notches * share * range.size();
        ShowRange(range.lower + shift, range.upper + shift);
    }
    event->accept();
}

void RRChart::keyPressEvent(QKeyEvent* event) {
    // EditKey is asked first; a key it reports as handled goes no further, in paged and unpaged
    // charts alike.
    if (EditKey(event)) {
        return;
    }
    if (!paged_) {
        QCustomPlot::keyPressEvent(event);
        return;
    }
    const QCPRange range = xAxis->range();
    const double span = range.size();
    switch (event->key()) {
        case Qt::Key_Left:
            ShowRange(range.lower - span / 4, range.upper - span / 4);
            break;
        case Qt::Key_Right:
            ShowRange(range.lower + span / 4, range.upper + span / 4);
            break;
        case Qt::Key_PageUp:
            ShowRange(range.lower - span, range.upper - span);
            break;
        case Qt::Key_PageDown:
            ShowRange(range.lower + span, range.upper + span);
            break;
        case Qt::Key_Home:
            ShowRange(0, span);
            break;
        case Qt::Key_End:
            // For a record shorter than the span the start is negative here, and ShowRange moves
            // it to 0.
            ShowRange(double(points_) - span, double(points_));
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Zoom(0.5, range.center());
            break;
        case Qt::Key_Minus:
            Zoom(2.0, range.center());
            break;
        case Qt::Key_0:
        case Qt::Key_Escape:
            // The span comes first, then the page count made from it, then the page, which
            // ShowPage limits by that count. The page is the one holding the left edge of the old
            // view.
            span_ = kPointsPerPage;
            UpdatePager();
            ShowPage(static_cast<int>(range.lower / kPointsPerPage));
            break;
        default:
            QCustomPlot::keyPressEvent(event);
            return;
    }
    event->accept();
}

// The menu lives only for this call: exec returns once it is closed, and the chosen action has run
// by then.
void RRChart::contextMenuEvent(QContextMenuEvent* event) {
    if (!paged_) {
        QCustomPlot::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ChartMenu"));
    QAction* intervals = menu.addAction(tr("Ось X: номера интервалов"), this,
                                        [this] { SetTimeAxis(TimeAxis::Intervals); });
    intervals->setObjectName(QStringLiteral("ChartIntervalAxis"));
    intervals->setCheckable(true);
    intervals->setChecked(timeAxis_ == TimeAxis::Intervals);
    QAction* elapsed = menu.addAction(tr("Ось X: время от начала записи"), this,
                                      [this] { SetTimeAxis(TimeAxis::Elapsed); });
    elapsed->setObjectName(QStringLiteral("ChartTimeAxis"));
    elapsed->setCheckable(true);
    elapsed->setChecked(timeAxis_ == TimeAxis::Elapsed);
    // The time of day is offered only when the record's start on the clock is known.
    if (clockStart_->has_value()) {
        QAction* clock = menu.addAction(tr("Ось X: время суток"), this,
                                        [this] { SetTimeAxis(TimeAxis::Clock); });
        clock->setObjectName(QStringLiteral("ChartClockAxis"));
        clock->setCheckable(true);
        clock->setChecked(timeAxis_ == TimeAxis::Clock);
    }
    QAction* all = menu.addAction(tr("Шкала RR по всем значениям"), this,
                                  [this](bool on) { ShowAllValues(on); });
    all->setObjectName(QStringLiteral("ChartAllValues"));
    all->setCheckable(true);
    all->setChecked(allValues_);
    menu.addSeparator();
    menu.addAction(tr("Вся запись"), this, [this] { ShowRange(0, double(points_)); });
    menu.addAction(tr("Страницы по %1 интервалов (0)").arg(kPointsPerPage), this, [this] {
        const double from = xAxis->range().lower;
        span_ = kPointsPerPage;
        UpdatePager();
        ShowPage(static_cast<int>(from / kPointsPerPage));
    });
    menu.addSeparator();
    // These entries explain the controls and marks; they are disabled, so they can be read but not
    // chosen.
    for (const QString& note :
         {tr("Колесо — листать, Ctrl+колесо или +/− — масштаб, рамка мышью — приблизить"),
          tr("◆ у края шкалы — значение за её пределами; ▼ — артефакт; пунктир — разрыв записи")}) {
        menu.addAction(note)->setEnabled(false);
    }
    menu.exec(event->globalPos());
}

// Before a series is fitted only the choice is stored, and the next FitValues follows it.
void RRChart::ShowAllValues(bool on) {
    allValues_ = on;
    if (series_ == nullptr) {
        return;
    }
    // The range comes first, since both kinds of marks are placed from it. The index lists are
    // passed as copies, because MarkPoints assigns its argument to the very member the list comes
    // from.
    FitValues();
    if (marks_ != nullptr) {
        MarkPoints(*series_, std::vector<std::size_t>(markedIndices_));
    }
    if (editMarks_ != nullptr) {
        MarkEdited(*series_, std::vector<std::size_t>(editedIndices_));
    }
    replot(rpQueuedReplot);
}

// The time of day without a known start falls back to elapsed time, so the clock ticker never
// labels the axis without one.
void RRChart::SetTimeAxis(TimeAxis axis) {
    if (axis == TimeAxis::Clock && !clockStart_->has_value()) {
        axis = TimeAxis::Elapsed;
    }
    timeAxis_ = axis;
    xAxis->setTicker(axis == TimeAxis::Clock     ? clockTicker_
                     : axis == TimeAxis::Elapsed ? timeTicker_
                                                 : intervalTicker_);
    xAxis->setLabel(axis == TimeAxis::Clock     ? tr("Время суток, чч:мм:сс")
                    : axis == TimeAxis::Elapsed ? tr("Время от начала записи, ч:мм:сс")
                                                : QString());
    replot(rpQueuedReplot);
}

// Written through the shared pointer, so the clock ticker reads the new value. Taking the start
// away while the axis shows the time of day moves the axis to elapsed time.
void RRChart::SetClockStart(std::optional<double> secondOfDay) {
    *clockStart_ = secondOfDay;
    if (timeAxis_ == TimeAxis::Clock && !secondOfDay) {
        SetTimeAxis(TimeAxis::Elapsed);
    }
}

// Sums the intervals, in ms, into end times in seconds. With two intervals of 800 ms and a gap of
// 10 s after the first, the ends are 0.8 and 11.6.
void RRChart::UpdateTimes() {
    std::vector<double>& ends = *ends_;
    ends.clear();
    const RRBars* points = series_;
    // The series may have been removed from the chart since it was fitted. hasPlottable only
    // compares pointers, so this is checked before anything is read through it; the times are then
    // left empty.
    if (points == nullptr || !hasPlottable(const_cast<RRBars*>(points))) {
        return;
    }
    ends.reserve(static_cast<std::size_t>(points->data()->size()));
    // Gaps are taken in one pass with the intervals, so they must be ordered by `before`, counted
    // from 1: one that matches no interval holds back those after it. Several after the same
    // interval are added together.
    auto gap = gaps_.begin();
    double t = 0;
    std::size_t i = 0;
    for (auto it = points->data()->constBegin(); it != points->data()->constEnd(); ++it, ++i) {
        t += it->value / 1000.0;
        ends.push_back(t);
        // The time a gap leaves out runs after the interval it follows.
        while (gap != gaps_.end() && gap->before == i + 1) {
            t += gap->seconds;
            ++gap;
        }
    }
}

// Replaces the gaps and their marks. removeItem deletes each line and text, so the lists of
// pointers are emptied before new ones go in.
void RRChart::MarkGaps(const std::vector<kest::RecordGap>& gaps) {
    for (QCPItemStraightLine* line : gapLines_) {
        removeItem(line);
    }
    for (QCPItemText* text : gapTexts_) {
        removeItem(text);
    }
    gapLines_.clear();
    gapTexts_.clear();
    gaps_ = gaps;
    for (const kest::RecordGap& gap : gaps_) {
        // Half a key past the interval before the gap: a gap after interval 3 stands at 3.5,
        // between the bars at 3 and 4.
        const double key = double(gap.before) + 0.5;
        auto* line = new QCPItemStraightLine(this);
        line->setObjectName(QStringLiteral("GapLine"));
        line->point1->setCoords(key, 0);
        line->point2->setCoords(key, 1);
        line->setPen(QPen(kGapColour, 2, Qt::DashLine));
        line->setSelectable(false);
        gapLines_.push_back(line);
        auto* text = new QCPItemText(this);
        text->setObjectName(QStringLiteral("GapText"));
        // The height is a share of the plotting area, so the text stays near the top whatever the
        // vertical range, while its key still moves with the chart.
        text->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        text->position->setCoords(key, 0.02);
        text->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setPadding(QMargins(3, 0, 0, 0));
        text->setColor(kGapColour);
        text->setFont(DialogFont(kChartFontPixels));
        // Short gaps keep one decimal: 3.4 s reads "3.4", 42.3 s reads "42".
        text->setText(tr("разрыв %1 с").arg(QString::number(gap.seconds, 'f', gap.seconds < 10 ? 1 : 0)));
        text->setSelectable(false);
        text->setClipToAxisRect(true);
        gapTexts_.push_back(text);
    }
    // The gaps are part of the elapsed times, so the ends are summed again before the redraw.
    UpdateTimes();
    replot(rpQueuedReplot);
}

void RRChart::updateLayout() {
    // The margins follow the chart's height; the left axis's gap at the top follows the height of
    // the plotting area, which the bottom axis's labels decide. The tick steps follow the axis
    // lengths, so the layout runs again until it is settled (twice, or three times at first).
    const int height = viewport().height();
    plotLayout()->setMargins(
        QMargins(0, qRound(kTopMargin * height), 0, qRound(kBottomMargin * height)));
    for (int pass = 0; pass < 3; ++pass) {
        const QRect before = axisRect()->rect();
        QCustomPlot::updateLayout();
        QCPAxisRect* area = axisRect();
        // Measured from the outer edge, the height includes the gap itself, so setting the gap
        // does not change the height it is taken from. A height of 400 gives a gap of 20.
        const int plotHeight = area->bottom() - area->outerRect().top();
        const int gap = qRound(kAxisStart * plotHeight);
        QMargins margins = area->margins();
        if (margins.top() != gap) {
            margins.setTop(gap);
            area->setMargins(margins);
            // The new margin takes effect only in another layout pass; the limit of three passes
            // ends the loop even if the sizes never settle.
            continue;
        }
        if (area->rect() == before) {
            break;
        }
    }
    // Last, because the pager is placed from the settled plotting area.
    PlacePager();
}

void RRChart::PlacePager() {
    // In the bottom margin, under the labels, as wide as the plotting area.
    const QRect area = axisRect()->rect();
    const int barHeight = pager_->sizeHint().height();
    const int marginTop = axisRect()->outerRect().bottom() + 1;
    const int marginHeight = viewport().bottom() + 1 - marginTop;
    // Centred in what the margin leaves: a bar 16 high in a margin of 30 starts 7 pixels down. A
    // margin too small shrinks the bar, to nothing if need be.
    pager_->setGeometry(area.left(), marginTop + std::max(0, (marginHeight - barHeight) / 2),
                        area.width(), std::min(barHeight, std::max(0, marginHeight)));
}

// Builds a second chart that is never shown, so the view on screen stays as it is.
QImage RRChart::WholeRecordImage(const RRBars& bars, const std::vector<std::size_t>& marked,
                                 QSize size, double scale, const std::vector<kest::RecordGap>& gaps) {
    RRChart chart;
    chart.resize(size);
    // The chart owns the series made here and deletes it on return. The points are copied because
    // a series belongs to the one chart it was made for.
    auto* all = new RRBars(chart.xAxis, chart.yAxis);
    all->CopyPoints(bars);
    all->setBaseValue(bars.baseValue());
    // Comes before the ticker and range below, since fitting sets the horizontal range to the
    // first page, and before the marks, which need the vertical range.
    chart.FitPoints(*all);
    const int count = std::max(1, all->PointCount());
    // Every interval in the width of the image; the labels as far apart as they fit.
    chart.xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    chart.xAxis->ticker()->setTickCount(10);
    chart.xAxis->setNumberFormat(QStringLiteral("f"));
    chart.xAxis->setNumberPrecision(0);
    // The whole record is the image's range, not a zoom to keep within pages.
    chart.xAxis->blockSignals(true);
    // Blocked signals keep the constructor's rangeChanged handler from treating this as a zoom.
    chart.xAxis->setRange(0, count);
    all->setWidthType(QCPBars::wtAbsolute);
    // 3000 intervals on 600 pixels would get 0.2 pixels each and are drawn 1 wide; few intervals
    // get no more than the source's own width figure, which must be at least 1 for the limits to
    // hold.
    all->setWidth(std::clamp(double(size.width()) / count, 1.0, double(bars.width())));
    if (!marked.empty()) {
        chart.MarkPoints(*all, marked);
    }
    if (!gaps.empty()) {
        chart.MarkGaps(gaps);
    }
    return chart.toPixmap(size.width(), size.height(), scale).toImage();
}

void RRChart::paintEvent(QPaintEvent* event) {
    // The chart paints first, with a painter of its own, so the bevel lies on top and is not
    // covered by the background.
    QCustomPlot::paintEvent(event);
    // A lowered bevel one pixel wide round the whole chart.
    QPainter painter(this);
    const QRect r = rect();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace kest::app
