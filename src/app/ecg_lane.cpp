/*
 * Draws a window of an ECG channel with its beats, shaded stretches and time axis, and turns the
 * wheel, keys and mouse into scrolling, zooming and edit requests. The view is the pair start_ and
 * span_, in seconds of record time; TimeAt and XOf map between it and pixels for both painting and
 * hit testing. Samples are indexed by stored signal time, which leaves out the recording's gaps,
 * so times are converted wherever the two meet. ScrollTo and SetSpan keep the view within bounds
 * and the scroll bar in step with it. An edit is gathered from press to release and then only
 * announced by EditAsked; the beats change when SetBeats is called.
 */
#include "app/ecg_lane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kest::app {

namespace {

// The scroll bar counts in hundredths of a second: a day is 8.64 million of them.
constexpr double kBarUnit = 0.01;
constexpr int kAxisHeight = 16;
constexpr int kMarkHeight = 14;  // the beat marks' row at the top
constexpr int kNearPixels = 8;   // a click this close to a beat's mark takes it
constexpr double kZoomStep = 1.25;

const QColor kTraceColour(20, 20, 20);
const QColor kBadColour(230, 60, 60, 45);
const QColor kRecordGapColour(150, 150, 150, 80);
const QColor kHighlightColour(255, 215, 0, 90);
const QColor kNormalColour(0, 128, 128);
const QColor kOtherColour(200, 0, 0);
const QColor kEditedColour(0, 90, 220);
const QColor kGridColour(235, 200, 200);
const QColor kStretchColour(120, 120, 120, 70);

// With no default label a compiler can warn when a new mode has no cursor; the last return covers
// a value outside the enumerators.
Qt::CursorShape CursorOf(RRChart::EditMode mode) {
    switch (mode) {
        case RRChart::EditMode::Select: return Qt::ArrowCursor;
        case RRChart::EditMode::Delete: return Qt::PointingHandCursor;
        case RRChart::EditMode::Insert: return Qt::CrossCursor;
        case RRChart::EditMode::Move: return Qt::SplitHCursor;
        case RRChart::EditMode::Unusable: return Qt::IBeamCursor;
    }
    return Qt::ArrowCursor;
}

// h:mm:ss of a record time, with tenths when the step needs them.
QString ClockText(double t, bool tenths) {
    // The small addition keeps a time that rounding left just under a whole second from showing
    // the second before. 3725 s gives 1:02:05.
    const long long whole = static_cast<long long>(std::floor(t + 1e-9));
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(whole / 3600)
                       .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (tenths) {
        // 0.3 s times ten may come out just below 3, so a little is added before rounding down.
        text += QStringLiteral(",%1").arg(static_cast<int>(std::floor((t - double(whole)) * 10 + 1e-6)) % 10);
    }
    return text;
}

}  // namespace

EcgLane::EcgLane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ecgLane"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background with this set, so paintEvent has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setObjectName(QStringLiteral("ecgLaneScroll"));
    // Only the user's own moves of the bar arrive here, as UpdateBar blocks the signal. The bar is
    // coarser than start_, so a value that is merely start_ rounded is not written back: at 3.456
    // s the bar stands at 346, which is 3.46 s and within half a unit.
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
        const double at = value * kBarUnit;
        if (std::abs(at - start_) >= kBarUnit / 2) {
            start_ = at;
            update();
        }
    });
    setToolTip(tr("ЭКГ: колесо — прокрутка, Ctrl+колесо или +/− — масштаб"));
}

bool EcgLane::HasSignal() const { return signal_ != nullptr && !signal_->channel.samples.empty(); }

