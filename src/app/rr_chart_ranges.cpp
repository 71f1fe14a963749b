/*
 * Turns mouse events on the chart into ranges and clicks, and draws ranges as translucent boxes. A
 * press goes to the edit handlers first, then to the Shift selection, and last to QCustomPlot,
 * whose own zoom box still works. Chart keys become half-open, zero-based index ranges before they
 * are shown or emitted. A box runs half a key past its outer intervals, since interval i is drawn
 * at key i + 1.
 */
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "app/fonts.h"
#include "app/rr_chart.h"

// The chart's ranges: the one selected with Shift and a dragged box, and the shaded ones.

namespace kest::app {

namespace {

const QColor kSelectionColour(0, 120, 215, 60);
constexpr int kShadeFontPixels = 11;

}  // namespace

// The x coordinates are plot keys, while y is a share of the axis rectangle, 0 at its top and 1 at
// its bottom. The box therefore keeps its full height when the value axis is rescaled. The plot
// owns the item, so callers drop it with removeItem.
QCPItemRect* RRChart::RangeRect(double from, double to, const QColor& colour) {
    auto* rect = new QCPItemRect(this);
    rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    rect->topLeft->setCoords(from, 0);
    rect->bottomRight->setCoords(to, 1);
    rect->setPen(Qt::NoPen);
    rect->setBrush(colour);
    rect->setSelectable(false);
    rect->setClipToAxisRect(true);
    // Behind the bars, which stay as they are.
    rect->setLayer(QStringLiteral("grid"));
    return rect;
}

// Accepts the two ends in either order. From 5.7 to 2.3, low is 3 and high is 5, which gives {2,
// 5}: intervals 2, 3 and 4. An empty result is {0, 0}; with no points high cannot exceed 0, so it
// comes out empty too.
std::pair<std::size_t, std::size_t> RRChart::IntervalsBetween(double a, double b) const {
    // Interval i stands at key i + 1; it is in when its key is within the box.
    const double low = std::max(1.0, std::ceil(std::min(a, b)));
    const double high = std::min(double(points_), std::floor(std::max(a, b)));
    if (high < low) {
        return {0, 0};
    }
    return {static_cast<std::size_t>(low) - 1, static_cast<std::size_t>(high)};
}

// An empty range just clears the old box. The range {2, 5} is drawn from 2.5 to 5.5, around keys 3
// to 5.
void RRChart::ShowSelection(std::size_t first, std::size_t end) {
    if (selection_ != nullptr) {
        // removeItem deletes the item, so the pointer must be cleared before anything tests it
        // again.
        removeItem(selection_);
        selection_ = nullptr;
    }
    if (first < end) {
        selection_ = RangeRect(double(first) + 0.5, double(end) + 0.5, kSelectionColour);
        selection_->setObjectName(QStringLiteral("RangeSelection"));
        selection_->setPen(QPen(kSelectionColour.darker(200), 0));
    }
    replot(rpQueuedReplot);
}

void RRChart::ShadeRanges(const std::vector<Shade>& shades) {
    for (QCPItemRect* rect : shades_) {
        removeItem(rect);
    }
    for (QCPItemText* text : shadeTexts_) {
        removeItem(text);
    }
    // The items are already deleted here; the lists must not keep their pointers for the next
    // call.
    shades_.clear();
    shadeTexts_.clear();
    for (const Shade& shade : shades) {
        QCPItemRect* rect = RangeRect(double(shade.first) + 0.5, double(shade.end) + 0.5, shade.colour);
        rect->setObjectName(QStringLiteral("RangeShade"));
        shades_.push_back(rect);
        auto* text = new QCPItemText(this);
        text->setObjectName(QStringLiteral("RangeShadeText"));
        text->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        text->position->setCoords(double(shade.first) + 0.5, 0.08);
        text->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setPadding(QMargins(4, 0, 0, 0));
        text->setFont(DialogFont(kShadeFontPixels));
        // The label in the shade's own hue, opaque and dark enough to read.
        text->setColor(QColor(shade.colour.rgb()).darker(170));
        text->setText(shade.label);
        text->setSelectable(false);
        text->setClipToAxisRect(true);
        shadeTexts_.push_back(text);
    }
    replot(rpQueuedReplot);
}

void RRChart::mousePressEvent(QMouseEvent* event) {
    if (EditPress(event)) {
        return;
    }
    if (paged_ && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) != 0 &&
        axisRect()->rect().contains(event->position().toPoint())) {
        // Kept as a chart key and not as a pixel, so both ends of the drag are compared in
        // interval units.
        dragFrom_ = xAxis->pixelToCoord(event->position().x());
        ShowSelection(0, 0);
        event->accept();
        return;
    }
    // A press that does not qualify as a plain click must not leave an earlier start behind for
    // the release to use.
    clickFrom_.reset();
    if (paged_ && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        axisRect()->rect().contains(event->position().toPoint())) {
        clickFrom_ = event->position();
    }
    QCustomPlot::mousePressEvent(event);
}

void RRChart::mouseMoveEvent(QMouseEvent* event) {
    if (EditMove(event)) {
        return;
    }
    if (dragFrom_) {
        const auto [first, end] = IntervalsBetween(*dragFrom_, xAxis->pixelToCoord(event->position().x()));
        ShowSelection(first, end);
        event->accept();
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
}

void RRChart::mouseReleaseEvent(QMouseEvent* event) {
    if (EditRelease(event)) {
        return;
    }
    if (dragFrom_ && event->button() == Qt::LeftButton) {
        auto [first, end] = IntervalsBetween(*dragFrom_, xAxis->pixelToCoord(event->position().x()));
        // Empty means that no key lay within the drag. From 3.6 to 3.9 holds no whole key, so the
        // start rounds to 4 and interval 3 is taken. The check on points_ also keeps the clamp's
        // upper bound from falling below its lower one.
        if (first == end && points_ > 0) {
            // A click selects the interval under it: a moment of the record.
            const double key = std::clamp(std::round(*dragFrom_), 1.0, double(points_));
            first = static_cast<std::size_t>(key) - 1;
            end = first + 1;
        }
        dragFrom_.reset();
        ShowSelection(first, end);
        if (first < end) {
            emit RangeSelected(first, end);
        }
        event->accept();
        return;
    }
    if (clickFrom_ && event->button() == Qt::LeftButton) {
        const QPointF from = *clickFrom_;
        clickFrom_.reset();
        // A click, not a zoom box: the interval under it, for the ECG lane.
        if ((event->position() - from).manhattanLength() < 4 && points_ > 0) {
            const double key = std::clamp(std::round(xAxis->pixelToCoord(from.x())), 1.0, double(points_));
            emit IntervalClicked(static_cast<std::size_t>(key) - 1);
        }
    }
    // QCustomPlot saw the press, so it must see the release as well to end its own drag.
    QCustomPlot::mouseReleaseEvent(event);
}

}  // namespace kest::app
