#pragma once

#include <QColor>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <qcustomplot.h>

#include "core/record/rr_series.h"

class QScrollBar;

namespace kest::app {

/// A bar series in which every bar has its own colour, given when the point is added, and stands
/// on baseValue() reaching up to its own value (QCPBars alone would add the value to the base and
/// colour all bars alike).
class RRBars : public QCPBars {
    Q_OBJECT
public:
    RRBars(QCPAxis* keyAxis, QCPAxis* valueAxis);

    /// Removes all points.
    void Clear();
    /// Adds a point at key x (interval number) with value y (ms) in the given colour; keys are
    /// added in ascending order.
    void AddPoint(double x, double y, const QColor& colour);
    /// Number of points.
    int PointCount() const;
    /// Colour of the point with the given 0-based index.
    QColor PointColour(int index) const;
    /// Makes room for `count` points, so that adding them does not move them in memory.
    void Reserve(int count);
    /// Gives back the memory that removed points held.
    void Squeeze();
    /// Takes the points and colours of `other`.
    void CopyPoints(const RRBars& other);

protected:
    void draw(QCPPainter* painter) override;

private:
    QVector<QRgb> colours_;  // 4 bytes a point: a long record has millions
};

/// The record's bar chart: white, two axes with fixed ranges, no legend and no title, and a
/// lowered one-pixel bevel round it. It shows at most kPointsPerPage points at a time; a longer
/// record gets a scroll bar in the bottom margin to page through it. A paged chart (a record from
/// a file) also zooms and pages: Ctrl+wheel or +/- zoom, a box dragged with the mouse shows the
/// intervals it spans, the wheel and the arrow, Page Up/Down, Home and End keys page, 0 or Escape
/// go back to pages of kPointsPerPage; its context menu offers the time from the record's start
/// on the horizontal axis. On a paged chart a box dragged with Shift held selects a range of
/// intervals (RangeSelected), shaded until the next; the zoom box without Shift stays as it is.
/// Ranges can also be shaded with a label (ShadeRanges), for the phases of a test. The chart
/// without paging (the built-in record) has none of this.
class RRChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit RRChart(QWidget* parent = nullptr);

    /// Points per page, and so the width of the horizontal axis (intervals).
    static constexpr int kPointsPerPage = 620;
    /// The vertical range the chart shows at least (ms), without paging.
    static constexpr double kMinValue = 300;
    static constexpr double kMaxValue = 1800;
    /// Share of the values left out at each end when a paged chart chooses its vertical range.
    static constexpr double kOutlierShare = 0.005;

    /// What the horizontal axis counts.
    enum class TimeAxis {
        Intervals,  ///< interval numbers, as designed
        Elapsed,    ///< the time from the record's start, h:mm:ss, gaps included
        Clock,      ///< the time of day, hh:mm:ss, where the record's start is known
    };

    /// Makes the axes fit the points of `series`; the first page is shown. Without paging the
    /// vertical range widens, in steps of 100 ms, to values outside kMinValue..kMaxValue, and
    /// the first page is all the chart shows. With paging the vertical range spans the values
    /// but the kOutlierShare at each end, with a tenth of that span to spare, in steps of 100 ms;
    /// the values outside it are drawn to the range's edge and marked there (Outliers()); the
    /// context menu's "Шкала RR по всем значениям" widens it to every value.
    void FitPoints(const RRBars& series, bool paged = true);
    /// Marks the points of `series` with the given 0-based indices by a small red mark above
    /// each bar, leaving the bars as they are; an empty list removes the marks.
    void MarkPoints(const RRBars& series, const std::vector<std::size_t>& indices);
    /// The marks of MarkPoints().
    QCPGraph* Marks() const { return marks_; }
    /// The marks at the edges of the vertical range of the values beyond it (FitPoints()).
    QCPGraph* Outliers() const { return outliers_; }
    /// Draws the gaps of the recording, each a dashed line after the interval it follows, with
    /// the time it leaves out; the elapsed time axis counts that time too. Empty: no gaps.
    void MarkGaps(const std::vector<kest::RecordGap>& gaps);
    /// The gap lines of MarkGaps().
    const std::vector<QCPItemStraightLine*>& GapLines() const { return gapLines_; }

    /// Number of pages of the points last fitted at the span shown, at least 1.
    int PageCount() const { return pageCount_; }
    /// Shows page `page` (0-based) of the span shown: intervals page*span to page*span+span.
    void ShowPage(int page);
    /// Shows intervals `from` to `to` (interval numbers, a span of at least kLeastSpan), kept
    /// within the record; a paged chart only.
    void ShowRange(double from, double to);
    /// Shows the page of the span shown that holds interval `index` (0-based).
    void ShowInterval(std::size_t index);
    /// The number of intervals the horizontal axis spans.
    double Span() const { return span_; }
    /// Fewest intervals a zoomed chart spans.
    static constexpr double kLeastSpan = 20;
    /// The scroll bar that pages through a long record; hidden for a record of one page.
    QScrollBar* Pager() const { return pager_; }

    /// Widens the vertical range of a paged chart to every value, outliers included, or narrows
    /// it back to FitPoints()'s.
    void ShowAllValues(bool on);
    /// Shows interval numbers or the time from the record's start on the horizontal axis.
    void SetTimeAxis(TimeAxis axis);
    /// The record's start as seconds after midnight, which the clock time axis counts from; none:
    /// the record states no start, and the clock axis is not offered (the chart falls back to the
    /// elapsed time if it showed the clock).
    void SetClockStart(std::optional<double> secondOfDay);
    TimeAxis Axis() const { return timeAxis_; }