// Everything tied to the former record is dropped, beats included, so SetBeats has to follow this
// call and not precede it. The edit mode stays.
void EcgLane::SetSignal(std::shared_ptr<const kest::SignalSeries> signal) {
    signal_ = std::move(signal);
    beats_.clear();
    bad_.clear();
    highlight_.reset();
    start_ = 0;
    length_ = 0;
    levelLow_ = 0;
    levelHigh_ = 0;
    if (HasSignal()) {
        const kest::SignalChannel& ch = signal_->channel;
        const double stored = double(ch.samples.size()) / ch.sampleRate;
        // The samples give the stored length, 2500 of them at 250 Hz being 10 s; converting it to
        // record time brings in the gaps.
        length_ = kest::RecordTimeOfSignal(signal_->recordGaps, stored);
        for (const kest::BadSignalGap& g : signal_->badSignal) {
            const double from = kest::RecordTimeOfSignal(signal_->recordGaps, g.start_s);
            bad_.emplace_back(from, from + (g.end_s - g.start_s));
        }
        // A record of 6 s is shown whole, one of 1 s gets the least span of 2 s, and an hour
        // starts with 10 s.
        span_ = std::min(kFirstSpan, std::max(kLeastSpan, length_));
        // The record's levels from every sample but the rarest extremes (0.05 % each side, of at
        // most 1 M samples spread over it), so that a spike or a saturated stretch does not flatten
        // the rest; what lies beyond is drawn at the lane's edge.
        const std::size_t n = ch.samples.size();
        // Whole-number division: 2.5 million samples give a step of 2 and 1.25 million picked, and
        // below 2 million each sample is looked at.
        const std::size_t step = std::max<std::size_t>(1, n / 1000000);
        std::vector<float> picked;
        picked.reserve(n / step + 1);
        for (std::size_t i = 0; i < n; i += step) {
            // NaN compares false with everything and would break the ordering that nth_element
            // relies on.
            if (!std::isnan(ch.samples[i])) picked.push_back(ch.samples[i]);
        }
        if (!picked.empty()) {
            // With 10,000 values the cut is 5, so the levels are the sixth lowest and the sixth
            // highest. Below 2000 values it is 0 and they are the plain minimum and maximum.
            const std::size_t cut = picked.size() / 2000;
            // nth_element puts just the one wanted value in its sorted place, which costs less
            // than a full sort. The low level has to be read before the second call, which may
            // reorder the values again.
            std::nth_element(picked.begin(), picked.begin() + cut, picked.end());
            levelLow_ = picked[cut];
            std::nth_element(picked.begin(), picked.end() - 1 - cut, picked.end());
            levelHigh_ = picked[picked.size() - 1 - cut];
        }
    }
    UpdateBar();
    update();
}

// The order is not checked here, yet BeatNear and PaintBeats both find their place by binary
// search and would miss beats in an unsorted list.
void EcgLane::SetBeats(std::vector<LaneBeat> beats) {
    beats_ = std::move(beats);
    update();
}

// For 100 to 101 s with a span of 10 s the centre is 100.5 and the view starts at 95.5. The
// highlight stays through later scrolling until another stretch or signal replaces it.
void EcgLane::ShowStretch(double from, double to) {
    if (to < from) std::swap(from, to);
    highlight_ = std::pair(from, to);
    // The stretch and a little either side; wider than the lane can show, its start.
    const double need = (to - from) * 1.5;
    // The span is only ever widened here, so stepping through short intervals keeps the user's
    // zoom.
    if (need > span_) SetSpan(need);
    // A stretch of 80 s does not fit in the 60 s limit, so the centre is set half a span after its
    // start, which puts the start at the left edge.
    const double centre = (to - from) < span_ ? (from + to) / 2 : from + span_ / 2;
    ScrollTo(centre - span_ / 2);
    update();
}

// Callers may pass a time outside the record, as the keys and the wheel do, and rely on the
// clamping here. A record shorter than the span has 0 as its only start.
void EcgLane::ScrollTo(double start) {
    const double last = std::max(0.0, length_ - span_);
    start_ = std::clamp(start, 0.0, last);
    UpdateBar();
    update();
}

// The centre is taken before the span changes: from 20 s with a span of 10 s, a new span of 20 s
// starts at 15 s. Near either end of the record ScrollTo shifts the view back inside, and the
// centre moves.
void EcgLane::SetSpan(double seconds) {
    const double centre = start_ + span_ / 2;
    span_ = std::clamp(seconds, kLeastSpan, kMostSpan);
    ScrollTo(centre - span_ / 2);
}

// Emits nothing, so the mode can be set from outside without an EditModeKey coming back; only the
// keys send that.
void EcgLane::SetEditMode(RRChart::EditMode mode) {
    mode_ = mode;
    setCursor(CursorOf(mode));
}

