/*
 * Flattens a finished read into one settings record: what the reader found in the series, beside
 * the options as the caller gave them. A series that came from a signal then has its input name
 * replaced and its origin added.
 */
#include "core/reading/reading_settings.h"

#include <string>

#include "core/reading/reading_messages.h"

namespace kest {

namespace {

std::string_view UnitOption(RRUnit unit) {
    switch (unit) {
        case RRUnit::Milliseconds: return "ms";
        case RRUnit::Seconds: return "s";
        case RRUnit::Microseconds: return "us";
        // Auto, or a value outside the enum, falls through to "auto".
        case RRUnit::Auto: break;
    }
    return "auto";
}

}  // namespace

RunSettings::Reading ReadingSettingsOf(const ReadOptions& o, const RRSeries& series) {
    RunSettings::Reading r;
    r.input = InputKindText(series.input);
    r.unit = UnitOption(series.unit);
    r.unitDetected = series.unitDetected;
    r.column = series.column;
    r.columnName = series.columnName;
    r.separator = SeparatorText(series.separator);
    r.decimalComma = series.decimalComma;
    r.sampleRateHz = series.sampleRate;
    r.unitOption = UnitOption(o.unit);
    // A column number wins over a name: 3 gives "3", even if columnName is also set.
    r.columnOption = o.column ? std::to_string(*o.column) : o.columnName;
    if (o.separator) r.separatorOption = SeparatorText(*o.separator);
    r.decimalCommaOption = o.decimalComma;
    r.thousandsComma = o.groupingComma;
    r.skipLinesWithoutValue = o.skipLines;
    r.rowType = o.rowType;
    r.sampleRateOption = o.sampleRate;
    r.force = o.force;
    if (series.signal) {
        // Beats of a signal record: no column nor unit of a text was read.
        const SignalOrigin& g = *series.signal;
        // Must follow the assignment from series.input, which would otherwise overwrite it.
        r.input = "signal";
        // Values are matched by position, so their order matters.
        r.signal = RunSettings::Reading::Signal{g.format, g.channel, g.label, g.rateHz, g.detector, g.annotationFile};
    }
    return r;
}

}  // namespace kest
