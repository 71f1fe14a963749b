#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <qcustomplot.h>
#include <optional>
#include <vector>

class QTableWidget;

namespace kest::app {

class RecordSession;

/// The hourly averages of a record as a table: headers, then one row per hour.
struct HourTable {
    QStringList headers;
    QList<QStringList> rows;
    std::vector<int> firstWindows;  ///< per row: the hour's first window (1-based)
};

/// The table of each hour's averages with their class and expression; no rows for a record of
/// one hour or less. Numbers use `decimalSeparator`.
HourTable HourlyTable(const RecordSession& session, const std::string& decimalSeparator);

/// A record's windows against the time each starts from the record's start (h:mm:ss), in five
/// rows sharing that time axis: the functional class as coloured bands, the expression %, Mean,
/// SDNN and b1. Windows that do not count (non-stationary, or without a class) are marked in
/// every row, and so are the gaps of the record. A click picks the window nearest to it; a box
/// dragged with Shift selects the part of the record it spans (TimeRangeSelected).
class TrendPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit TrendPlot(QWidget* parent = nullptr);

    /// Shows the windows of the session's analysis; without `draw` the plot is only set up, for
    /// an image made of it next (toPixmap draws it).
    void SetRecord(const RecordSession& session, bool draw = true);
    /// Marks window `number` (1-based) with a cursor line; 0 removes it.
    void MarkWindow(int number);
    /// The window (1-based) that starts nearest to time `seconds`; 0 when there is none.
    int WindowAt(double seconds) const;

    /// Colour of functional class 1..8 (index 0: no class).
    static QColor ClassColour(int functionalClass);

signals:
    /// The user clicked near window `number` (1-based).
    void WindowChosen(int number);
    /// Shift and a box dragged across the plot: the times it spans, s from the record's start.
    void TimeRangeSelected(double fromSeconds, double toSeconds);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCPAxisRect* AddRow(const QString& label);

    /// Labels every `step`-th class on the class axis; false when it already does.
    bool LabelClasses(int step);

    std::vector<QCPAxisRect*> rows_;
    int classLabelStep_ = 0;
    std::vector<double> starts_;
    std::vector<QCPItemStraightLine*> cursor_;
    std::optional<double> dragFrom_;  // the time where a Shift drag began, s
};

/// The legend of the trend: each class's colour, number and name, and what the marks mean.
QString TrendLegendHtml();

/// The "Trend" window, a window of its own beside the main one: the trend plot of the analysed
/// record with its legend and, for a record over an hour, the table of its hourly averages.
class TrendWindow : public QDialog {
    Q_OBJECT
public:
    explicit TrendWindow(QWidget* parent = nullptr);

    /// Shows the session's analysed record.
    void SetRecord(const RecordSession& session);
    /// Places the window in the largest part of the screen beside `keepClear` (global
    /// coordinates), so that it covers none of it; where no part is large enough, it stays.
    void PlaceClearOf(const QRect& keepClear);

    TrendPlot* Plot() const { return plot_; }
    QTableWidget* Hours() const { return hours_; }

signals:
    /// The user clicked window `number` (1-based) in the plot or its hour in the table.
    void WindowChosen(int number);

private:
    TrendPlot* plot_;
    QTableWidget* hours_;
    std::vector<int> hourFirstWindow_;
};

}  // namespace kest::app