// From top to bottom the lane holds the trace, the axis and the scroll bar. The height taken off
// for the bar has to match the one resizeEvent gives it.
QRect EcgLane::TraceRect() const {
    const int barHeight = bar_->sizeHint().height();
    return QRect(0, 0, width(), std::max(0, height() - barHeight - kAxisHeight));
}

// With a width of 1000, a start of 20 s and a span of 10 s, x = 250 is 22.5 s. The result is not
// clamped, so a drag that leaves the lane yields times outside the visible span.
double EcgLane::TimeAt(double x) const {
    const QRect area = TraceRect();
    return start_ + (x - area.left()) * span_ / std::max(1, area.width());
}

// The exact inverse of TimeAt, using the same least width of 1. Dividing by span_ is sound because
// each place that sets it keeps it at kLeastSpan or more.
double EcgLane::XOf(double time) const {
    const QRect area = TraceRect();
    return area.left() + (time - start_) * std::max(1, area.width()) / span_;
}

// Distance is measured in pixels, so the reach in seconds shrinks as the lane zooms in: 8 pixels
// are 0.08 s at 10 s over 1000 pixels.
std::optional<double> EcgLane::BeatNear(double x) const {
    const double t = TimeAt(x);
    const auto it = std::lower_bound(beats_.begin(), beats_.end(), t,
                                     [](const LaneBeat& b, double at) { return b.time_s < at; });
    std::optional<double> best;
    // The comparison is strict, so anything under 9 pixels counts, and of two beats equally far
    // the earlier wins.
    double bestPixels = kNearPixels + 1;
    // With rising times only the beat before the point and the one at or after it can be nearest.
    // The test against end() covers an empty list and a point beyond the last beat.
    for (auto c = it == beats_.begin() ? it : it - 1; c != beats_.end() && c <= it; ++c) {
        const double d = std::abs(XOf(c->time_s) - x);
        if (d < bestPixels) {
            bestPixels = d;
            best = c->time_s;
        }
    }
    return best;
}

void EcgLane::UpdateBar() {
    // Changing the range can move the bar's value and emit valueChanged; unblocked, the rounded or
    // clipped value would be written into start_.
    const QSignalBlocker quiet(bar_);
    const double last = std::max(0.0, length_ - span_);
    // The range is set before the value, because the bar clips its value to the range it has at
    // that moment.
    bar_->setRange(0, static_cast<int>(std::lround(last / kBarUnit)));
    bar_->setPageStep(static_cast<int>(std::lround(span_ / kBarUnit)));
    bar_->setSingleStep(static_cast<int>(std::lround(span_ / 10 / kBarUnit)));
    bar_->setValue(static_cast<int>(std::lround(start_ / kBarUnit)));
}

// The bar is in no layout and is placed by hand. The view is kept in seconds, so a new width
// changes only the scale and neither start_ nor span_.
void EcgLane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = bar_->sizeHint().height();
    bar_->setGeometry(0, height() - h, width(), h);
}

