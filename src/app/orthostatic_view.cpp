/*
 * Runs the orthostatic test on a record and lays its results out as text. EvaluateOrthostaticOf
 * fills an OrthostaticView: the core finds the phases, then Figures cuts each one out of the
 * record and analyses it. The row and line functions only read that view, and
 * OrthostaticReportLines joins their output into one block with tabs between the fields. Check
 * test.problem first: when it is set the phases hold only their defaults, and
 * OrthostaticProblemText gives the text to show instead of figures.
 */
#include "app/orthostatic_view.h"

#include <QCoreApplication>
#include <utility>

#include "app/record_parts.h"
#include "core/base/number_format.h"

namespace kest::app {

namespace {

// Cuts one phase out of the whole record and analyses the cut like a separate record. The time
// range and the mean heart rate are not recomputed here: they come from the core's test, so they
// agree with what the test itself used.
OrthostaticPhaseFigures Figures(const RecordSession& whole, const kest::OrthostaticPhase& phase, double hr) {
    OrthostaticPhaseFigures f;
    f.fromSeconds = phase.fromSeconds;
    f.toSeconds = phase.toSeconds;
    f.hrBpm = hr;
    SegmentChoice c;
    c.first = phase.first;
    c.end = phase.end;
    const RecordSession::FileRecord cut = CutRecord(whole, c);
    f.intervals = cut.intervals.size();
    f.indices = kest::ComputeIndices(cut.intervals);
    // The indices above are computed for a phase of any length, but the three-factor analysis runs
    // only from kMinIntervals up. Below that, analysis stays empty, which ColumnOf turns into
    // dashes and OrthostaticReactionLines explains in words.
    if (f.intervals >= kest::kMinIntervals) {
        // Gaps are taken from the cut's own reading, not from the whole record, because they go to
        // AnalyseRecord together with the intervals of the cut.
        const std::vector<std::size_t> gaps = kest::GapStarts(cut.reading);
        f.analysis = kest::AnalyseRecord(cut.intervals, kest::AnalysisOptions{.threads = 1, .gaps = gaps});
    }
    return f;
}

std::optional<double> Value(const kest::HrvIndices& indices, kest::IndexId id) { return indices[id].value; }

// The numbers of one phase before formatting; an empty value is printed as a dash. The two SDNN
// fields differ: sdnn is the average from the three-factor summary, phaseSdnn is the index
// computed over all intervals of the phase.
struct Column {
    std::optional<double> cls, percent, mean, sdnn, b1, hr, phaseSdnn, rmssd, lfhf;
};

Column ColumnOf(const OrthostaticPhaseFigures& p) {
    Column c;
    // Both the analysis and its summary are optional, so both are tested before the five
    // three-factor values are read. The values after this block do not depend on it and are filled
    // even for a short phase.
    if (p.analysis && p.analysis->summary) {
        const kest::Summary& s = *p.analysis->summary;
        c.cls = s.functionalClass;
        c.percent = static_cast<double>(s.percent);
        c.mean = static_cast<double>(s.averages.Mean);
        c.sdnn = static_cast<double>(s.averages.SDNN);
        c.b1 = static_cast<double>(s.averages.b1);
    }
    c.hr = p.hrBpm;
    c.phaseSdnn = Value(p.indices, kest::IndexId::SDNN);
    c.rmssd = Value(p.indices, kest::IndexId::RMSSD);
    c.lfhf = Value(p.indices, kest::IndexId::WelchLFHF);
    return c;
}

QString Fixed(std::optional<double> v, int decimals, const std::string& sep) {
    return v ? QString::fromStdString(kest::FormatFixed(*v, 0, decimals, sep)) : QStringLiteral("—");
}

QString Signed(std::optional<double> a, std::optional<double> b, int decimals, const std::string& sep) {
    if (!a || !b) {
        return QStringLiteral("—");
    }
    const double d = *b - *a;
    // Only the plus has to be added, since a negative number brings its own minus; an exact zero
    // gets no sign.
    return (d > 0 ? QStringLiteral("+") : QString()) + QString::fromStdString(kest::FormatFixed(d, 0, decimals, sep));
}

QString One(double v, const std::string& sep) { return QString::fromStdString(kest::FormatFixed(v, 0, 1, sep)); }

QString Count(std::size_t n) { return QString::fromStdString(kest::FormatInt(static_cast<std::int64_t>(n))); }

}  // namespace

// An empty standSeconds is passed on as it is, which leaves finding the moment to the core.
OrthostaticView EvaluateOrthostaticOf(const RecordSession& whole, std::optional<double> standSeconds) {
    OrthostaticView view;
    kest::OrthostaticOptions options;
    options.standSeconds = standSeconds;
    const std::vector<kest::RecordGap> gaps = whole.AnalysedRecordGaps();
    view.test = kest::EvaluateOrthostatic(whole.Intervals(), gaps, options);
    // Without a valid test there are no phases to cut, so Figures is not called.
    if (view.test.problem) {
        return view;
    }
    view.lying = Figures(whole, view.test.lying, view.test.lyingHrBpm);
    view.standing = Figures(whole, view.test.standing, view.test.standingHrBpm);
    return view;
}

// The limits named in these texts (3 SD, 5 bpm, 10 beats, 60 s) are plain words, so they do not
// follow a change of the core's options and must be edited along with them.
QString OrthostaticProblemText(kest::OrthostaticProblem problem) {
    switch (problem) {
        case kest::OrthostaticProblem::NoClearRise:
            return QCoreApplication::translate("kest::app::OrthostaticView", "Момент вставания не найден: ЧСС нигде не поднимается выше уровня лёжа "
                                  "(среднее + 3 SD, не меньше чем на 5 уд/мин) и не держится там 10 ударов "
                                  "подряд. Укажите момент вставания сами: «Указать время…».");
        case kest::OrthostaticProblem::StandOutsideRecord:
            return QCoreApplication::translate("kest::app::OrthostaticView", "Момент вставания не в записи (или в её первой минуте): укажите время "
                                  "в пределах записи.");
        case kest::OrthostaticProblem::NoLyingPhase:
            return QCoreApplication::translate("kest::app::OrthostaticView", "До момента вставания нет ни одного целого RR-интервала: укажите момент позже.");
        case kest::OrthostaticProblem::NoStandingPhase:
            return QCoreApplication::translate("kest::app::OrthostaticView", "После переходного периода (60 с после вставания) нет ни одного целого "
                                  "RR-интервала: укажите момент раньше.");
    }
    return {};
}

std::vector<OrthostaticRow> OrthostaticRows(const OrthostaticView& view, const std::string& sep) {
    const Column a = ColumnOf(view.lying);
    const Column b = ColumnOf(view.standing);
    std::vector<OrthostaticRow> rows;
    // Labels arrive as source text: QT_TRANSLATE_NOOP only marks a literal for the translation
    // tools, and the lookup happens here, at each call. The context string must be the same in
    // both places or the translation is not found. Unmarked labels such as b1 appear as written.
    const auto row = [&](const char* label, std::optional<double> x, std::optional<double> y, int decimals) {
        rows.push_back({QCoreApplication::translate("kest::app::OrthostaticView", label), Fixed(x, decimals, sep), Fixed(y, decimals, sep),
                        Signed(x, y, decimals, sep)});
    };
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "Функциональный класс"), a.cls, b.cls, 0);
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "Выраженность (%)"), a.percent, b.percent, 0);
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "Mean (мс)"), a.mean, b.mean, 1);
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "SDNN (мс)"), a.sdnn, b.sdnn, 1);
    row("b1", a.b1, b.b1, 3);
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "ЧСС (уд/мин)"), a.hr, b.hr, 1);
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "SDNN фазы (мс)"), a.phaseSdnn, b.phaseSdnn, 1);
    row(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "RMSSD (мс)"), a.rmssd, b.rmssd, 1);
    row("LF/HF", a.lfhf, b.lfhf, 2);
    return rows;
}

