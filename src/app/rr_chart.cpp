#include "app/rr_chart.h"

#include <QPainter>
#include <QScrollBar>
#include <QSharedPointer>
#include <algorithm>
#include <cmath>

#include "app/fonts.h"

namespace kest::app {

namespace {

// Margins round the plotting area, as fractions of the chart's height.
constexpr double kTopMargin = 0.06;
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

// The horizontal axis: a label every 50 intervals as a plain whole number ("###0").
class IntervalTicker : public QCPAxisTickerFixed {
public:
    IntervalTicker() {
        setTickStep(kIntervalLabelStep);
        setScaleStrategy(QCPAxisTickerFixed::ssNone);
    }

protected:
    int getSubTickCount(double) override { return kMinorTicks; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        return QString::number(qRound64(tick));
    }
};

// The vertical axis: labels padded with zeros to four digits ("0000"), as close together as
// they go without crowding: the smallest step of 1, 2 or 5 times a power of ten that leaves each
// label its own height and a tenth of it as a gap.
class DurationTicker : public QCPAxisTicker {
public:
    explicit DurationTicker(QCPAxis* axis) : axis_(axis) {}

protected:
    double getTickStep(const QCPRange& range) override {
        const double pixels = std::max(1, axis_->axisRect()->height());
        const double pitch = 1.1 * QFontMetricsF(axis_->tickLabelFont()).height();
        const double labels = std::max(1.0, std::floor(pixels / pitch));
        const double least = std::max(1.0, range.size() / labels);
        const double power = std::pow(10.0, std::floor(std::log10(least)));
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            if (mantissa * power >= least) {
                return mantissa * power;
            }
        }
        return 10 * power;
    }
    int getSubTickCount(double) override { return kMinorTicks; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        const qint64 value = qRound64(tick);
        const QString digits = QStringLiteral("%1").arg(qAbs(value), 4, 10, QLatin1Char('0'));
        return value < 0 ? QLatin1Char('-') + digits : digits;
    }

private:
    QCPAxis* axis_;
};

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
    setPen(Qt::NoPen);
    setSelectable(QCP::stNone);
    setAntialiased(false);
    setAntialiasedFill(false);
}

void RRBars::Clear() {
    data()->clear();
    colours_.clear();
}

void RRBars::AddPoint(double x, double y, const QColor& colour) {
    addData(x, y);
    colours_.append(colour.rgba());
}

int RRBars::PointCount() const { return data()->size(); }

QColor RRBars::PointColour(int index) const {
    return index >= 0 && index < colours_.size() ? QColor::fromRgba(colours_[index]) : QColor();
}

void RRBars::Reserve(int count) { colours_.reserve(count); }

void RRBars::Squeeze() {
    data()->squeeze(true, true);
    colours_.squeeze();
}

void RRBars::CopyPoints(const RRBars& other) {
    data()->set(*other.data());
    colours_ = other.colours_;
}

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
    for (auto it = begin; it != end; ++it) {
        const auto index = static_cast<int>(it - mDataContainer->constBegin());
        double lower = 0;
        double upper = 0;
        getPixelWidth(it->key, lower, upper);
        const double keyPixel = mKeyAxis->coordToPixel(it->key);
        const double valuePixel = mValueAxis->coordToPixel(it->value);
        painter->setBrush(PointColour(index));
        painter->drawRect(
            QRectF(QPointF(keyPixel + lower, valuePixel), QPointF(keyPixel + upper, basePixel))
                .normalized());
    }
}

// ---- RRChart ------------------------------------------------------------------------------------

