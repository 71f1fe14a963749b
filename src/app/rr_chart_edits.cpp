#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "app/rr_chart.h"

// The chart's edit modes: a key and a cursor each, a click or a drag turned into an edit asked
// for, and the marks of the beats edited by hand.

namespace kest::app {

namespace {

const QColor kStretchColour(120, 120, 120, 70);
const QColor kEditedColour(0, 90, 220);

Qt::CursorShape CursorOf(RRChart::EditMode mode) {
    switch (mode) {
        case RRChart::EditMode::Select:
            return Qt::ArrowCursor;
        case RRChart::EditMode::Delete:
            return Qt::PointingHandCursor;
        case RRChart::EditMode::Insert:
            return Qt::CrossCursor;
        case RRChart::EditMode::Move:
            return Qt::SplitHCursor;
        case RRChart::EditMode::Unusable:
            return Qt::IBeamCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

void RRChart::SetEditMode(EditMode mode) {
    const bool changed = mode != editMode_;
    editMode_ = mode;
    setCursor(CursorOf(mode));
    // The zoom box is the select mode's; the others drag edits.
    setSelectionRectMode(paged_ && mode == EditMode::Select ? QCP::srmZoom : QCP::srmNone);
    if (changed) {
        emit EditModeChanged(mode);
    }
}

void RRChart::MarkEdited(const RRBars& series, const std::vector<std::size_t>& indices) {
    if (editMarks_ == nullptr) {
        editMarks_ = new QCPGraph(xAxis, yAxis);
        editMarks_->setObjectName(QStringLiteral("EditedMarks"));
        editMarks_->setLineStyle(QCPGraph::lsNone);
        editMarks_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, kEditedColour, kEditedColour, 7));
        editMarks_->setSelectable(QCP::stNone);
    }
    editedIndices_ = indices;
    // Above the artefact marks' height, so that an interval both corrected and edited shows both.
    const double lift = yAxis->range().size() / 50;
    const double top = yAxis->range().upper - 2 * lift;
    QVector<double> keys;
    QVector<double> values;
    const auto points = series.data();
    for (const std::size_t i : indices) {
        if (i < static_cast<std::size_t>(points->size())) {
            const auto point = points->at(static_cast<int>(i));
            keys << point->key;
            // A bar below the range has its mark just inside the lower edge.
            values << std::clamp(point->value + 2.5 * lift, yAxis->range().lower + lift, top);
        }
    }
    editMarks_->setData(keys, values, true);
    replot(rpQueuedReplot);
}

bool RRChart::EditKey(QKeyEvent* event) {
    if (!paged_ || event->modifiers() != Qt::NoModifier) {
        return false;
    }
    switch (event->key()) {
        case Qt::Key_S:
            SetEditMode(EditMode::Select);
            break;
        case Qt::Key_D:
            SetEditMode(EditMode::Delete);
            break;
        case Qt::Key_I:
            SetEditMode(EditMode::Insert);
            break;
        case Qt::Key_M:
            SetEditMode(EditMode::Move);
            break;
        case Qt::Key_U:
            SetEditMode(EditMode::Unusable);
            break;
        default:
            return false;
    }
    event->accept();
    return true;
}

bool RRChart::EditPress(QMouseEvent* event) {
    if (!paged_ || editMode_ == EditMode::Select || event->button() != Qt::LeftButton ||
        (event->modifiers() & Qt::ShiftModifier) != 0 || !axisRect()->rect().contains(event->position().toPoint())) {
        return false;
    }
    editFrom_ = xAxis->pixelToCoord(event->position().x());
    event->accept();
    return true;
}

bool RRChart::EditMove(QMouseEvent* event) {
    if (!editFrom_) {
        return false;
    }
    if (editMode_ == EditMode::Move || editMode_ == EditMode::Unusable) {
        const double at = xAxis->pixelToCoord(event->position().x());
        if (editStretch_ == nullptr) {
            editStretch_ = RangeRect(*editFrom_, at, kStretchColour);
            editStretch_->setObjectName(QStringLiteral("EditStretch"));
        }
        editStretch_->topLeft->setCoords(std::min(*editFrom_, at), 0);
        editStretch_->bottomRight->setCoords(std::max(*editFrom_, at), 1);
        replot(rpQueuedReplot);
    }
    event->accept();
    return true;
}

bool RRChart::EditRelease(QMouseEvent* event) {
    if (!editFrom_ || event->button() != Qt::LeftButton) {
        return false;
    }
    const double from = *editFrom_;
    editFrom_.reset();
    if (editStretch_ != nullptr) {
        removeItem(editStretch_);
        editStretch_ = nullptr;
        replot(rpQueuedReplot);
    }
    const double to = xAxis->pixelToCoord(event->position().x());
    event->accept();
    // A click for a delete or an insert; a drag for a move or a stretch.
    const bool click = editMode_ == EditMode::Delete || editMode_ == EditMode::Insert;
    emit EditAsked(editMode_, click ? to : from, to);
    return true;
}

}  // namespace kest::app
