#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/artefacts/artefacts.h"
#include "core/artefacts/beat_edits.h"
#include "core/base/language.h"

namespace kest {

/// Russian names of the artefact kinds (UTF-8), in ArtefactKind order, for the report and the window.
extern const std::array<std::string_view, kArtefactKinds> ArtefactKindNames;

/// Russian name of one artefact kind (UTF-8).
std::string_view ArtefactKindName(ArtefactKind kind);

/// One artefact kind's name in `language` (UTF-8).
std::string_view ArtefactKindName(ArtefactKind kind, Language language);

/// `part` as a share of `whole` in percent, with one decimal ("1.2"); 0 when `whole` is 0. The
/// report line, the terminal and the window all give the share of artefacts so.
std::string ShareText(std::size_t part, std::size_t whole, std::string_view decimalSeparator);

/// The report line that follows the usual lines when the analysis ran on a corrected series:
/// how many of its `total` intervals were corrected and their share, with one decimal.
std::string CorrectedSeriesReportLine(std::size_t corrected, std::size_t total,
                                      std::string_view decimalSeparator, Language language = Language::Russian);

/// The report line of a record whose annotated beats include some that are not normal, analysed
/// as read: how many there are among `artefacts` (their OtherBeat entries), by code in the order
/// met ("V 3, A 1"). Empty when there are none.
std::string OtherBeatsReportLine(std::span<const Artefact> artefacts, Language language = Language::Russian);

/// The report line that says how the series was edited by hand: "Ручная правка: удалено N,
/// добавлено M, сдвинуто K ударов; принято P из Q автоматических исправлений."
std::string EditsReportLine(const BeatEditCounts& counts, Language language = Language::Russian);

/// The window's report line on artefacts kept: how many were found among the record's `total`
/// intervals, their share with one decimal, and that the analysis kept them.
std::string KeptArtefactsReportLine(std::size_t found, std::size_t total, std::string_view decimalSeparator,
                                    Language language = Language::Russian);

/// The window's report line on a corrected series: the artefacts found and their share of the
/// record's `recorded` intervals, then the intervals the correction changed among the `total` of
/// the corrected series; the two counts differ, since a correction changes neighbours too.
std::string CorrectedArtefactsReportLine(std::size_t found, std::size_t recorded, std::size_t changed,
                                         std::size_t total, std::string_view decimalSeparator,
                                         Language language = Language::Russian);

}  // namespace kest
