/*
 * Plots one subject's examinations over time in five panels, one above the other, and reports the
 * examination nearest to a clicked point. SetSubject takes the list and refills the conditions
 * box, Recompute filters the list into rows_ and has the rolling values computed, and Draw
 * rebuilds the panels from rows_. A change in one of the three boxes enters at Recompute. The list
 * must come oldest first, because Draw takes the ends of the time axis and the summary line from
 * the first and last rows.
 */
#include "app/history_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "app/examinations_window.h"
#include "app/store_session.h"

namespace kest::app {

namespace {

// A function and not a constant, so that the translation is looked up when the box is filled.
QString AllConditions() { return HistoryWindow::tr("каждое в своих условиях"); }

// Gives seconds since the epoch, the unit the date ticker of the plots expects. Text that does not
// match the full format is read by its first ten characters as a date at midnight.
double TimeOf(const std::string& recordedAt) {
    QDateTime at = QDateTime::fromString(QString::fromStdString(recordedAt), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!at.isValid()) {
        at = QDateTime(QDate::fromString(QString::fromStdString(recordedAt.substr(0, 10)), Qt::ISODate), QTime(0, 0));
    }
    return static_cast<double>(at.toSecsSinceEpoch());
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HistoryWindow"));
    resize(900, 760);
    conditions_ = new QComboBox(this);
    conditions_->setObjectName(QStringLiteral("HistoryConditions"));
    days_ = new QComboBox(this);
    days_->setObjectName(QStringLiteral("HistoryDays"));
    // The number stored with each item is what Recompute reads back; the label is only shown. The
    // first item added becomes current, so the defaults are 60 days and 0.5 SD.
    days_->addItem(tr("60 дней"), 60);
    days_->addItem(tr("30 дней"), 30);
    sd_ = new QComboBox(this);
    sd_->setObjectName(QStringLiteral("HistorySd"));
    sd_->addItem(tr("± 0,5 SD"), 0.5);
    sd_->addItem(QStringLiteral("± 1 SD"), 1.0);
    cv_ = new QLabel(this);
    cv_->setObjectName(QStringLiteral("HistoryCv"));
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("HistoryPlot"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(tr("Условия:"), this));
    choices->addWidget(conditions_);
    choices->addWidget(new QLabel(tr("Обычный диапазон: за"), this));
    choices->addWidget(days_);
    choices->addWidget(sd_);
    choices->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(plot_, 1);
    layout->addWidget(cv_);

    // Connected only after days_ and sd_ are filled: their first addItem changes the index, and
    // would have run Recompute before plot_ existed.
    for (QComboBox* box : {conditions_, days_, sd_}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    }
    connect(plot_, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* p, int index, QMouseEvent*) {
        auto* graph = qobject_cast<QCPGraph*>(p);
        if (graph == nullptr || index < 0 || index >= graph->data()->size()) {
            return;
        }
        // The index counts points of the clicked graph, not rows, since a graph leaves out rows
        // without a value. With three rows and no summary in the second, point 1 is row 2. The key
        // is the row's time, so the nearest time finds the row; of equal times the first one wins.
        const double key = (graph->data()->constBegin() + index)->key;
        const auto at = std::min_element(rows_.begin(), rows_.end(), [key](const HistoryRow& a, const HistoryRow& b) {
            return std::abs(a.time - key) < std::abs(b.time - key);
        });
        if (at != rows_.end()) {
            emit OpenRequested(at->exam.id);
        }
    });
}

void HistoryWindow::SetSubject(const QString& name, std::vector<kest::ExamListing> exams) {
    name_ = name;
    exams_ = std::move(exams);
    setWindowTitle(tr("История — ") + name_);
    std::set<std::string> known;
    for (const kest::ExamListing& e : exams_) {
        known.insert(e.conditions);
    }
    {
        // Clearing and filling the box would fire Recompute on a half-built list. The signals stay
        // blocked until the choice is set, and one Recompute follows.
        const QSignalBlocker block(conditions_);
        const QString was = conditions_->currentData().toString();
        conditions_->clear();
        conditions_->addItem(AllConditions(), QString());
        for (const std::string& c : known) {
            // The added bar keeps examinations without conditions, stored as "|", apart from the
            // first item, whose empty data means no filter. Recompute cuts the last character off
            // again.
            conditions_->addItem(c.empty() ? tr("не указаны") : ConditionsRu(c), QString::fromStdString(c) + QLatin1Char('|'));
        }
        // Lying and standing apart from the start: the conditions most examinations have.
        std::string most;
        std::size_t mostCount = 0;
        for (const std::string& c : known) {
            const auto n = static_cast<std::size_t>(std::count_if(exams_.begin(), exams_.end(),
                                                                  [&](const kest::ExamListing& e) { return e.conditions == c; }));
            // A strict comparison, so with equal counts the conditions first in sorted order win.
            if (n > mostCount) {
                most = c;
                mostCount = n;
            }
        }
        // A filter already in use is kept for the new list. If no examination there has it,
        // findData gives -1 and the line below falls back to item 0, all conditions; an empty list
        // ends there too.
        const int chosen = was.isEmpty() ? conditions_->findData(QString::fromStdString(most) + QLatin1Char('|'))
                                         : conditions_->findData(was);
        conditions_->setCurrentIndex(std::max(0, chosen));
    }
    Recompute();
}

// Points and rows_ are filled in the same pass and stay parallel, so value i of the result belongs
// to row i. A step that drops or reorders one must do the same to the other.
void HistoryWindow::Recompute() {
    rows_.clear();
    const QString chosen = conditions_->currentData().toString();
    const bool filtered = !chosen.isEmpty();
    const std::string only = filtered ? chosen.left(chosen.size() - 1).toStdString() : std::string();
    std::vector<kest::HistoryPoint> points;
    for (const kest::ExamListing& e : exams_) {
        // An examination whose date cannot be read is left out entirely, of the computed values as
        // well as of the panels.
        const std::optional<std::int32_t> day = kest::CivilDay(e.recordedAt);
        if (!day || (filtered && e.conditions != only)) {
            continue;
        }
        // The computation works on whole days, the plot on seconds: two examinations of one day
        // share a day number but stand at different places on the axis.
        points.push_back({*day, e.conditions, e.rmssdMs});
        rows_.push_back({e, TimeOf(e.recordedAt), {}});
    }
    kest::UsualRange usual;
    usual.days = days_->currentData().toInt();
    usual.sd = sd_->currentData().toDouble();
    const std::vector<kest::HistoryValues> values = kest::ComputeHistory(points, usual);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].values = values[i];
    }
    // The list comes oldest first from the store; kept so.
    Draw();
}