    /// The whole record of `bars` on one chart, `marked` points marked as MarkPoints() does, as an image of `size` (logical pixels) drawn at
    /// `scale` device pixels per logical pixel: for a printed report.
    static QImage WholeRecordImage(const RRBars& bars, const std::vector<std::size_t>& marked,
                                   QSize size, double scale,
                                   const std::vector<kest::RecordGap>& gaps = {});

    /// Shades intervals [first, end) (0-based) as the selected range; first >= end removes it.
    void ShowSelection(std::size_t first, std::size_t end);
    /// The shade of the selected range; null when none is shown.
    QCPItemRect* SelectionBox() const { return selection_; }
    /// A range of intervals [first, end) shaded in `colour` with `label` at its top.
    struct Shade {
        std::size_t first = 0;
        std::size_t end = 0;
        QColor colour;
        QString label;
    };
    /// Shades `shades`, in place of the ones shaded before; empty: none.
    void ShadeRanges(const std::vector<Shade>& shades);
    /// The shades of ShadeRanges(), in its order.
    const std::vector<QCPItemRect*>& Shades() const { return shades_; }

    /// What a plain click or drag on a paged chart does (rr_chart_edits.cpp). Each has a key on the
    /// chart (S, D, I, M, U) and a cursor; Select leaves the zoom box as it is, and Shift and a box
    /// selects a range in every mode.
    enum class EditMode {
        Select,    ///< the zoom box
        Delete,    ///< a click deletes the beat nearest it
        Insert,    ///< a click splits the interval at the point clicked
        Move,      ///< a beat dragged to another time
        Unusable,  ///< a stretch dragged over becomes a gap
    };
    void SetEditMode(EditMode mode);
    EditMode Mode() const { return editMode_; }
    /// Marks the points of `series` with the given 0-based indices, edited by hand, by a mark of
    /// their own (a blue diamond above the bar); empty: none.
    void MarkEdited(const RRBars& series, const std::vector<std::size_t>& indices);
    QCPGraph* EditMarks() const { return editMarks_; }

signals:
    /// The edit mode changed (SetEditMode, or its key on the chart).
    void EditModeChanged(kest::app::RRChart::EditMode mode);
    /// A click (both keys the same) or a drag in an edit mode other than Select, in chart keys
    /// (interval i stands at key i + 1).
    void EditAsked(kest::app::RRChart::EditMode mode, double fromKey, double toKey);
    /// Shift and a box dragged over a paged chart: the intervals [first, end) (0-based) whose bars
    /// it spans; Shift and a click: the interval under it.
    void RangeSelected(std::size_t first, std::size_t end);
    /// A plain click on a paged chart in the select mode: the interval under it (0-based).
    void IntervalClicked(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateLayout() override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PlacePager();
    void UpdatePager();
    void UpdateTimes();
    void Zoom(double factor, double centre);
    // The vertical range and the marks beyond it, for the points last fitted.
    void FitValues();
    /// The range rectangle spanning keys `from` to `to` over the whole height, below the bars.
    QCPItemRect* RangeRect(double from, double to, const QColor& colour);
    /// The intervals [first, end) whose bars lie between keys `a` and `b`.
    std::pair<std::size_t, std::size_t> IntervalsBetween(double a, double b) const;

    // The edit modes (rr_chart_edits.cpp): true when the event was theirs.
    bool EditKey(QKeyEvent* event);
    bool EditPress(QMouseEvent* event);
    bool EditMove(QMouseEvent* event);
    bool EditRelease(QMouseEvent* event);

    QScrollBar* pager_;
    QCPGraph* marks_ = nullptr;
    QCPGraph* outliers_ = nullptr;
    std::vector<QCPItemStraightLine*> gapLines_;
    std::vector<QCPItemText*> gapTexts_;
    std::vector<kest::RecordGap> gaps_;
    const RRBars* series_ = nullptr;  // the points last fitted
    QSharedPointer<QCPAxisTicker> intervalTicker_;
    QSharedPointer<QCPAxisTicker> timeTicker_;
    QSharedPointer<QCPAxisTicker> clockTicker_;  // the time of day, from clockStart_
    // Time (s) at the end of each interval, gaps included: the elapsed time axis's scale.
    std::shared_ptr<std::vector<double>> ends_;
    std::shared_ptr<std::optional<double>> clockStart_ = std::make_shared<std::optional<double>>();
    TimeAxis timeAxis_ = TimeAxis::Intervals;
    int pageCount_ = 1;
    int points_ = 0;
    double span_ = kPointsPerPage;
    bool paged_ = false;
    bool allValues_ = false;  // the vertical range spans every value, outliers included
    std::vector<std::size_t> markedIndices_;  // of MarkPoints()
    QCPItemRect* selection_ = nullptr;
    std::vector<QCPItemRect*> shades_;
    std::vector<QCPItemText*> shadeTexts_;
    std::optional<double> dragFrom_;  // the key where a Shift drag began
    EditMode editMode_ = EditMode::Select;
    std::optional<QPointF> clickFrom_;  // where a plain left press in the select mode was
    QCPGraph* editMarks_ = nullptr;
    std::vector<std::size_t> editedIndices_;
    std::optional<double> editFrom_;  // the key where an edit drag began
    QCPItemRect* editStretch_ = nullptr;  // the stretch or the move being dragged
};

}  // namespace kest::app
