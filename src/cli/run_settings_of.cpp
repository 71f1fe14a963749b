#include "cli/run_settings_of.h"

#include <charconv>

#include "core/base/sha256.h"
#include "core/indices/frequency_domain.h"
#include "core/indices/nonlinear.h"
#include "core/indices/sample_entropy.h"
#include "core/indices/stress_index.h"
#include "core/indices/time_domain.h"
#include "core/model/analysis.h"
#include "core/reading/reading_messages.h"

#ifndef KEST_VERSION
#define KEST_VERSION "0.0.0"
#endif

namespace kest::cli {

namespace {

std::string_view UnitOption(RRUnit unit) {
    switch (unit) {
        case RRUnit::Milliseconds: return "ms";
        case RRUnit::Seconds: return "s";
        case RRUnit::Microseconds: return "us";
        case RRUnit::Auto: break;
    }
    return "auto";
}

RunSettings::Reading ReadingOf(const ReadOptions& o, const RRSeries& series) {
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
    r.columnOption = o.column ? std::to_string(*o.column) : o.columnName;
    if (o.separator) r.separatorOption = SeparatorText(*o.separator);
    r.decimalCommaOption = o.decimalComma;
    r.thousandsComma = o.groupingComma;
    r.skipLinesWithoutValue = o.skipLines;
    r.rowType = o.rowType;
    r.sampleRateOption = o.sampleRate;
    r.force = o.force;
    return r;
}

RunSettings::Indices IndicesOf(const IndexOptions& o) {
    RunSettings::Indices i;
    i.welchWindowSeconds = o.spectrum.welchWindowSeconds;
    const FrequencyBands& b = o.spectrum.bands;
    i.bandsHz[0] = b.vlfLow;
    i.bandsHz[1] = b.lfLow;
    i.bandsHz[2] = b.hfLow;
    i.bandsHz[3] = b.hfHigh;
    i.resamplingHz = kResampleHz;
    i.welchOverlap = 0.5;  // WelchSpectrum's segments overlap by half
    i.sampleEntropyM = kSampleEntropyM;
    i.sampleEntropyR = kSampleEntropyTolerance;
    i.dfaAlpha1[0] = kDfaShortFrom;
    i.dfaAlpha1[1] = kDfaShortTo;
    i.dfaAlpha2[0] = kDfaLongFrom;
    i.dfaAlpha2[1] = kDfaLongTo;
    i.stressBinMs = kStressBinWidth;
    i.triangularBinMs = kTriangularBinWidth;
    return i;
}

}  // namespace

std::string TimePointText(const TimePoint& point) {
    std::string text = point.plus ? "+" : "";
    for (std::size_t i = 0; i < point.fields.size(); ++i) {
        char buf[400];
        if (i != 0) {
            text += ':';
            if (point.fields[i] < 10) text += '0';  // as a clock writes minutes and seconds
        }
        text.append(buf, std::to_chars(buf, buf + sizeof buf, point.fields[i], std::chars_format::fixed).ptr);
    }
    return text;
}

RunSettings RunSettingsOf(const Settings& settings, const RRSeries* series, const ArtefactRun& artefacts,
                          const RunSettings::Segment* segment) {
    RunSettings s;
    s.version = KEST_VERSION;
    s.windowLength = kWindowLength;
    s.windowStep = kWindowStep;
    if (series != nullptr) {
        s.reading = ReadingOf(settings.read, *series);
        const SignalSettings& signal = settings.signal;
        if (signal.channel) s.reading->channel = *signal.channel;
        s.reading->annotations = signal.annotations;
        if (signal.ecgText) {
            // --input ecg: its rate and column are the ECG's, not the reader's.
            s.reading->ecg = true;
            s.reading->sampleRateOption = signal.ecg.sampleRate;
            s.reading->columnOption = signal.ecg.column != 0 ? std::to_string(signal.ecg.column) : signal.ecg.columnName;
        }
    }
    const ArtefactSettings& a = settings.artefacts;
    s.artefacts.mode = a.mode == ArtefactMode::Correct ? "correct" : a.mode == ArtefactMode::Off ? "off" : "detect";
    s.artefacts.method = a.options.method == ArtefactMethod::Threshold ? "threshold" : "lipponen";
    if (a.options.method == ArtefactMethod::Threshold) s.artefacts.thresholdMs = a.options.thresholdMs;
    if (artefacts.correction) {
        s.artefacts.corrected = true;
        s.artefacts.corrections = artefacts.correction->artefacts.size();
        s.artefacts.changedIntervals = artefacts.correction->changedIntervals;
    }
    if (settings.indices) s.indices = IndicesOf(*settings.indices);
    if (segment != nullptr) {
        s.segment = *segment;
    } else if (settings.parts.orthostatic) {
        const PartSettings& p = settings.parts;
        s.orthostatic = RunSettings::Orthostatic{p.standAt ? TimePointText(*p.standAt) : std::string(), p.lyingSeconds,
                                                 p.transitionSeconds, p.standingSeconds};
    }
    if (!settings.editsFile.empty()) {
        int error = 0;
        std::string sha = Sha256HexOfFile(settings.editsFile, error);
        s.edits = RunSettings::Edits{settings.editsFile, error == 0 ? sha : std::string()};
    }
    s.lang = settings.language == Language::English ? "en" : "ru";
    return s;
}

}  // namespace kest::cli
