/*
 * Puts what one analysis ran with into a single RunSettings value: the program's version, window
 * sizes, reading, artefact handling, indices, the part analysed, edits, and language.
 * RunSettingsOf takes what was asked for from the run's options, but whether a correction took
 * place from the artefact run, so the request and its outcome are both kept. TimePointText gives
 * it the text of the standing time.
 */
#include "cli/run_settings_of.h"

#include <charconv>

#include "core/base/sha256.h"
#include "core/indices/index_settings.h"
#include "core/model/analysis.h"
#include "core/reading/reading_settings.h"

#ifndef KEST_VERSION
#define KEST_VERSION "0.0.0"
#endif

namespace kest::cli {

std::string TimePointText(const TimePoint& point) {
    std::string text = point.plus ? "+" : "";
    for (std::size_t i = 0; i < point.fields.size(); ++i) {
        // Fixed form has no exponent, so a large double can run to 309 digits; the buffer has room
        // for that. Fields 1, 5, 30 give "1:05:30".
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
        s.reading = ReadingSettingsOf(settings.read, *series);
        const SignalSettings& signal = settings.signal;
        if (signal.channel) s.reading->channel = *signal.channel;
        s.reading->annotations = signal.annotations;
        if (signal.ecgText) {
            // --input ecg: its rate and column are the ECG's, not the reader's.
            s.reading->ecg = true;
            s.reading->sampleRateOption = signal.ecg.sampleRate;
            // Column number 0 means that the column was chosen by its name.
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
    if (settings.indices) s.indices = IndexSettingsOf(*settings.indices);
    // A given segment wins: the orthostatic settings are recorded only when no segment was passed.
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
        // A file that cannot be hashed does not stop the run: its path is kept with an empty hash.
        s.edits = RunSettings::Edits{settings.editsFile, error == 0 ? sha : std::string()};
    }
    s.lang = settings.language == Language::English ? "en" : "ru";
    return s;
}

}  // namespace kest::cli