QStringList OrthostaticHeadLines(const OrthostaticView& view, const std::string& sep) {
    const kest::OrthostaticTest& t = view.test;
    QStringList lines;
    lines << QCoreApplication::translate("kest::app::OrthostaticView", "Момент вставания (с)\t = ") + One(t.standSeconds, sep) +
                 (t.standFound ? QCoreApplication::translate("kest::app::OrthostaticView", " (найден по подъёму ЧСС)") : QCoreApplication::translate("kest::app::OrthostaticView", " (задан)"));
    // Uses the same marking as the table labels: the caller marks the literal, the lambda
    // translates it.
    const auto phase = [&](const char* label, const OrthostaticPhaseFigures& p) {
        lines << QCoreApplication::translate("kest::app::OrthostaticView", label) + QStringLiteral("\t = ") + One(p.fromSeconds, sep) + QStringLiteral("–") +
                     One(p.toSeconds, sep) + QCoreApplication::translate("kest::app::OrthostaticView", ", RR-интервалов: ") + Count(p.intervals);
    };
    phase(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "Лёжа (с)"), view.lying);
    phase(QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "Стоя (с)"), view.standing);
    return lines;
}

QStringList OrthostaticReactionLines(const OrthostaticView& view, const std::string& sep) {
    const kest::OrthostaticTest& t = view.test;
    QStringList lines;
    // Goes over pointers to the view's own members, so that comparing the address with view.lying
    // tells which phase is being named.
    for (const auto* p : {&view.lying, &view.standing}) {
        if (!p->analysis) {
            lines << (p == &view.lying ? QCoreApplication::translate("kest::app::OrthostaticView", "Лёжа") : QCoreApplication::translate("kest::app::OrthostaticView", "Стоя")) +
                         QCoreApplication::translate("kest::app::OrthostaticView", ": трёхфакторный анализ не выполнен, RR-интервалов ") + Count(p->intervals) +
                         QCoreApplication::translate("kest::app::OrthostaticView", ", нужно не менее ") + Count(kest::kMinIntervals);
        }
    }
    lines << QCoreApplication::translate("kest::app::OrthostaticView", "Максимальная ЧСС за 30 с после вставания (уд/мин)\t = ") + One(t.maxHrBpm, sep) +
                 QCoreApplication::translate("kest::app::OrthostaticView", " (через ") + One(t.maxHrAfterSeconds, sep) + QCoreApplication::translate("kest::app::OrthostaticView", " с)");
    lines << QCoreApplication::translate("kest::app::OrthostaticView", "Прирост ЧСС (уд/мин)\t = ") + One(t.hrRiseBpm, sep);
    if (t.ratio3015) {
        // Two decimals are needed because the bands of the ratio lie a hundredth apart: with one
        // decimal, 1.03 and 1.04 would both read 1.0.
        const auto two = [&](double v) { return QString::fromStdString(kest::FormatFixed(v, 0, 2, sep)); };
        // Indexed by the numeric value of ratio3015Reading, so the order must follow its
        // enumerators: normal, borderline, reduced. The array holds source texts and they are
        // translated at use, so a static array does not freeze the language of the first call.
        static const char* const kReadings[] = {QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "норма"), QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "пограничное значение"),
                                                QT_TRANSLATE_NOOP("kest::app::OrthostaticView", "снижено")};
        // The reading is dereferenced without a test of its own, so the core must set it whenever
        // it sets the ratio. The limits go through the same formatter as the value, so all of them
        // share the chosen decimal separator.
        lines << QCoreApplication::translate("kest::app::OrthostaticView", "Коэффициент 30:15\t = ") + two(*t.ratio3015) + QStringLiteral(" (") +
                     QCoreApplication::translate("kest::app::OrthostaticView", kReadings[static_cast<std::size_t>(*t.ratio3015Reading)]) +
                     QStringLiteral("; ≥ ") + two(1.04) + QCoreApplication::translate("kest::app::OrthostaticView", " норма, ") + two(1.01) +
                     QStringLiteral("–") + two(1.03) + QCoreApplication::translate("kest::app::OrthostaticView", " пограничное, ≤ ") + two(1.00) +
                     QCoreApplication::translate("kest::app::OrthostaticView", " снижено; Ewing et al., 1978)");
    } else {
        lines << QCoreApplication::translate("kest::app::OrthostaticView", "Коэффициент 30:15\t = — (после вставания меньше 40 ударов)");
    }
    // Unlike the 30:15 ratio, a missing value here drops the whole line, so the number of lines
    // returned varies.
    if (t.hrLast30sBpm) {
        lines << QCoreApplication::translate("kest::app::OrthostaticView", "ЧСС за последние 30 с стоя (уд/мин)\t = ") + One(*t.hrLast30sBpm, sep);
    }
    lines << QCoreApplication::translate("kest::app::OrthostaticView", "Устойчивый прирост ЧСС ≥ 30 уд/мин за 10 мин стоя\t = ") +
                 (t.sustainedRise30Bpm ? QCoreApplication::translate("kest::app::OrthostaticView", "да") : QCoreApplication::translate("kest::app::OrthostaticView", "нет")) +
                 QCoreApplication::translate("kest::app::OrthostaticView", " (справочно; Freeman et al., 2011)");
    return lines;
}

// The column heading and each row have four tab-separated fields, while the other value lines have
// two; code that splits the block on tabs has to handle both.
QStringList OrthostaticReportLines(const OrthostaticView& view, const std::string& sep) {
    QStringList lines{QCoreApplication::translate("kest::app::OrthostaticView", "Активная ортостатическая проба")};
    lines << OrthostaticHeadLines(view, sep);
    lines << QCoreApplication::translate("kest::app::OrthostaticView", "Показатель\tЛёжа\tСтоя\tИзменение");
    for (const OrthostaticRow& r : OrthostaticRows(view, sep)) {
        lines << r.measure + QLatin1Char('\t') + r.lying + QLatin1Char('\t') + r.standing + QLatin1Char('\t') + r.change;
    }
    lines << OrthostaticReactionLines(view, sep);
    return lines;
}

}  // namespace kest::app
