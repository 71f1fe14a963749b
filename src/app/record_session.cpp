#include "app/record_session.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/report.h"
#include "core/rr_record.h"
#include "core/trend.h"

namespace kest::app {

void RecordSession::LoadBuiltIn() {
    Take(Source::BuiltIn, QString(),
         std::vector<double>(kest::RRRecord.begin(), kest::RRRecord.end()), std::nullopt);
}

void RecordSession::LoadFile(const QString& path, const kest::ReadOptions& options) {
    const std::string file = QFile::encodeName(path).toStdString();
    kest::RRSeries series = kest::ReadRRFile(file, options);
    kest::RequireOneWindow(series, path.toStdString());
    std::vector<double> intervals = std::move(series.intervals);
    series.intervals = {};
    Take(Source::File, path, std::move(intervals), std::move(series));
}

void RecordSession::Take(Source source, QString path, std::vector<double> intervals,
                         std::optional<kest::RRSeries> reading) {
    analysis_.reset();
    windowStarts_ = {};
    source_ = source;
    path_ = std::move(path);
    intervals_ = std::move(intervals);
    duration_ = kest::RecordDuration(intervals_);
    reading_ = std::move(reading);
}

void RecordSession::Analyse() {
    analysis_.reset();
    windowStarts_ = {};
    // Windows across a gap in the recording are kept out of the averages.
    const std::vector<std::size_t> gaps =
        reading_ ? kest::GapStarts(*reading_) : std::vector<std::size_t>{};
    kest::AnalysisOptions options;
    options.gaps = gaps;
    analysis_ = kest::AnalyseRecord(intervals_, options);
    windowStarts_ = reading_ ? kest::WindowStartTimes(intervals_, reading_->gaps)
                             : kest::WindowStartTimes(intervals_);
}

QString RecordSession::FileName() const {
    return path_.isEmpty() ? QString() : QFileInfo(path_).fileName();
}

std::vector<std::string> RecordSession::ReportLines(const std::string& decimalSeparator) const {
    return analysis_ ? kest::ReportLines(*analysis_, decimalSeparator) : std::vector<std::string>{};
}

}  // namespace kest::app
