#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/artefacts/artefacts.h"
#include "core/record/beat_edit.h"
#include "core/indices/indices.h"
#include "core/model/analysis.h"
#include "core/reading/rr_reader.h"
#include "core/signal/signal_series.h"

namespace kest::app {

/// A signal record whose beats make fewer intervals than one analysis window needs: its
/// intervals and beats, its stretches of bad signal, and the labels of its channels (where bad
/// signal took the beats, another channel may hold more).
class ShortSignalRecord : public std::runtime_error {
public:
    ShortSignalRecord(std::size_t intervalCount, std::size_t beatCount, std::size_t badStretches,
                      std::vector<std::string> channelLabels, std::size_t channelRead)
        : std::runtime_error("too few RR intervals for one analysis window"),
          intervals(intervalCount), beats(beatCount), badSignal(badStretches), labels(std::move(channelLabels)),
          channel(channelRead) {}
    std::size_t intervals;
    std::size_t beats;
    std::size_t badSignal;
    std::vector<std::string> labels;
    std::size_t channel;  ///< 1-based, the channel read; 0 = none
};

/// What the window works on, without any widget: the loaded record, how it was read, and its
/// analysis. The window shows it; tests drive it directly.
class RecordSession {
public:
    /// Where the loaded record came from.
    enum class Source {
        None,     ///< nothing loaded yet
        BuiltIn,  ///< the record the program carries
        File,     ///< a record file
    };

    /// A record file read and looked over for artefacts, ready to be loaded.
    struct FileRecord {
        QString path;
        std::vector<double> intervals;  ///< ms
        kest::RRSeries reading;         ///< how it was read, without the values
        std::vector<kest::Artefact> artefacts;
        kest::ReadOptions options;      ///< what it was read with
        /// For a signal record: how it was read, its beats and the chosen channel's samples (its
        /// `series` holds the origin alone; the values are above). Shared, never copied.
        std::shared_ptr<const kest::SignalSeries> signal;
    };

    /// The part of a record a session holds when it holds a segment: its name, its range in the
    /// whole record (s from the first beat) and its number of intervals.
    struct SegmentLabel {
        std::string name;
        double fromSeconds = 0;
        double toSeconds = 0;
        std::size_t intervals = 0;
    };

    /// Loads the built-in record; drops the previous record and its analysis.
    void LoadBuiltIn();
    /// Reads `path` and loads it; drops the previous record and its analysis. Throws
    /// kest::RRReadError when the file cannot be read, and std::bad_alloc when it does not fit in
    /// memory; either way the session keeps what it had.
    void LoadFile(const QString& path, const kest::ReadOptions& options = {});
    /// Reads `path` as LoadFile does, without touching any session: safe on any thread, and it
    /// throws what LoadFile throws. The slow part of loading a file.
    static FileRecord ReadFile(const QString& path, const kest::ReadOptions& options = {});
    /// Reads `path` as ReadFile does, a signal record on `channel` (its 1-based number or its
    /// label, as the terminal's --channel takes it) in place of the one chosen by its labels; with
    /// `ecgText`, as ECG samples in text (the terminal's --input ecg); with `annotations` (an
    /// annotation file's extension, as the terminal's --annotations takes it), the beats from that
    /// file instead of the detector.
    static FileRecord ReadFileOnChannel(const QString& path, const kest::ReadOptions& options,
                                        const std::optional<std::string>& channel,
                                        const std::optional<kest::EcgTextOptions>& ecgText = std::nullopt,
                                        const std::string& annotations = {});
    /// Loads a record that ReadFile made; drops the previous record and its analysis.
    void LoadFile(FileRecord record);
    /// Loads a stored examination's series: `intervals` as read, with `gaps` (first interval
    /// after each), the artefacts found in it and, when the examination was corrected, the
    /// correction. `name` is the file the examination was read from. Drops the previous record.
    void LoadStored(QString name, std::vector<double> intervals, std::vector<std::size_t> gaps,
                    std::vector<kest::Artefact> artefacts, std::optional<kest::ArtefactCorrection> correction);
    /// Loads a segment of a record file, cut from it as a record of its own, with its label; drops
    /// the previous record and its analysis. The report then begins with the segment's line.
    void LoadSegment(FileRecord record, SegmentLabel label);
    /// The segment loaded with LoadSegment; none for a whole record.
    const std::optional<SegmentLabel>& Segment() const { return segment_; }
    /// The line that names the segment in the report: its name, range and intervals.
    static std::string SegmentLine(const SegmentLabel& label, const std::string& decimalSeparator);
    /// Analyses the loaded record (again, if it was analysed already).
    void Analyse();
    /// From now on the record's artefacts are corrected: Intervals() is the corrected series,
    /// and the analysis is dropped. Does nothing when no artefact was found.
    void CorrectArtefacts();

