#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/rr_chart.h"
#include "core/signal/signal_series.h"

class QScrollBar;

namespace kest::app {

/// A beat as the ECG lane marks it: its time from the record's start, its code, and whether a
/// hand edit put it there.
struct LaneBeat {
    double time_s = 0;
    char code = 'N';
    bool edited = false;
};

/// The ECG of a signal record under the RR chart: the chosen channel around a moment, its beats
/// marked (normal ones plain, the others with their code, the edited ones in their own colour) and
/// its stretches of bad signal shaded. It scrolls (its scroll bar, the wheel, the arrow and page
/// keys) and zooms from kLeastSpan to kMostSpan seconds (Ctrl and the wheel, + and -). The samples
/// stay where the record keeps them: each repaint reads the visible span alone, as a minimum and a
/// maximum per pixel column. The chart's edit modes act on it too (EditAsked, in record time).
class EcgLane : public QWidget {
    Q_OBJECT
public:
    explicit EcgLane(QWidget* parent = nullptr);

    static constexpr double kLeastSpan = 2;
    static constexpr double kMostSpan = 60;
    static constexpr double kFirstSpan = 10;

    /// Shows the channel of `signal` from its start, or nothing (null, or a record without samples).
    void SetSignal(std::shared_ptr<const kest::SignalSeries> signal);
    bool HasSignal() const;
    const std::shared_ptr<const kest::SignalSeries>& Signal() const { return signal_; }
    /// The beats to mark, rising in time.
    void SetBeats(std::vector<LaneBeat> beats);
    const std::vector<LaneBeat>& Beats() const { return beats_; }
    /// Centres the lane on [from, to] (s from the record's start) and highlights that stretch
    /// (an interval's two beats); the span widens to hold it, up to kMostSpan.
    void ShowStretch(double from, double to);
    /// The highlighted stretch; none before ShowStretch.
    const std::optional<std::pair<double, double>>& Highlight() const { return highlight_; }
    /// Shows the span from `start` (s from the record's start), kept within the record.
    void ScrollTo(double start);
    double Start() const { return start_; }
    double Span() const { return span_; }
    /// Sets the span shown (clamped to kLeastSpan..kMostSpan), about its centre.
    void SetSpan(double seconds);
    /// The record's length in record time, s.
    double Length() const { return length_; }
    QScrollBar* ScrollBar() const { return bar_; }
    /// The mode a click or a drag acts in, as on the chart.
    void SetEditMode(RRChart::EditMode mode);
    RRChart::EditMode Mode() const { return mode_; }
    /// The time at pixel column `x` of the lane, and back.
    double TimeAt(double x) const;
    double XOf(double time) const;
    /// The record time of the nearest beat marked within a few pixels of `x`; none when none is.
    std::optional<double> BeatNear(double x) const;

signals:
    /// A click (both times the same) or a drag in an edit mode other than Select, s from the
    /// record's start; for Delete and Move `from` is the beat's own time.
    void EditAsked(kest::app::RRChart::EditMode mode, double from, double to);
    /// S, D, I, M or U on the lane.
    void EditModeKey(kest::app::RRChart::EditMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect TraceRect() const;
    void UpdateBar();
    void PaintTrace(class QPainter& painter, const QRect& area) const;
    void PaintBeats(class QPainter& painter, const QRect& area) const;
    void PaintAxis(class QPainter& painter, const QRect& area) const;

    std::shared_ptr<const kest::SignalSeries> signal_;
    std::vector<LaneBeat> beats_;
    std::vector<std::pair<double, double>> bad_;  // bad signal, record time
    std::optional<std::pair<double, double>> highlight_;
    double start_ = 0;
    double span_ = kFirstSpan;
    double length_ = 0;
    // The trace's vertical range, of the whole record: the same gain wherever the lane is.
    float levelLow_ = 0;
    float levelHigh_ = 0;
    QScrollBar* bar_ = nullptr;
    RRChart::EditMode mode_ = RRChart::EditMode::Select;
    std::optional<double> pressAt_;    // time where an edit drag began
    std::optional<double> pressBeat_;  // the beat it took (Move)
    std::optional<double> dragTo_;
};

}  // namespace kest::app
