/*
 * Checks the conversion between signal time and record time across gaps, the text and the file
 * name of a beats export, and the search for annotation files beside a record. The first two work
 * on values alone, while the last makes empty files in a folder of its own, since only their names
 * matter.
 */
#include "core/signal/signal_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace kest {
namespace {

// Two gaps of an EDF+D recording: 5 s missing after 10 s of signal, 2.5 s after 20 s.
const std::vector<SignalGap> kGaps = {{10, 15, 5}, {20, 27.5, 2.5}};

// Each gap that starts at or before a signal time adds its length. Signal 12 lies past the first
// gap, so it is 12 + 5 = 17 in the record, and 30 lies past both, so 30 + 5 + 2.5 = 37.5. The same
// pairs are checked backwards.
TEST(SignalTime, RecordTimeCountsTheGapsBefore) {
    const struct {
        double signal;
        double record;
    } cases[] = {{0, 0}, {9.5, 9.5}, {10, 15}, {12, 17}, {19.99, 24.99}, {20, 27.5}, {30, 37.5}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RecordTimeOfSignal(kGaps, c.signal), c.record) << c.signal;
        EXPECT_DOUBLE_EQ(SignalTimeOfRecord(kGaps, c.record), c.signal) << c.record;
    }
    // Within a gap, the signal resumes where it resumes.
    EXPECT_DOUBLE_EQ(SignalTimeOfRecord(kGaps, 12), 10);
    // The second gap runs from 20 + 5 = 25 to 27.5 s of the record, so 26 falls inside it.
    EXPECT_DOUBLE_EQ(SignalTimeOfRecord(kGaps, 26), 20);
    EXPECT_DOUBLE_EQ(RecordTimeOfSignal({}, 3.25), 3.25);
}

TEST(BeatsCsv, EveryBeatOnItsLineAndTheRecordsFilesKept) {
    // A NaN interval is written as an empty field. Times get six decimals, but an interval keeps
    // as many digits as it needs: 812.5 stays short and 800.0000000000001 loses nothing.
    const std::vector<SignalBeat> beats = {{0.5, std::nan(""), 'N'}, {1.3125, 812.5, 'V'}, {9.0, std::nan(""), 'N'},
                                           {9.8, 800.0000000000001, 'N'}};
    EXPECT_EQ(BeatsCsvText(beats),
              "time_s,rr_ms,kind\n0.500000,,N\n1.312500,812.5,V\n9.000000,,N\n9.800000,800.0000000000001,N\n");
    const struct {
        const char* file;
        BeatsFileRefusal refusal;
    } cases[] = {{"rec", BeatsFileRefusal::RecordFile},       {"rec.hea", BeatsFileRefusal::RecordFile},
                 {"rec.atr", BeatsFileRefusal::RecordFile},   {"other.EDF", BeatsFileRefusal::RecordName},
                 {"beats.dat", BeatsFileRefusal::RecordName}, {"beats.csv", BeatsFileRefusal::None}};
    for (const auto& c : cases) {
        EXPECT_EQ(CheckBeatsFile(c.file, "rec", "rec.atr"), c.refusal) << c.file;
    }
}

// The annotation files a record's beats may come from: those beside it that its kind names.
TEST(AnnotationsBeside, NamesTheFilesOfTheRecordsKindThatAreThere) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kest-annotations-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {"rec.hea", "rec.atr", "rec.qrs", "rec.ann", "holter.ecg", "holter.ann", "plain.hea"}) {
        std::FILE* f = std::fopen((dir / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    fs::create_directory(dir / "rec.ecg");  // a folder is no annotation file
    // rec.ann is there but is not listed for rec.hea, because .ann goes with the .ecg kind. For
    // the same reason holter.edf finds nothing beside holter.ann.
    const struct {
        const char* record;
        std::vector<std::string> found;
    } cases[] = {{"rec.hea", {"atr", "qrs"}}, {"rec", {"atr", "qrs"}}, {"holter.ecg", {"ann"}},
                 {"plain.hea", {}},           {"rec.atr", {}},         {"holter.edf", {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnnotationsBeside((dir / c.record).string()), c.found) << c.record;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kest