// The order of drawing is the order of layers: the shading lies under the grid, the trace and the
// beats, and the stretch being dragged goes over all of them.
void EcgLane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRect area = TraceRect();
    if (!HasSignal() || area.width() <= 0 || area.height() <= 0) {
        return;
    }
    const double end = start_ + span_;
    // Where the recording is missing (EDF+D), and the stretches of bad signal.
    for (const kest::SignalGap& g : signal_->recordGaps) {
        // The stored time of a gap converts to the moment recording resumes, so its length is
        // taken off to find where it began: a first gap of 20 s at 100 s of signal runs from 100
        // to 120 s.
        const double from = kest::RecordTimeOfSignal(signal_->recordGaps, g.signal_s) - g.seconds;
        if (from < end && from + g.seconds > start_) {
            painter.fillRect(QRectF(QPointF(XOf(from), area.top()), QPointF(XOf(from + g.seconds), area.bottom())),
                             kRecordGapColour);
        }
    }
    for (const auto& [from, to] : bad_) {
        if (from < end && to > start_) {
            painter.fillRect(QRectF(QPointF(XOf(from), area.top()), QPointF(XOf(to), area.bottom())), kBadColour);
        }
    }
    // Two pixels are added on each side so that even a very short stretch can be seen.
    if (highlight_ && highlight_->first < end && highlight_->second > start_) {
        painter.fillRect(QRectF(QPointF(XOf(highlight_->first) - 2, area.top()),
                                QPointF(XOf(highlight_->second) + 2, area.bottom())),
                         kHighlightColour);
    }
    // A light grid a second apart, as on ECG paper.
    painter.setPen(kGridColour);
    const double step = span_ > 30 ? 5 : 1;
    // Starts at the first multiple of the step inside the view, so the lines stay on whole seconds
    // while scrolling: from 12.3 s the first is at 13, or at 15 with a step of 5.
    for (double t = std::ceil(start_ / step) * step; t <= end; t += step) {
        painter.drawLine(QPointF(XOf(t), area.top()), QPointF(XOf(t), area.bottom()));
    }
    PaintTrace(painter, area);
    PaintBeats(painter, area);
    PaintAxis(painter, QRect(0, area.bottom() + 1, width(), kAxisHeight));
    // Shown once the mouse has moved after the press. A Move is drawn from the taken beat's own
    // time, which is also the time EditAsked will report, and not from the pixel pressed.
    if (pressAt_ && dragTo_ && (mode_ == RRChart::EditMode::Move || mode_ == RRChart::EditMode::Unusable)) {
        const double a = mode_ == RRChart::EditMode::Move && pressBeat_ ? *pressBeat_ : *pressAt_;
        painter.fillRect(QRectF(QPointF(XOf(std::min(a, *dragTo_)), area.top()),
                                QPointF(XOf(std::max(a, *dragTo_)), area.bottom())),
                         kStretchColour);
    }
}

