#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/record_session.h"
#include "core/indices/indices.h"
#include "core/indices/orthostatic.h"
#include "core/model/analysis.h"

namespace kest::app {

/// One phase of the orthostatic test, analysed as a record of its own.
struct OrthostaticPhaseFigures {
    double fromSeconds = 0;  ///< s from the record's first beat
    double toSeconds = 0;
    std::size_t intervals = 0;
    std::optional<kest::Analysis> analysis;  ///< none below kest::kMinIntervals intervals
    kest::HrvIndices indices;
    double hrBpm = 0;  ///< mean heart rate of the phase
};

/// The orthostatic test of a record as the window shows it: the core's test, and the lying and
/// standing phases analysed; when test.problem is set, the phases are empty.
struct OrthostaticView {
    kest::OrthostaticTest test;
    OrthostaticPhaseFigures lying;
    OrthostaticPhaseFigures standing;
};

/// Evaluates the test on the record the analysis sees: the moment of standing `standSeconds` (s
/// from the first beat) or, without it, found; the default phase lengths.
OrthostaticView EvaluateOrthostaticOf(const RecordSession& whole, std::optional<double> standSeconds);

/// Why the test cannot be evaluated, in Russian, naming how to give the moment.
QString OrthostaticProblemText(kest::OrthostaticProblem problem);

/// A row of the phases side by side: the measure, its value lying and standing, and the change.
struct OrthostaticRow {
    QString measure;
    QString lying;
    QString standing;
    QString change;
};

/// The phases side by side: class, %, Mean, SDNN, b1 of the three-factor analysis ("—" where a
/// phase has too few intervals), heart rate, the phase's SDNN, RMSSD and LF/HF.
std::vector<OrthostaticRow> OrthostaticRows(const OrthostaticView& view, const std::string& decimalSeparator);

/// The heading lines: the moment of standing (found or given) and the phases' ranges.
QStringList OrthostaticHeadLines(const OrthostaticView& view, const std::string& decimalSeparator);

/// The reactions to standing, one "name\t = value" line each: maximal HR in the first 30 s and
/// when, the rise, the 30:15 ratio with its reading (Ewing et al. 1978), the HR of the last 30 s
/// standing, the sustained rise of 30 bpm (Freeman et al. 2011); and why a phase got no
/// three-factor analysis.
QStringList OrthostaticReactionLines(const OrthostaticView& view, const std::string& decimalSeparator);

/// The whole block for the report: a title, the heading lines, the rows tab-separated and the
/// reactions.
QStringList OrthostaticReportLines(const OrthostaticView& view, const std::string& decimalSeparator);

}  // namespace kest::app
