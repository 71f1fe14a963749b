#pragma once

#include <QColor>
#include <QVector>
#include <vector>
#include <qcustomplot.h>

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

/// The record's bar chart: white, two axes with fixed ranges, no legend and no title, no mouse
/// interaction, and a lowered one-pixel bevel round it. It shows at most kPointsPerPage points at
/// a time; a longer record gets a scroll bar in the bottom margin to page through it.
class RRChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit RRChart(QWidget* parent = nullptr);

    /// Points per page, and so the width of the horizontal axis (intervals).
    static constexpr int kPointsPerPage = 620;
    /// The vertical range the chart shows at least (ms).
    static constexpr double kMinValue = 300;
    static constexpr double kMaxValue = 1800;

    /// Makes the axes fit the points of `series`: the vertical range widens, in steps of 100 ms,
    /// to values outside kMinValue..kMaxValue; the first page is shown. With `paged` off no
    /// scroll bar pages further, and the first page is all the chart shows.
    void FitPoints(const RRBars& series, bool paged = true);
    /// Marks the points of `series` with the given 0-based indices by a small red mark above
    /// each bar, leaving the bars as they are; an empty list removes the marks.
    void MarkPoints(const RRBars& series, const std::vector<std::size_t>& indices);
    /// The marks of MarkPoints().
    QCPGraph* Marks() const { return marks_; }

    /// Number of pages of the points last fitted, at least 1.
    int PageCount() const { return pageCount_; }
    /// Shows page `page` (0-based): intervals page*620 to page*620+620 on the horizontal axis.
    void ShowPage(int page);
    /// The scroll bar that pages through a long record; hidden for a record of one page.
    QScrollBar* Pager() const { return pager_; }

    /// The whole record of `bars` on one chart, `marked` points marked as MarkPoints() does, as an image of `size` (logical pixels) drawn at
    /// `scale` device pixels per logical pixel: for a printed report.
    static QImage WholeRecordImage(const RRBars& bars, const std::vector<std::size_t>& marked,
                                   QSize size, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateLayout() override;

private:
    void PlacePager();

    QScrollBar* pager_;
    QCPGraph* marks_ = nullptr;
    int pageCount_ = 1;
};

}  // namespace kest::app