RRChart::RRChart(QWidget* parent) : QCustomPlot(parent), pager_(new QScrollBar(Qt::Horizontal, this)) {
    setBackground(Qt::white);
    axisRect()->setBackground(Qt::white);
    legend->setVisible(false);
    setInteractions(QCP::Interactions());
    setNotAntialiasedElements(QCP::aeAxes | QCP::aeGrid | QCP::aeSubGrid | QCP::aePlottables |
                              QCP::aeZeroLine);

    const QColor gridColour = palette().color(QPalette::Midlight);
    StyleAxis(*xAxis, gridColour);
    StyleAxis(*yAxis, gridColour);
    xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new IntervalTicker));
    yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new DurationTicker(yAxis)));
    xAxis->setRange(0, kPointsPerPage);
    yAxis->setRange(kMinValue, kMaxValue);
    yAxis->setLabel(QStringLiteral("Длительность RR, msec"));

    // The top gap of the axis rect is set in updateLayout(); the other sides fit the axes.
    axisRect()->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    plotLayout()->setAutoMargins(QCP::msNone);

    pager_->setObjectName(QStringLiteral("ChartPager"));
    pager_->setRange(0, 0);
    pager_->setPageStep(1);
    pager_->hide();
    connect(pager_, &QScrollBar::valueChanged, this, &RRChart::ShowPage);
}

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
    // Just above the bar: a fiftieth of the vertical range.
    const double lift = yAxis->range().size() / 50;
    QVector<double> keys;
    QVector<double> values;
    const auto points = series.data();
    for (const std::size_t i : indices) {
        if (i < static_cast<std::size_t>(points->size())) {
            const auto point = points->at(static_cast<int>(i));
            keys << point->key;
            values << point->value + lift;
        }
    }
    marks_->setData(keys, values, true);
    replot(rpQueuedReplot);
}

void RRChart::FitPoints(const RRBars& series, bool paged) {
    double low = kMinValue;
    double high = kMaxValue;
    const auto points = series.data();
    for (auto it = points->constBegin(); it != points->constEnd(); ++it) {
        low = std::min(low, std::floor(it->value / kRangeStep) * kRangeStep);
        high = std::max(high, std::ceil(it->value / kRangeStep) * kRangeStep);
    }
    yAxis->setRange(low, high);

    const int count = series.PointCount();
    pageCount_ = std::max(1, (count + kPointsPerPage - 1) / kPointsPerPage);
    pager_->blockSignals(true);
    pager_->setRange(0, pageCount_ - 1);
    pager_->setValue(0);
    pager_->blockSignals(false);
    pager_->setVisible(paged && pageCount_ > 1);
    ShowPage(0);
}

void RRChart::ShowPage(int page) {
    page = std::clamp(page, 0, pageCount_ - 1);
    // The last page keeps the width of the others, however few points it holds.
    xAxis->setRange(double(page) * kPointsPerPage, double(page + 1) * kPointsPerPage);
    if (pager_->value() != page) {
        pager_->setValue(page);
    }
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
        const int plotHeight = area->bottom() - area->outerRect().top();
        const int gap = qRound(kAxisStart * plotHeight);
        QMargins margins = area->margins();
        if (margins.top() != gap) {
            margins.setTop(gap);
            area->setMargins(margins);
            continue;
        }
        if (area->rect() == before) {
            break;
        }
    }
    PlacePager();
}

void RRChart::PlacePager() {
    // In the bottom margin, under the labels, as wide as the plotting area.
    const QRect area = axisRect()->rect();
    const int barHeight = pager_->sizeHint().height();
    const int marginTop = axisRect()->outerRect().bottom() + 1;
    const int marginHeight = viewport().bottom() + 1 - marginTop;
    pager_->setGeometry(area.left(), marginTop + std::max(0, (marginHeight - barHeight) / 2),
                        area.width(), std::min(barHeight, std::max(0, marginHeight)));
}

QImage RRChart::WholeRecordImage(const RRBars& bars, const std::vector<std::size_t>& marked,
                                 QSize size, double scale) {
    RRChart chart;
    chart.resize(size);
    auto* all = new RRBars(chart.xAxis, chart.yAxis);
    all->CopyPoints(bars);
    all->setBaseValue(bars.baseValue());
    chart.FitPoints(*all);
    const int count = std::max(1, all->PointCount());
    // Every interval in the width of the image; the labels as far apart as they fit.
    chart.xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    chart.xAxis->ticker()->setTickCount(10);
    chart.xAxis->setNumberFormat(QStringLiteral("f"));
    chart.xAxis->setNumberPrecision(0);
    chart.xAxis->setRange(0, count);
    all->setWidthType(QCPBars::wtAbsolute);
    all->setWidth(std::clamp(double(size.width()) / count, 1.0, double(bars.width())));
    if (!marked.empty()) {
        chart.MarkPoints(*all, marked);
    }
    return chart.toPixmap(size.width(), size.height(), scale).toImage();
}

void RRChart::paintEvent(QPaintEvent* event) {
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
