// Signal records through the terminal: the beats from the detector or the annotations, the
// channel, --export-beats read back, FIT and ECG text files, and bad input refused.
#include <gtest/gtest.h>

#include <edflib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/record/run_settings.h"
#include "cli_run.h"
#include "core/reading/rr_reader.h"
#include "core/signal/detector.h"
#include "core/signal/detector_evaluation.h"
#include "core/signal/signal_beats.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_reader.h"
#include "core/signal/wfdb_annotations.h"
#include "fit_test_bytes.h"
#include "synthetic_ecg.h"
#include "test_folder.h"

namespace kest::cli::test {
namespace {

using nlohmann::json;

constexpr double kRate = 360;

std::string Little16(int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// An MIT-format annotation file of beats at `samples` with `codes` (WFDB type numbers).
std::string AnnotationBytes(const std::vector<std::int64_t>& samples, const std::vector<int>& codes) {
    std::string b;
    std::int64_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int64_t step = samples[i] - last;
        if (step > 1023) {
            b += Little16(59 << 10);
            const auto s = static_cast<std::uint32_t>(step);
            b += Little16(static_cast<int>(s >> 16));
            b += Little16(static_cast<int>(s & 0xFFFF));
            step = 0;
        }
        b += Little16((codes[i] << 10) | static_cast<int>(step));
        last = samples[i];
    }
    b += Little16(0);
    return b;
}

class SignalRecords : public TestFolder {
protected:
    // A two-lead WFDB record (format 16, 200 units per mV) of a synthetic ECG, 300 s at 360 Hz,
    // and its beats as an annotation file: every 100th beat ventricular (V).
    void WriteWfdb(bool flat = false) {
        bench::SyntheticEcgOptions o;
        o.rateHz = kRate;
        o.seconds = 300;
        o.noise_mV = 0.01;
        if (flat) o.stretches.push_back({100, 110, bench::EcgStretch::Kind::Flat});
        const bench::SyntheticEcg ecg = bench::MakeSyntheticEcg(o);
        std::string dat;
        int first[2] = {0, 0};
        long sum[2] = {0, 0};  // WFDB's checksum: the samples' sum in 16 bits
        for (std::size_t i = 0; i < ecg.samples.size(); ++i) {
            const int v[2] = {static_cast<int>(std::lround(ecg.samples[i] * 200)),
                              static_cast<int>(std::lround(-ecg.samples[i] * 100))};
            for (int k = 0; k < 2; ++k) {
                dat += Little16(v[k]);
                if (i == 0) first[k] = v[k];
                sum[k] += v[k];
            }
        }
        Write("rec.dat", dat);
        std::string hea = "rec 2 360 " + std::to_string(ecg.samples.size()) + "\n";
        const char* labels[2] = {"MLII", "V5"};
        for (int k = 0; k < 2; ++k) {
            const int check = static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(sum[k] & 0xFFFF)));
            hea += "rec.dat 16 200 16 0 " + std::to_string(first[k]) + " " + std::to_string(check) + " 0 " + labels[k] + "\n";
        }
        Write("rec.hea", hea);
        std::vector<int> codes;
        beatSamples_.clear();
        for (const double t : ecg.beats_s) {
            beatSamples_.push_back(std::llround(t * kRate));
            codes.push_back(codes.size() % 100 == 50 ? 5 : 1);
        }
        Write("rec.atr", AnnotationBytes(beatSamples_, codes));
        beats_ = ecg.beats_s.size();
    }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    std::vector<std::int64_t> beatSamples_;
    std::size_t beats_ = 0;
};

