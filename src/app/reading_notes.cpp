#include "app/reading_notes.h"

#include <QStringList>
#include <algorithm>

namespace kest::app {

namespace {

// Warnings listed in the dialog; the rest are counted.
constexpr std::size_t kWarningsShown = 10;

}  // namespace

QString ReadingNotes(const QString& file, const kest::RRSeries& series) {
    QStringList notes;
    if (series.unitDetected && series.unit == kest::RRUnit::Seconds) {
        notes << QStringLiteral("%1: значения прочитаны как секунды (медиана меньше 10) и "
                                "переведены в мс")
                     .arg(file);
    }
    const std::size_t shown = std::min(series.warnings.size(), kWarningsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        notes << QStringLiteral("%1:%2: %3")
                     .arg(file)
                     .arg(series.warnings[i].line)
                     .arg(QString::fromStdString(series.warnings[i].message));
    }
    if (series.warningCount > shown) {
        notes << QStringLiteral("… ещё замечаний: %1").arg(series.warningCount - shown);
    }
    return notes.join(QLatin1Char('\n'));
}

QString ReadFailure(const kest::RRReadError& error) { return QString::fromUtf8(error.what()); }

}  // namespace kest::app
