#include "app/record_session.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "app/no_diagnosis_ru.h"
#include "app/translations.h"
#include "core/artefacts/artefact_texts.h"
#include "core/artefacts/other_beats.h"
#include "core/base/number_format.h"
#include "core/model/no_diagnosis.h"
#include "core/model/report.h"
#include "core/model/trend.h"
#include "core/record/rr_record.h"

namespace kest::app {

void RecordSession::LoadBuiltIn() {
    // The built-in record is shown as it always was: its possible artefacts are not looked for.
    Take(Source::BuiltIn, QString(),
         std::vector<double>(kest::RRRecord.begin(), kest::RRRecord.end()), std::nullopt, {});
}

RecordSession::FileRecord RecordSession::ReadFile(const QString& path, const kest::ReadOptions& options) {
    return ReadFileOnChannel(path, options, std::nullopt);
}

RecordSession::FileRecord RecordSession::ReadFileOnChannel(const QString& path, const kest::ReadOptions& options,
                                                           const std::optional<std::string>& channel,
                                                           const std::optional<kest::EcgTextOptions>& ecgText,
                                                           const std::string& annotations) {
    const std::string file = QFile::encodeName(path).toStdString();
    FileRecord record;
    kest::RRSeries series;
    if (ecgText || kest::IsSignalRecordPath(file)) {
        // The beats found (or annotated), and the channel's samples kept for the ECG lane.
        kest::SignalSeriesOptions signal;
        signal.keepSamples = true;
        signal.channel = channel;
        signal.annotations = annotations;
        if (ecgText) {
            signal.ecgText = true;
            signal.ecg = *ecgText;
        }
        kest::SignalSeries read = kest::ReadSignalSeries(file, signal);
        if (read.series.intervals.size() < kest::kMinIntervals) {
            // A signal record has no columns nor lines to name: its beats say what was read.
            throw ShortSignalRecord(read.series.intervals.size(), read.beats.size(), read.badSignal.size(),
                                    read.channelLabels, read.series.signal ? read.series.signal->channel : 0);
        }
        series = std::move(read.series);
        read.series = {};
        read.series.signal = series.signal;
        record.signal = std::make_shared<const kest::SignalSeries>(std::move(read));
    } else {
        series = kest::ReadRRFile(file, options);
    }
    kest::RequireOneWindow(series, path.toStdString());
    record.path = path;
    const std::vector<kest::Artefact> otherBeats = kest::OtherBeatArtefacts(series);
    record.intervals = std::move(series.intervals);
    series.intervals = {};
    const std::vector<std::size_t> gaps = kest::GapStarts(series);
    record.artefacts = kest::JoinOtherBeats(kest::DetectArtefacts(record.intervals, {}, gaps), otherBeats,
                                            kest::ArtefactMethod::Lipponen, record.intervals.size(), gaps);
    record.reading = std::move(series);
    record.options = options;
    return record;
}

void RecordSession::LoadFile(const QString& path, const kest::ReadOptions& options) {
    LoadFile(ReadFile(path, options));
}

void RecordSession::LoadFile(FileRecord record) {
    Take(Source::File, std::move(record.path), std::move(record.intervals), std::move(record.reading),
         std::move(record.artefacts));
    readOptions_ = std::move(record.options);
    signal_ = std::move(record.signal);
}

void RecordSession::LoadStored(QString name, std::vector<double> intervals, std::vector<std::size_t> gaps,
                               std::vector<kest::Artefact> artefacts,
                               std::optional<kest::ArtefactCorrection> correction) {
    kest::RRSeries reading;
    for (const std::size_t before : gaps) {
        reading.gaps.push_back(kest::RecordGap{before, 0, 0, false});
    }
    Take(Source::File, std::move(name), std::move(intervals), std::move(reading), std::move(artefacts));
    stored_ = true;
    if (correction) {
        correction_ = std::move(correction);
        duration_ = kest::RecordDuration(Intervals());
    }
}

void RecordSession::LoadSegment(FileRecord record, SegmentLabel label) {
    LoadFile(std::move(record));
    segment_ = std::move(label);
    signal_.reset();  // the ECG lane follows the whole record's beats, not a part's
}

std::string RecordSession::SegmentLine(const SegmentLabel& label, const std::string& decimalSeparator) {
    if (WindowLanguage() == kest::Language::English) {
        return "Segment \u201c" + label.name + "\u201d: " + kest::FormatFixed(label.fromSeconds, 0, 1, decimalSeparator) +
               "\u2013" + kest::FormatFixed(label.toSeconds, 0, 1, decimalSeparator) +
               " s, RR intervals: " + kest::FormatInt(static_cast<std::int64_t>(label.intervals));
    }
    return "Фрагмент «" + label.name + "»: " + kest::FormatFixed(label.fromSeconds, 0, 1, decimalSeparator) + "–" +
           kest::FormatFixed(label.toSeconds, 0, 1, decimalSeparator) +
           " с, RR-интервалов: " + kest::FormatInt(static_cast<std::int64_t>(label.intervals));
}

void RecordSession::Take(Source source, QString path, std::vector<double> intervals,
                         std::optional<kest::RRSeries> reading, std::vector<kest::Artefact> artefacts) {
    analysis_.reset();
    windowStarts_ = {};
    indices_.reset();
    correction_.reset();
    segment_.reset();
    edits_.reset();
    signal_.reset();
    source_ = source;
    path_ = std::move(path);
    intervals_ = std::move(intervals);
    artefacts_ = std::move(artefacts);
    reading_ = std::move(reading);
    readOptions_ = {};
    stored_ = false;
    duration_ = kest::RecordDuration(intervals_);
}

void RecordSession::SetEdits(std::optional<EditedSeries> edits) {
    edits_ = std::move(edits);
    analysis_.reset();
    windowStarts_ = {};
    indices_.reset();
    duration_ = kest::RecordDuration(Intervals());
}

std::vector<std::size_t> RecordSession::AnalysedGaps() const {
    if (edits_) {
        std::vector<std::size_t> gaps;
        for (const kest::RecordGap& g : edits_->gaps) {
            gaps.push_back(g.before);
        }
        return gaps;
    }
    const std::vector<std::size_t> gaps =
        reading_ ? kest::GapStarts(*reading_) : std::vector<std::size_t>{};
    return correction_ ? kest::CorrectedGaps(*correction_, gaps) : gaps;
}

void RecordSession::CorrectArtefacts() {
    if (artefacts_.empty() || correction_) {
        return;
    }
    const std::vector<std::size_t> gaps =
        reading_ ? kest::GapStarts(*reading_) : std::vector<std::size_t>{};
    correction_ = kest::CorrectArtefacts(
        intervals_, {}, gaps, reading_ ? kest::OtherBeatArtefacts(reading_->beatCodes, intervals_.size()) : std::vector<kest::Artefact>{});
    analysis_.reset();
    windowStarts_ = {};
    indices_.reset();
    duration_ = kest::RecordDuration(Intervals());
}

std::vector<std::size_t> RecordSession::MarkedIntervals() const {
    std::vector<std::size_t> marked;
    if (edits_) {
        for (std::size_t i = 0; i < edits_->state.size(); ++i) {
            if (edits_->state[i] == 1) {
                marked.push_back(i);  // corrected; the hand edits have marks of their own
            }
        }
        return marked;
    }
    if (correction_) {
        for (std::size_t i = 0; i < correction_->origin.size(); ++i) {
            if (correction_->origin[i].changed) {
                marked.push_back(i);
            }
        }
        return marked;
    }
    for (const kest::Artefact& artefact : artefacts_) {
        marked.push_back(artefact.interval);
    }
    return marked;
}

void RecordSession::Analyse() {
    analysis_.reset();
    windowStarts_ = {};
    // Windows across a gap in the recording are kept out of the averages.
    const std::vector<std::size_t> gaps = AnalysedGaps();
    kest::AnalysisOptions options;
    options.gaps = gaps;
    analysis_ = kest::AnalyseRecord(Intervals(), options);
    windowStarts_ = kest::WindowStartTimes(Intervals(), AnalysedRecordGaps());
}

std::vector<kest::RecordGap> RecordSession::AnalysedRecordGaps() const {
    if (edits_) {
        return edits_->gaps;
    }
    if (!reading_) {
        return {};
    }
    std::vector<kest::RecordGap> gaps = reading_->gaps;
    if (correction_) {
        const std::vector<std::size_t> moved = AnalysedGaps();
        for (std::size_t i = 0; i < gaps.size() && i < moved.size(); ++i) {
            gaps[i].before = moved[i];
        }
    }
    return gaps;
}

const kest::HrvIndices& RecordSession::Indices() const {
    if (!indices_) {
        indices_ = kest::ComputeIndices(Intervals());
    }
    return *indices_;
}

QString RecordSession::FileName() const {
    return path_.isEmpty() ? QString() : QFileInfo(path_).fileName();
}

std::vector<std::string> RecordSession::ReportLines(const std::string& decimalSeparator) const {
    if (!analysis_) {
        return {};
    }
    std::vector<std::string> lines;
    if (segment_) {
        lines.push_back(SegmentLine(*segment_, decimalSeparator));  // the report names the part it is of
    }
    for (std::string& line : kest::ReportLines(*analysis_, decimalSeparator, WindowLanguage())) {
        lines.push_back(std::move(line));
    }
    if (const std::optional<kest::NoDiagnosis> why = kest::WhyNoDiagnosis(*analysis_, AnalysedRecordGaps())) {
        lines.push_back(NoDiagnosisText(*why, decimalSeparator, WindowLanguage()));  // in the place of the report
    }
    // The artefacts found, kept or corrected; the built-in record is not looked over.
    if (edits_) {
        lines.push_back(kest::EditsReportLine(edits_->counts, WindowLanguage()));
    } else if (correction_) {
        lines.push_back(kest::CorrectedArtefactsReportLine(artefacts_.size(), intervals_.size(),
                                                           correction_->changedIntervals,
                                                           correction_->intervals.size(), decimalSeparator, WindowLanguage()));
    } else if (!artefacts_.empty()) {
        lines.push_back(kest::KeptArtefactsReportLine(artefacts_.size(), intervals_.size(), decimalSeparator, WindowLanguage()));
    }
    return lines;
}

}  // namespace kest::app