void HistoryWindow::Draw() {
    // The graphs go before the axis rects they are drawn on. Clearing the layout also removes the
    // plot's default axis rect, so everything below uses the axes of its own rects.
    plot_->clearPlottables();
    plot_->plotLayout()->clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QStringList names = {tr("Класс (точки), выраженность % (линия)"), tr("Mean, мс"),
                               tr("SDNN, мс"), QStringLiteral("b1"), QStringLiteral("ln RMSSD")};
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("dd.MM.yy"));
    std::vector<QCPAxisRect*> rects;
    // The group gives all five panels equal side margins, whatever the width of their tick labels,
    // so that one moment stands at the same horizontal place in each.
    auto* group = new QCPMarginGroup(plot_);
    for (int i = 0; i < names.size(); ++i) {
        auto* title = new QCPTextElement(plot_, names[i], QFont(font().family(), 9));
        // Titles take the even rows and panels the odd ones: panel 3 has its title in row 6 and
        // its axes in row 7.
        plot_->plotLayout()->addElement(2 * i, 0, title);
        auto* rect = new QCPAxisRect(plot_);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, group);
        rect->axis(QCPAxis::atBottom)->setTicker(ticker);
        plot_->plotLayout()->addElement(2 * i + 1, 0, rect);
        rects.push_back(rect);
    }
    // Draws one disc for each row that has a value and skips the others. The graph is returned so
    // that the caller can restyle it.
    const auto scatter = [&](QCPAxisRect* rect, QCPAxis* valueAxis, const QColor& colour, auto value) {
        QCPGraph* g = plot_->addGraph(rect->axis(QCPAxis::atBottom), valueAxis);
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 7));
        for (const HistoryRow& r : rows_) {
            const std::optional<double> v = value(r);
            if (v) {
                g->addData(r.time, *v);
            }
        }
        return g;
    };
    using Row = HistoryRow;
    // The percentage gets an axis of its own, as on its scale the class numbers would be squeezed
    // flat. Its line is added first, so the class points are painted over it.
    rects[0]->axis(QCPAxis::atRight)->setVisible(true);
    QCPGraph* percent = plot_->addGraph(rects[0]->axis(QCPAxis::atBottom), rects[0]->axis(QCPAxis::atRight));
    percent->setPen(QPen(QColor(150, 150, 150)));
    for (const Row& r : rows_) {
        if (r.exam.summary) {
            percent->addData(r.time, static_cast<double>(r.exam.summary->percent));
        }
    }
    percent->setSelectable(QCP::stNone);
    scatter(rects[0], rects[0]->axis(QCPAxis::atLeft), Qt::darkBlue, [](const Row& r) -> std::optional<double> {
        return r.exam.summary ? std::optional<double>(r.exam.summary->functionalClass) : std::nullopt;
    });
    scatter(rects[1], rects[1]->axis(QCPAxis::atLeft), Qt::darkBlue, [](const Row& r) -> std::optional<double> {
        return r.exam.summary ? std::optional<double>(r.exam.summary->meanMs) : std::nullopt;
    });
    scatter(rects[2], rects[2]->axis(QCPAxis::atLeft), Qt::darkBlue, [](const Row& r) -> std::optional<double> {
        return r.exam.summary ? std::optional<double>(r.exam.summary->sdnnMs) : std::nullopt;
    });
    scatter(rects[3], rects[3]->axis(QCPAxis::atLeft), Qt::darkBlue, [](const Row& r) -> std::optional<double> {
        return r.exam.summary ? std::optional<double>(r.exam.summary->b1) : std::nullopt;
    });

    // ln RMSSD: the usual range shaded, the 7-day mean, the values, and those outside marked.
    QCPAxisRect* ln = rects[4];
    // One band and one rolling line for each conditions: lying and standing values never joined.
    std::set<std::string> groups;
    for (const Row& r : rows_) {
        groups.insert(r.exam.conditions);
    }
    for (const std::string& conditions : groups) {
        QCPGraph* low = plot_->addGraph(ln->axis(QCPAxis::atBottom), ln->axis(QCPAxis::atLeft));
        QCPGraph* high = plot_->addGraph(ln->axis(QCPAxis::atBottom), ln->axis(QCPAxis::atLeft));
        for (QCPGraph* g : {low, high}) {
            g->setPen(QPen(QColor(120, 180, 120)));
            g->setSelectable(QCP::stNone);
        }
        high->setBrush(QBrush(QColor(120, 200, 120, 70)));
        // The brush of the upper edge fills the area down to the lower one, which makes the band.
        high->setChannelFillGraph(low);
        QCPGraph* rolling = plot_->addGraph(ln->axis(QCPAxis::atBottom), ln->axis(QCPAxis::atLeft));
        rolling->setPen(QPen(QColor(200, 100, 0), 2));
        rolling->setSelectable(QCP::stNone);
        for (const Row& r : rows_) {
            if (r.exam.conditions != conditions) {
                continue;
            }
            // A missing value is added as NaN, which breaks the line and the band there. Skipping
            // the row would join its neighbours across the gap.
            low->addData(r.time, r.values.usualLow.value_or(nan));
            high->addData(r.time, r.values.usualHigh.value_or(nan));
            rolling->addData(r.time, r.values.lnRmssd7d.value_or(nan));
        }
    }
    scatter(ln, ln->axis(QCPAxis::atLeft), Qt::darkBlue, [](const Row& r) { return r.values.lnRmssd; });
    // The mark sits on the 7-day mean, not on the day's own value, because the mean is what is
    // reported as outside the range.
    QCPGraph* outside = scatter(ln, ln->axis(QCPAxis::atLeft), Qt::red, [](const Row& r) -> std::optional<double> {
        return r.values.outside != kest::Outside::No ? r.values.lnRmssd7d : std::nullopt;
    });
    // An open ring replaces the disc, so that what lies under it stays visible.
    outside->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::red, 2), Qt::NoBrush, 12));

    QSharedPointer<QCPAxisTickerFixed> whole(new QCPAxisTickerFixed);
    whole->setTickStep(1);
    // When ticks one apart would be too dense, the step grows to a whole multiple, so no
    // fractional class is labelled.
    whole->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    rects[0]->axis(QCPAxis::atLeft)->setTicker(whole);
    for (QCPAxisRect* rect : rects) {
        for (QCPAxis* axis : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
            bool found = false;
            QCPRange range;
            // Joins the ranges of the graphs on this axis: 20 to 40 and 35 to 60 give 20 to 60. A
            // graph without a usable value reports not ok and is passed over, and an axis with
            // none keeps its range.
            for (QCPGraph* g : rect->graphs()) {
                if (g->valueAxis() != axis) {
                    continue;
                }
                bool ok = false;
                const QCPRange r = g->getValueRange(ok);
                if (ok) {
                    range = found ? QCPRange(std::min(range.lower, r.lower), std::max(range.upper, r.upper)) : r;
                    found = true;
                }
            }
            if (found && axis == rects[0]->axis(QCPAxis::atLeft)) {
                axis->setRange(range.lower - 0.5, range.upper + 0.5);  // classes are whole numbers
            } else if (found) {
                // A tenth of the span, but at least about 1 % of the central value, so equal
                // values still get an axis with height. From 800 to 900 the pad is 10; for a
                // single value of 50 it is 0.505.
                const double pad = std::max(range.size() * 0.1, 0.5 * (std::abs(range.center()) * 0.02 + 0.01));
                axis->setRange(range.lower - pad, range.upper + pad);
            }
        }
        if (!rows_.empty()) {
            const double day = 86400;
            // Taken from the rows and not from each graph, so the panels share one time span even
            // where values are missing. The day on either side gives a single examination a width
            // of two days.
            rect->axis(QCPAxis::atBottom)->setRange(rows_.front().time - day, rows_.back().time + day);
        }
    }
    // The last examination's rolling CV, and whether its week has the 3 days a baseline needs.
    QString said;
    if (!rows_.empty()) {
        const HistoryRow& last = rows_.back();
        said = tr("Последнее обследование: ln RMSSD за 7 дней %1, CV %2 %")
                   .arg(last.values.lnRmssd7d ? StoreNumber(*last.values.lnRmssd7d, 3) : QStringLiteral("—"),
                        last.values.lnRmssd7dCv ? StoreNumber(*last.values.lnRmssd7dCv, 1) : QStringLiteral("—"));
        if (last.values.usualLow && last.values.usualHigh) {
            said += tr("; обычный диапазон %1 … %2")
                        .arg(StoreNumber(*last.values.usualLow, 3), StoreNumber(*last.values.usualHigh, 3));
        }
        said += tr(". Красный круг — 7-дневное среднее вне обычного диапазона.");
    }
    // Without rows the text is empty, which clears the line left by the previous choice.
    cv_->setText(said);
    plot_->replot();
}

}  // namespace kest::app
