/*
 * Builds the explanations of the results grid's columns as a vector in which the position of a
 * text is its column number. Window length, step, run threshold and the two marks come from the
 * model's constants, so those parts follow a change there. Other figures, such as the scales of 1
 * to 8 and 1 to 9 or the 16 segments, are written into the sentences and have to be edited by
 * hand.
 */
#include "app/grid_column_hints.h"

#include <QCoreApplication>

#include "core/model/analysis.h"
#include "core/model/results_grid.h"

namespace kest::app {

namespace {

// The size is passed because a string_view need not end in a zero byte. Trimming lets a mark
// padded with spaces sit tight between the quotation marks.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

}  // namespace

// The texts are looked up again on each call, so a caller gets the language of the translator
// installed at that moment.
std::vector<QString> GridColumnHints() {
    // Each arg call fills the lowest placeholder left, so the chain must keep the order of %1, %2,
    // %3.
    return {
        QCoreApplication::translate("kest::app::GridColumnHints", "N256 — номер выборки: %1 RR-интервалов, каждая следующая начинается на %2 "
                       "интервалов позже")
            .arg(kest::kWindowLength)
            .arg(kest::kWindowStep),
        QCoreApplication::translate("kest::app::GridColumnHints", "FClass — функциональный класс выборки, от 1 до 8; 0 — класс не определён"),
        QCoreApplication::translate("kest::app::GridColumnHints", "ball — выраженность класса в баллах: на сколько шагов уровней профиль "
                       "выборки лежит внутри своего класса"),
        QCoreApplication::translate("kest::app::GridColumnHints", "% — выраженность класса в процентах от наибольшего балла, возможного в "
                       "этом классе"),
        QCoreApplication::translate("kest::app::GridColumnHints", "SDNNn — уровень SDNN по нормативной шкале, от 1 до 9"),
        QCoreApplication::translate("kest::app::GridColumnHints", "b1n — уровень b1 по нормативной шкале, от 1 до 9; шкала обратная: чем "
                       "больше b1, тем ниже уровень"),
        QCoreApplication::translate("kest::app::GridColumnHints", "Mn — уровень среднего RR-интервала M по нормативной шкале, от 1 до 9"),
        QCoreApplication::translate("kest::app::GridColumnHints", "SDNN — стандартное отклонение RR-интервалов выборки, мс"),
        QCoreApplication::translate("kest::app::GridColumnHints", "b1 — коэффициент авторегрессии первого порядка: наклон регрессии "
                       "каждого интервала на предыдущий"),
        QCoreApplication::translate("kest::app::GridColumnHints", "M — средний RR-интервал выборки, мс"),
        QCoreApplication::translate("kest::app::GridColumnHints", "Stat (p) — число серий в проверке стационарности: средние 16 отрезков "
                       "выборки относительно их медианы. «%1» — выборка стационарна (серий не "
                       "меньше %2) и входит в средние; «%3» — в выборке разрыв записи, в средние "
                       "она не входит")
            .arg(Text(kest::kStationaryMark))
            .arg(kest::kMinStationaryRuns)
            .arg(Text(kest::kGapMark)),
    };
}

}  // namespace kest::app