// Works in two passes: first the lowest and highest sample of each column, then a polyline through
// them. It counts on paintEvent having checked that there is a signal and that the area is not
// empty.
void EcgLane::PaintTrace(QPainter& painter, const QRect& area) const {
    const kest::SignalChannel& ch = signal_->channel;
    const std::vector<float>& samples = ch.samples;
    const int columns = area.width();
    const double perColumn = span_ / columns;
    // The minimum and maximum of each column's samples: never more than the visible span is read.
    std::vector<float> low(static_cast<std::size_t>(columns), std::numeric_limits<float>::quiet_NaN());
    std::vector<float> high(static_cast<std::size_t>(columns), std::numeric_limits<float>::quiet_NaN());
    float least = std::numeric_limits<float>::infinity();
    float most = -std::numeric_limits<float>::infinity();
    const double n = double(samples.size());
    for (int c = 0; c < columns; ++c) {
        const double t0 = start_ + c * perColumn;
        const double s0 = kest::SignalTimeOfRecord(signal_->recordGaps, t0);
        const double s1 = kest::SignalTimeOfRecord(signal_->recordGaps, t0 + perColumn);
        if (s1 <= s0 && perColumn * ch.sampleRate >= 1) continue;  // within a gap of the recording
        const double i0 = std::clamp(std::floor(s0 * ch.sampleRate), 0.0, n);
        // Each column reads at least one sample, so the trace has no holes when zoomed in beyond
        // one sample per pixel. At 250 Hz a column from 2.00 to 2.01 s reads samples 500 to 502;
        // past the record's end both bounds are n and nothing is read.
        const double i1 = std::clamp(std::max(i0 + 1, std::ceil(s1 * ch.sampleRate)), 0.0, n);
        float lo = std::numeric_limits<float>::infinity();
        float hi = -std::numeric_limits<float>::infinity();
        for (auto i = static_cast<std::size_t>(i0); i < static_cast<std::size_t>(i1); ++i) {
            const float v = samples[i];
            if (std::isnan(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // A column without a usable sample keeps its NaN, which breaks the line in the second
        // pass.
        if (lo > hi) continue;
        low[static_cast<std::size_t>(c)] = lo;
        high[static_cast<std::size_t>(c)] = hi;
        least = std::min(least, lo);
        most = std::max(most, hi);
    }
    // Still infinite the wrong way round when no column had a sample, so there is nothing to draw.
    if (!(least <= most)) {
        return;
    }
    // The extremes of the visible part serve only when the record's two levels are equal.
    if (levelLow_ < levelHigh_) {
        least = levelLow_;
        most = levelHigh_;
    }
    // Leaves 8 % of the range free above and below. The lower limit keeps the scale finite for a
    // flat trace.
    const double pad = std::max(1e-6, double(most - least)) * 0.08;
    const double bottom = area.bottom() - 2;
    const double top = area.top() + kMarkHeight;
    // Pixels per unit of signal: a height of 200 leaves 182 pixels, and a range of 1 with its
    // padding is 1.16, so about 157.
    const double scale = (area.height() - kMarkHeight - 4) / (double(most - least) + 2 * pad);
    const auto y = [&](float v) { return std::clamp(bottom - (double(v) - least + pad) * scale, top, bottom); };
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kTraceColour, 1));
    QPolygonF line;
    line.reserve(2 * columns);
    for (int c = 0; c < columns; ++c) {
        const std::size_t k = static_cast<std::size_t>(c);
        // The line is ended here and begun anew after the hole, so no stroke joins the two sides
        // of a gap.
        if (std::isnan(low[k])) {
            if (line.size() > 1) painter.drawPolyline(line);
            line.clear();
            continue;
        }
        const double x = area.left() + c + 0.5;
        // Low then high makes an upright stroke in the column, and the step to the next column's
        // low joins them, so a narrow peak shows at any zoom.
        line << QPointF(x, y(low[k])) << QPointF(x, y(high[k]));
    }
    if (line.size() > 1) painter.drawPolyline(line);
}

// Starts at the first beat in view and stops after the last, so the cost follows the beats shown
// and not the length of the record.
void EcgLane::PaintBeats(QPainter& painter, const QRect& area) const {
    const double end = start_ + span_;
    auto it = std::lower_bound(beats_.begin(), beats_.end(), start_,
                               [](const LaneBeat& b, double at) { return b.time_s < at; });
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    for (; it != beats_.end() && it->time_s <= end; ++it) {
        const double x = XOf(it->time_s);
        const bool normal = it->code == 'N' || it->code == 'L' || it->code == 'R' || it->code == 'e' || it->code == 'j';
        // An edit outranks the code: an edited beat has the edit colour whatever its code is.
        const QColor colour = it->edited ? kEditedColour : normal ? kNormalColour : kOtherColour;
        painter.setPen(QPen(colour, 1, Qt::DotLine));
        painter.drawLine(QPointF(x, area.top() + kMarkHeight), QPointF(x, area.bottom()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        if (it->edited) {
            painter.drawPolygon(QPolygonF({QPointF(x, area.top() + 2), QPointF(x + 5, area.top() + 7),
                                           QPointF(x, area.top() + 12), QPointF(x - 5, area.top() + 7)}));
        } else if (normal) {
            painter.drawPolygon(QPolygonF({QPointF(x - 4, area.top() + 3), QPointF(x + 4, area.top() + 3),
                                           QPointF(x, area.top() + 11)}));
        }
        // Independent of the shape above: an edited beat with another code gets both the diamond
        // and its letter, while an unedited one has the letter alone.
        if (!normal) {
            painter.setPen(colour);
            painter.drawText(QRectF(x - 10, area.top(), 20, kMarkHeight), Qt::AlignCenter, QString(QChar(it->code)));
        }
    }
    // The same painter goes on to the axis, so the brush and the smoothing are put back.
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void EcgLane::PaintAxis(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, palette().window());
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(palette().windowText().color());
    // Keeps the labels from crowding: a span of 60 s has one each 10 s, a span of 10 s one each
    // second. Only the half-second step needs tenths.
    const double step = span_ > 30 ? 10 : span_ > 10 ? 2 : span_ > 4 ? 1 : 0.5;
    for (double t = std::ceil(start_ / step) * step; t <= start_ + span_; t += step) {
        const double x = XOf(t);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.top() + 3));
        painter.drawText(QRectF(x - 40, area.top() + 2, 80, area.height() - 2), Qt::AlignHCenter | Qt::AlignTop,
                         ClockText(t, step < 1));
    }
}

void EcgLane::wheelEvent(QWheelEvent* event) {
    if (!HasSignal()) {
        return;
    }
    // Qt reports 120 for one notch of a common wheel; finer devices send less and move the view by
    // a fraction.
    const double notches = event->angleDelta().y() / 120.0;
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        // One notch up divides the span by 1.25, from 10 s to 8 s.
        SetSpan(span_ * std::pow(kZoomStep, -notches));
    } else {
        // One notch up goes back by a fifth of the span, 2 s out of 10.
        ScrollTo(start_ - notches * span_ / 5);
    }
    event->accept();
}