    /// A record file's series after hand edits (EditSession): it stands in for the record as read
    /// and its correction in Intervals(), the gaps, the marks and the report.
    struct EditedSeries {
        std::vector<double> intervals;  ///< ms
        std::vector<std::uint32_t> lines;
        std::vector<kest::RecordGap> gaps;
        std::vector<std::uint8_t> state;  ///< per interval: 0 untouched, 1 corrected, 2 edited by hand
        kest::BeatEditCounts counts;
    };
    /// Shows the record with its edits, or (none) as it was before; drops the analysis.
    void SetEdits(std::optional<EditedSeries> edits);
    const std::optional<EditedSeries>& Edits() const { return edits_; }

    Source RecordSource() const { return source_; }
    bool HasRecord() const { return source_ != Source::None; }
    bool IsAnalysed() const { return analysis_.has_value(); }

    /// The file the record was read from; empty for the built-in record.
    const QString& FilePath() const { return path_; }
    /// The file's name without its folder; empty for the built-in record.
    QString FileName() const;

    /// The record the analysis sees (ms): the loaded one, or its corrected series after
    /// CorrectArtefacts(); empty before a record is loaded.
    const std::vector<double>& Intervals() const {
        return edits_ ? edits_->intervals : correction_ ? correction_->intervals : intervals_;
    }
    /// The record as loaded, before any correction.
    const std::vector<double>& LoadedIntervals() const { return intervals_; }
    /// The artefacts found in a record file, by interval of the record as loaded; none are looked
    /// for in the built-in record, which keeps its designed look.
    const std::vector<kest::Artefact>& Artefacts() const { return artefacts_; }
    /// The correction, after CorrectArtefacts().
    const std::optional<kest::ArtefactCorrection>& Correction() const { return correction_; }
    /// Intervals of Intervals() (0-based) to mark on the chart: the artefacts found, or the
    /// intervals the correction changed.
    std::vector<std::size_t> MarkedIntervals() const;
    /// Gaps of the recording as the analysis sees them (first interval after each).
    std::vector<std::size_t> AnalysedGaps() const;
    /// The reader's gaps placed in Intervals(), with the time each leaves out.
    std::vector<kest::RecordGap> AnalysedRecordGaps() const;
    /// Total duration of the loaded record (s); 0 before a record is loaded.
    double Duration() const { return duration_; }
    /// The record's start as seconds after midnight, when its file states one (an HRM header,
    /// a sectioned file's start time); none otherwise.
    std::optional<double> StartOfDay() const {
        if (reading_ && reading_->startTime) return reading_->startTime->secondOfDay;
        return std::nullopt;
    }
    /// For a signal record: its beats, the channel's samples and how it was read; null otherwise.
    const std::shared_ptr<const kest::SignalSeries>& Signal() const { return signal_; }
    /// How the file was read (everything but the values); none for the built-in record.
    const std::optional<kest::RRSeries>& Reading() const { return reading_; }
    /// The options the record file was read with (the defaults for any other record).
    const kest::ReadOptions& ReadOptionsUsed() const { return readOptions_; }
    /// The record is a stored examination's series (LoadStored), not a file read now.
    bool IsStored() const { return stored_; }

    /// The analysis of the loaded record; none before Analyse().
    const std::optional<kest::Analysis>& Result() const { return analysis_; }
    /// Start time of each window from the record's start (s); empty before Analyse().
    const std::vector<double>& WindowStarts() const { return windowStarts_; }
    /// The report lines of the analysis (empty before Analyse()); when no window is stationary,
    /// one line saying why. Then a line on the artefacts of a record file: their number and share,
    /// kept, or with the intervals the correction changed.
    std::vector<std::string> ReportLines(const std::string& decimalSeparator) const;
    /// The standard indices of Intervals(), computed on first use.
    const kest::HrvIndices& Indices() const;

private:
    void Take(Source source, QString path, std::vector<double> intervals,
              std::optional<kest::RRSeries> reading, std::vector<kest::Artefact> artefacts);

    Source source_ = Source::None;
    QString path_;
    std::vector<double> intervals_;
    double duration_ = 0;
    std::optional<kest::RRSeries> reading_;
    kest::ReadOptions readOptions_;
    bool stored_ = false;
    std::vector<kest::Artefact> artefacts_;
    std::optional<kest::ArtefactCorrection> correction_;
    std::optional<kest::Analysis> analysis_;
    std::vector<double> windowStarts_;
    mutable std::optional<kest::HrvIndices> indices_;
    std::optional<SegmentLabel> segment_;
    std::optional<EditedSeries> edits_;
    std::shared_ptr<const kest::SignalSeries> signal_;
};

}  // namespace kest::app
