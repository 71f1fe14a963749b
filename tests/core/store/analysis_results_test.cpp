/*
 * Checks which recording time is taken from the header lines kept with a record. Each case builds
 * a series that has only a format and headers, since no intervals are needed, and compares the
 * text returned, or its absence.
 */
#include "core/store/analysis_results.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct StatedTimeCase {
    const char* name;
    kest::RecordFormat format;
    std::vector<std::string> headers;
    std::optional<std::string> expected;
};

// The headers are taken by value and moved in, so a case's own list stays as it was.
kest::RRSeries Series(kest::RecordFormat format, std::vector<std::string> headers) {
    kest::RRSeries s;
    s.format = format;
    s.headers = std::move(headers);
    return s;
}

TEST(RecordedTimeInRecord, TakesWhatTheFileStatesAndNothingElse) {
    using F = kest::RecordFormat;
    // The date is the part that must hold. Without a valid one nothing is returned, even with a
    // good start time (there is no 31 February), while a bad start time costs only the time.
    const std::vector<StatedTimeCase> cases = {
        {"HRM date and start time", F::PolarHrm, {"Version=106", "Date=20230314", "StartTime=09:26:53.0"},
         "2023-03-14T09:26:53"},
        {"HRM date with a carriage return", F::PolarHrm, {"Date=20230314\r"}, "2023-03-14"},
        {"HRM start time not a time keeps the date", F::PolarHrm, {"Date=20230314", "StartTime=25:00:00.0"},
         "2023-03-14"},
        {"HRM date not a date", F::PolarHrm, {"Date=20230231", "StartTime=09:26:53.0"}, std::nullopt},
        {"HRM without a date", F::PolarHrm, {"StartTime=09:26:53.0"}, std::nullopt},
        {"text states nothing", F::Text, {"Date=20230314"}, std::nullopt},
        {"wristband start of zero", F::WristbandIbi, {"0"}, std::nullopt},
        {"wristband start not a number", F::WristbandIbi, {"start"}, std::nullopt},
    };
    for (const StatedTimeCase& c : cases) {
        EXPECT_EQ(kest::RecordedTimeInRecord(Series(c.format, c.headers)), c.expected) << c.name;
    }
    // A wristband's unix start time, in local time.
    EXPECT_EQ(kest::RecordedTimeInRecord(Series(F::WristbandIbi, {"1700000000"})), kest::LocalTimeText(1700000000));
}

}  // namespace
