#include "app/grid_column_hints.h"

#include "core/model/analysis.h"
#include "core/model/results_grid.h"

namespace kest::app {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

}  // namespace

std::vector<QString> GridColumnHints() {
    return {
        QStringLiteral("N256 — номер выборки: %1 RR-интервалов, каждая следующая начинается на %2 "
                       "интервалов позже")
            .arg(kest::kWindowLength)
            .arg(kest::kWindowStep),
        QStringLiteral("FClass — функциональный класс выборки, от 1 до 8; 0 — класс не определён"),
        QStringLiteral("ball — выраженность класса в баллах: на сколько шагов уровней профиль "
                       "выборки лежит внутри своего класса"),
        QStringLiteral("% — выраженность класса в процентах от наибольшего балла, возможного в "
                       "этом классе"),
        QStringLiteral("SDNNn — уровень SDNN по нормативной шкале, от 1 до 9"),
        QStringLiteral("b1n — уровень b1 по нормативной шкале, от 1 до 9; шкала обратная: чем "
                       "больше b1, тем ниже уровень"),
        QStringLiteral("Mn — уровень среднего RR-интервала M по нормативной шкале, от 1 до 9"),
        QStringLiteral("SDNN — стандартное отклонение RR-интервалов выборки, мс"),
        QStringLiteral("b1 — коэффициент авторегрессии первого порядка: наклон регрессии "
                       "каждого интервала на предыдущий"),
        QStringLiteral("M — средний RR-интервал выборки, мс"),
        QStringLiteral("Stat (p) — число серий в проверке стационарности: средние 16 отрезков "
                       "выборки относительно их медианы. «%1» — выборка стационарна (серий не "
                       "меньше %2) и входит в средние; «%3» — в выборке разрыв записи, в средние "
                       "она не входит")
            .arg(Text(kest::kStationaryMark))
            .arg(kest::kMinStationaryRuns)
            .arg(Text(kest::kGapMark)),
    };
}

}  // namespace kest::app