void EcgLane::keyPressEvent(QKeyEvent* event) {
    // The lane changes its own mode first and then tells its listeners, who can bring the chart
    // into the same mode.
    const auto mode = [&](RRChart::EditMode m) {
        SetEditMode(m);
        emit EditModeKey(m);
    };
    // The keypad flag is ignored, but with Ctrl, Shift or Alt a letter goes to the base class, so
    // a combination such as Ctrl+S does not switch the mode.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            SetSpan(span_ / kZoomStep);
            break;
        case Qt::Key_Minus:
            SetSpan(span_ * kZoomStep);
            break;
        case Qt::Key_Left:
            ScrollTo(start_ - span_ / 10);
            break;
        case Qt::Key_Right:
            ScrollTo(start_ + span_ / 10);
            break;
        case Qt::Key_PageUp:
            ScrollTo(start_ - span_);
            break;
        case Qt::Key_PageDown:
            ScrollTo(start_ + span_);
            break;
        case Qt::Key_Home:
            ScrollTo(0);
            break;
        case Qt::Key_End:
            // ScrollTo clips this to the last full span.
            ScrollTo(length_);
            break;
        case Qt::Key_S:
        case Qt::Key_D:
        case Qt::Key_I:
        case Qt::Key_M:
        case Qt::Key_U:
            if (!plain) {
                QWidget::keyPressEvent(event);
                return;
            }
            mode(event->key() == Qt::Key_S   ? RRChart::EditMode::Select
                 : event->key() == Qt::Key_D ? RRChart::EditMode::Delete
                 : event->key() == Qt::Key_I ? RRChart::EditMode::Insert
                 : event->key() == Qt::Key_M ? RRChart::EditMode::Move
                                             : RRChart::EditMode::Unusable);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void EcgLane::mousePressEvent(QMouseEvent* event) {
    // Taken even when the press starts no edit, so that the keys work after any click on the lane.
    setFocus(Qt::MouseFocusReason);
    if (!HasSignal() || mode_ == RRChart::EditMode::Select || event->button() != Qt::LeftButton ||
        !TraceRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A set pressAt_ is what marks an edit as under way; the move and release handlers pass their
    // events on without it.
    pressAt_ = TimeAt(event->position().x());
    // Found now, because by the time of release the pointer may be far from the beat it took.
    pressBeat_ = BeatNear(event->position().x());
    dragTo_.reset();
    event->accept();
}

void EcgLane::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    dragTo_ = TimeAt(event->position().x());
    update();
    event->accept();
}

void EcgLane::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressAt_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The gesture is copied and cleared before anything is emitted, so a slot that repaints the
    // lane or changes its beats finds no drag in progress.
    const double from = *pressAt_;
    const std::optional<double> beat = pressBeat_;
    const double to = TimeAt(event->position().x());
    const std::optional<double> releaseBeat = BeatNear(event->position().x());
    pressAt_.reset();
    pressBeat_.reset();
    dragTo_.reset();
    update();
    event->accept();
    switch (mode_) {
        case RRChart::EditMode::Select:
            return;
        case RRChart::EditMode::Delete:
            // What counts is the beat under the pointer at release, so sliding off a beat before
            // letting go deletes nothing.
            if (releaseBeat) emit EditAsked(mode_, *releaseBeat, *releaseBeat);
            return;
        case RRChart::EditMode::Insert:
            emit EditAsked(mode_, to, to);
            return;
        case RRChart::EditMode::Move:
            // Without a beat taken at the press there is nothing to move. The target is the time
            // at release, not drawn to any beat.
            if (beat) emit EditAsked(mode_, *beat, to);
            return;
        case RRChart::EditMode::Unusable:
            // Put in order so that a drag to the left gives the same stretch as one to the right.
            emit EditAsked(mode_, std::min(from, to), std::max(from, to));
            return;
    }
}

}  // namespace kest::app