TEST_F(SignalRecords, BeatsComeFromTheDetectorOrTheAnnotationsOnTheChosenChannel) {
    WriteWfdb();
    struct Case {
        std::vector<std::string> args;
        const char* source;
        json channel;
        json label;
    };
    const std::vector<Case> cases = {
        {{P("rec.hea")}, "detected", 1, "MLII"},
        {{P("rec")}, "detected", 1, "MLII"},
        {{"--channel", "v5", P("rec")}, "detected", 2, "V5"},
        {{"--channel", "2", P("rec.hea")}, "detected", 2, "V5"},
        {{"--annotations", "atr", P("rec")}, "annotations", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front());
        const CliRun r = RunWith(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const json rec = json::parse(r.out)["record"];
        const json& s = rec["signal"];
        EXPECT_EQ(s["format"], "wfdb");
        EXPECT_EQ(s["source"], c.source);
        EXPECT_EQ(s["channel"], c.channel);
        EXPECT_EQ(s["channel_label"], c.label);
        const bool detected = std::string(c.source) == "detected";
        EXPECT_EQ(s["detector"], detected ? json("kalidas-tamil-2017") : json(nullptr));
        EXPECT_EQ(s["rate_hz"], kRate);
        // Every beat found, or all annotated: no interval lost nor made up.
        EXPECT_NEAR(rec["intervals"].get<double>(), static_cast<double>(beats_ - 1), detected ? 2 : 0);
        // The intervals next to the four V beats (two each) are reported.
        EXPECT_EQ(s["other_beats"].size(), detected ? 0u : 8u);
        if (!detected) {
            EXPECT_NE(r.err.find("4 beats are not normal (V 4)"), std::string::npos) << r.err;
        }
        // The document's settings re-run it: the channel and the annotations are among them.
        const json reading = json::parse(r.out)["settings"]["reading"];
        EXPECT_EQ(reading["input"], "signal");
        EXPECT_EQ(reading["signal"]["channel"], c.channel);
        EXPECT_EQ(reading["signal"]["detector"], s["detector"]);
        std::vector<std::string> again = kest::SettingsToArguments(json::parse(r.out)["settings"].dump());
        EXPECT_EQ(std::find(again.begin(), again.end(), "--input"), again.end());
        again.insert(again.begin(), "--json");
        again.push_back(c.args.back());
        const json rerun = json::parse(RunWith(again).out);
        EXPECT_EQ(rerun["summary"], json::parse(r.out)["summary"]);
        EXPECT_EQ(rerun["record"]["signal"], s);
    }
}

// The exported beats read back by the RR reader give the series analysed, to the bit; for the
// annotations, each interval is the difference of the two beats' samples exactly.
// A record with gaps reads back with --skip-lines-without-value: the beat after a gap has no
// interval, and the reader finds the gap in the time column.
TEST_F(SignalRecords, ExportedBeatsReadBackToTheBit) {
    for (const int variant : {0, 1, 2}) {
        const bool annotated = variant == 1;
        const bool flat = variant == 2;
        SCOPED_TRACE(annotated ? "annotations" : flat ? "detected, a flat stretch" : "detected");
        WriteWfdb(flat);
        const std::string out = P(annotated ? "ann.csv" : flat ? "flat.csv" : "det.csv");
        std::vector<std::string> args = {"--export-beats", out, P("rec.hea")};
        if (annotated) args.insert(args.begin(), {"--annotations", "atr"});
        const CliRun r = RunWith(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::vector<double> expected;
        std::vector<std::size_t> gapsBefore;
        if (annotated) {
            for (std::size_t i = 1; i < beatSamples_.size(); ++i) {
                expected.push_back(static_cast<double>(beatSamples_[i] - beatSamples_[i - 1]) * 1000.0 / kRate);
            }
        } else {
            const SignalRecord rec = ReadSignalRecord(P("rec.hea"));
            const BeatDetection d = DetectBeats(std::span<const float>(rec.channels[0].samples), kRate);
            const std::vector<SignalBeat> beats = DetectedBeats(d, rec);
            const RRSeries series = SeriesOfBeats(beats, SeriesSource::Detected, "rec");
            expected = series.intervals;
            EXPECT_EQ(series.gaps.size(), flat ? 1u : 0u);
            for (const RecordGap& g : series.gaps) gapsBefore.push_back(g.before);
        }
        ReadOptions read;
        read.skipLines = flat;
        const RRSeries back = ReadRRFile(out, read);
        std::vector<std::size_t> backGaps;
        for (const RecordGap& g : back.gaps) backGaps.push_back(g.before);
        EXPECT_EQ(backGaps, gapsBefore);
        ASSERT_EQ(back.intervals.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(std::memcmp(&back.intervals[i], &expected[i], sizeof(double)), 0)
                << "interval " << i << ": " << back.intervals[i] << " != " << expected[i];
        }
        std::ifstream in(out);
        std::string header, first, second;
        std::getline(in, header);
        std::getline(in, first);
        std::getline(in, second);
        EXPECT_EQ(header, "time_s,rr_ms,kind");
        EXPECT_NE(first.find(",,N"), std::string::npos) << first;  // no interval ends at the first beat
    }
}

TEST_F(SignalRecords, FitBeatIntervalsAreARecordWithTheirStart) {
    std::vector<std::uint32_t> ms;
    for (int i = 0; i < 400; ++i) ms.push_back(static_cast<std::uint32_t>(800 + 40 * std::sin(i * 0.3)));
    const std::string fit = Write("strap.fit", kest::test::FitWithIntervals(ms));
    const CliRun r = RunWith({"--json", "--export-beats", P("strap.csv"), fit});
    ASSERT_EQ(r.status, 0) << r.err;
    const json rec = json::parse(r.out)["record"];
    EXPECT_EQ(rec["intervals"], 400);
    EXPECT_EQ(rec["signal"]["format"], "fit");
    EXPECT_EQ(rec["signal"]["source"], "device");
    EXPECT_EQ(rec["signal"]["start"], "2021-09-08T01:46:40Z");
    const RRSeries back = ReadRRFile(P("strap.csv"), ReadOptions{});
    ASSERT_EQ(back.intervals.size(), ms.size());
    for (std::size_t i = 0; i < ms.size(); ++i) EXPECT_EQ(back.intervals[i], ms[i]);
}

TEST_F(SignalRecords, EcgTextIsDetectedWithItsRateFromTheOptionOrTheTimeColumn) {
    bench::SyntheticEcgOptions o;
    o.rateHz = 250;
    o.seconds = 300;
    const bench::SyntheticEcg ecg = bench::MakeSyntheticEcg(o);
    std::ostringstream timed, plain;
    timed << "time,lead II\n";
    for (std::size_t i = 0; i < ecg.samples.size(); ++i) {
        timed << static_cast<double>(i) / 250 << ',' << ecg.samples[i] << '\n';
        plain << i << ';' << ecg.samples[i] << '\n';
    }
    Write("timed.csv", timed.str());
    Write("plain.txt", plain.str());
    const std::vector<std::vector<std::string>> cases = {
        {"--input", "ecg", P("timed.csv")},
        {"--input", "ecg", "--column", "lead ii", P("timed.csv")},
        {"--input", "ecg", "--sample-rate", "250", "--column", "2", P("plain.txt")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.begin(), c.end());
        SCOPED_TRACE(c.back());
        const CliRun r = RunWith(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const json s = json::parse(r.out)["record"]["signal"];
        EXPECT_EQ(s["format"], "ecg-text");
        EXPECT_EQ(s["rate_hz"], 250);
        EXPECT_NEAR(json::parse(r.out)["record"]["intervals"].get<double>(), static_cast<double>(ecg.beats_s.size() - 1), 2);
    }
}

TEST_F(SignalRecords, BadInputIsRefusedWithTheFileAndThePlace) {
    WriteWfdb();
    Write("nodat.hea", "nodat 1 360 1000\nnodat.dat 16 200 16 0 0 0 0 MLII\n");
    Write("short.hea", "short 1 360 100000\nshort.dat 16 200 16 0 0 0 0 MLII\n");
    Write("short.dat", std::string(1000, '\0'));
    Write("format.hea", "format 1 360 1000\nformat.dat 999 200 16 0 0 0 0 MLII\n");
    Write("bad.edf", "0       " + std::string(248, 'x'));
    Write("short.edf", "not an EDF header");
    std::string fit = kest::test::FitWithIntervals({800, 810, 820});
    std::string badCrc = fit;
    badCrc.back() = static_cast<char>(badCrc.back() ^ 0x10);
    Write("crc.fit", badCrc);
    Write("cut.fit", fit.substr(0, 45));
    kest::test::FitWriter none;
    none.Define(0, kFitFileId, {{4, 4, 0x86}}).Data(0, {1'000'000'000}, {4});
    Write("none.fit", none.File());
    Write("rr.txt", "800\n810\n");
    Write("ecg.txt", "0.1\n0.2\n");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{P("nodat.hea")}, P("nodat.dat") + ": cannot open the file"},
        {{P("short.hea")}, P("short.dat") + ", byte 1000: the signal file is too short"},
        {{P("format.hea")}, P("format.hea") + ":2: WFDB signal format '999' is not read"},
        {{P("bad.edf")}, P("bad.edf") + ", byte 168: the EDF header's start date"},
        {{P("short.edf")}, P("short.edf") + ", byte "},
        {{P("crc.fit")}, P("crc.fit") + ", byte " + std::to_string(fit.size() - 2) + ": the FIT file CRC does not match"},
        {{P("cut.fit")}, P("cut.fit") + ", byte 41: the FIT file is cut short"},
        {{P("none.fit")}, "holds no HRV messages"},
        {{"--channel", "3", P("rec")}, "channel"},
        {{"--channel", "2", P("rr.txt")}, "--channel applies to signal records"},
        {{"--annotations", "qrs", P("rec")}, P("rec.qrs")},
        {{"--export-beats", P("rec.hea"), P("rec")}, "would overwrite the record's own file"},
        {{"--export-beats", P("rec.dat"), P("rec")}, "will not write a file named like a record's"},
        {{"--input", "ecg", P("ecg.txt")}, "give --sample-rate HZ"},
    };
    const std::string header = Write("keep.txt", "");  // a scratch name; rec.hea is checked below
    (void)header;
    std::ifstream in(P("rec.hea"));
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun r = RunWith(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    std::ifstream again(P("rec.hea"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
}

// The development records beside the repository (the environment's KEST_SHARED_ECG instead when
// set), when present.
std::string SharedEcg() {
    const char* env = std::getenv("KEST_SHARED_ECG");
    const std::string p = env != nullptr && *env != '\0' ? env : KEST_SHARED_ECG;
    return std::filesystem::is_directory(p) ? p : std::string();
}

TEST_F(SignalRecords, MitDb100AnnotationsGiveTheirOwnIntervalsAndTheDetectorIsScoredAgainstThem) {
    const std::string shared = SharedEcg();
    if (shared.empty()) GTEST_SKIP() << "no development records at " << KEST_SHARED_ECG << " (KEST_SHARED_ECG sets the folder)";
    const std::string rec = shared + "/mitdb/100";
    const WfdbAnnotations atr = ParseWfdbAnnotations(ReadWholeFile(rec + ".atr"), rec + ".atr", kRate);
    std::vector<double> expected, reference_s;
    std::int64_t last = -1;
    for (const BeatAnnotation& a : atr.items) {
        if (ClassifyBeatCode(a.code) == BeatKind::NotBeat) continue;
        if (last >= 0) expected.push_back(static_cast<double>(a.sample - last) * 1000.0 / atr.rate);
        reference_s.push_back(a.time_s);
        last = a.sample;
    }
    ASSERT_EQ(RunWith({"--annotations", "atr", "--export-beats", P("ann.csv"), rec}).status, 0);
    const RRSeries back = ReadRRFile(P("ann.csv"), ReadOptions{});
    ASSERT_EQ(back.intervals.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(back.intervals[i], expected[i]) << i;

    const CliRun r = RunWith({"--export-beats", P("det.csv"), rec});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(P("det.csv"));
    std::string line;
    std::getline(in, line);
    std::vector<double> detected_s;
    while (std::getline(in, line)) detected_s.push_back(std::stod(line.substr(0, line.find(','))));
    const BeatMatch m = MatchBeats(detected_s, reference_s);
    // Reported, not held to a figure: the record is for development only.
    RecordProperty("sensitivity", std::to_string(m.sensitivity));
    RecordProperty("positive_predictivity", std::to_string(m.positivePredictivity));
    std::printf("mitdb 100 from --export-beats: sensitivity %.4f, positive predictivity %.4f, timing error mean %.1f ms, "
                "95th percentile %.1f ms (%zu reference beats after the learning period)\n",
                m.sensitivity, m.positivePredictivity, m.meanError_ms, m.p95Error_ms, m.reference);
    EXPECT_GT(m.sensitivity, 0.9);
    EXPECT_GT(m.positivePredictivity, 0.9);
}

// An EDF+ file's own annotations are its beats with --annotations edf; the detector's otherwise.
TEST_F(SignalRecords, EdfPlusBeatsFromItsOwnAnnotationsOrTheDetector) {
    bench::SyntheticEcgOptions o;
    o.rateHz = 250;
    o.seconds = 300;
    const bench::SyntheticEcg ecg = bench::MakeSyntheticEcg(o);
    const std::string path = P("holter.edf");
    const int h = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, 2);
    ASSERT_GE(h, 0);
    // Room for more than one beat in each second's annotation list (EDFlib keeps one per list each).
    ASSERT_EQ(edf_set_number_of_annotation_signals(h, 3), 0);
    const char* labels[2] = {"Resp", "ECG II"};
    for (int i = 0; i < 2; ++i) {
        edf_set_samplefrequency(h, i, 250);
        edf_set_physical_maximum(h, i, 5);
        edf_set_physical_minimum(h, i, -5);
        edf_set_digital_maximum(h, i, 32767);
        edf_set_digital_minimum(h, i, -32768);
        edf_set_label(h, i, labels[i]);
        edf_set_physical_dimension(h, i, "mV");
    }
    std::vector<double> buf(250);
    for (int second = 0; second < 300; ++second) {
        std::fill(buf.begin(), buf.end(), 0.0);
        ASSERT_EQ(edfwrite_physical_samples(h, buf.data()), 0);
        for (int k = 0; k < 250; ++k) buf[static_cast<std::size_t>(k)] = ecg.samples[static_cast<std::size_t>(second * 250 + k)];
        ASSERT_EQ(edfwrite_physical_samples(h, buf.data()), 0);
    }
    for (const double t : ecg.beats_s) edfwrite_annotation_utf8(h, std::llround(t * 10000), -1, "N");
    ASSERT_EQ(edfclose_file(h), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--json", path}, 0, "channel 2 'ECG II' at 250 Hz"},
        {{"--json", "--annotations", "edf", path}, 0, "from the annotations"},
        {{"--json", "--annotations", "atr", path}, 1, "give --annotations edf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CliRun r = RunWith(c.args);
        ASSERT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (c.status != 0) continue;
        const json rec = json::parse(r.out)["record"];
        EXPECT_EQ(rec["signal"]["format"], "edf+");
        EXPECT_NEAR(rec["intervals"].get<double>(), static_cast<double>(ecg.beats_s.size() - 1), 2);
    }
}

// A record's start time makes --from/--to clock times: 22:11 is a minute after a 22:10:00 start.
TEST_F(SignalRecords, ClockTimesCountFromTheRecordsStart) {
    WriteWfdb();
    std::ifstream in(P("rec.hea"));
    std::string hea((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    hea.insert(hea.find('\n'), " 22:10:00");
    Write("rec.hea", hea);
    const CliRun clock = RunWith({"--json", "--annotations", "atr", "--from", "22:11", "--to", "22:15", P("rec")});
    const CliRun offset = RunWith({"--json", "--annotations", "atr", "--from", "+60", "--to", "+300", P("rec")});
    ASSERT_EQ(clock.status, 0) << clock.err;
    ASSERT_EQ(offset.status, 0) << offset.err;
    EXPECT_EQ(json::parse(clock.out)["record"]["signal"]["start"], "22:10:00");
    // The first beat lies after the start: the clock part begins that much earlier in the beats.
    const double first = json::parse(clock.out)["record"]["signal"]["first_beat_s"];
    ASSERT_GT(first, 0);
    EXPECT_NE(json::parse(clock.out)["windows"], json::parse(offset.out)["windows"]);
    const CliRun shifted = RunWith({"--json", "--annotations", "atr", "--from", "+" + std::to_string(60 - first),
                                    "--to", "+" + std::to_string(300 - first), P("rec")});
    ASSERT_EQ(shifted.status, 0) << shifted.err;
    EXPECT_EQ(json::parse(clock.out)["windows"], json::parse(shifted.out)["windows"]);
}

TEST_F(SignalRecords, RrFilesHaveNoSignalRecord) {
    std::string rr;
    for (int i = 0; i < 300; ++i) rr += std::to_string(800 + (i % 7) * 10) + "\n";
    const CliRun r = RunWith({"--json", Write("rr.txt", rr)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(json::parse(r.out)["record"].contains("signal"));
}

}  // namespace
}  // namespace kest::cli::test
