/*
 * Takes the lines before the beat data one by one, remembering the current section and the last
 * interval, date and start time seen in the settings. When the data section opens, the mode is
 * checked against what was kept, so the settings must have been fed in by then. Start joins the
 * kept date and time.
 */
#include "core/reading/hrm_prologue.h"

#include <utility>

#include "core/reading/device_formats.h"
#include "core/reading/start_time.h"

namespace kest {

bool HrmPrologue::Line(std::string_view text, std::size_t line) {
    if (const std::optional<HrmSection> section = HrmSectionOf(text)) {
        if (*section == HrmSection::HRData) {
            CheckIntervalMode();
            return true;
        }
        params_ = *section == HrmSection::Params;
        return false;
    }
    if (params_) {
        if (const std::optional<long> v = HrmIntervalValue(text)) {
            interval_ = *v;
            intervalText_ = std::string(text);
            intervalLine_ = line;
        }
        if (text.starts_with("Date=")) {
            date_ = std::string(text.substr(5));
        } else if (text.starts_with("StartTime=")) {
            startTime_ = std::string(text.substr(10));
        }
    }
    return false;
}

std::optional<RecordStart> HrmPrologue::Start() const {
    // The slices below need eight characters, cut 4, 2 and 2; whether they are digits is not
    // checked here.
    if (date_.size() != 8 || startTime_.empty()) {
        return std::nullopt;
    }
    return ReadStartTime(date_.substr(0, 4) + "-" + date_.substr(4, 2) + "-" + date_.substr(6, 2) + " " + startTime_);
}

void HrmPrologue::CheckIntervalMode() const {
    if (!interval_ || *interval_ <= 0 || (*interval_ != kHrmRRInterval && *interval_ > 3600)) {
        context_.Fail(context_.Problem(ReadErrorKind::HrmUnknownMode, intervalLine_,
                                       interval_ ? intervalText_ : std::string()));
    }
    if (*interval_ != kHrmRRInterval) {
        ReadProblem p = context_.Problem(ReadErrorKind::HeartRateFile, intervalLine_, intervalText_);
        p.format = RecordFormat::PolarHrm;
        p.value = static_cast<double>(*interval_);
        context_.Fail(std::move(p));
    }
}

}  // namespace kest
