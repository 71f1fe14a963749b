// The beat detector's figures: sensitivity, positive predictivity and the timing error of the R
// apexes against known beats, on synthetic leads at several rates and noise levels and, given a
// folder, on the annotated WFDB records in it. Beats are matched within 150 ms and the first
// 5 minutes of a record are not counted (records shorter than 10 minutes are counted whole, and
// the table says so). Nothing is tuned here: the figures are reported as they come.
//
// Usage: kest-detector-figures [FOLDER]
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/signal/detector.h"
#include "core/signal/detector_evaluation.h"
#include "core/signal/signal_messages.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/signal_record.h"
#include "core/signal/wfdb_record.h"
#include "synthetic_ecg.h"

namespace {

using kest::BeatMatch;
using kest::MatchOptions;

constexpr double kCountWholeBelowSeconds = 600.0;

void PrintHeader() {
    std::printf("%-34s %8s %7s %6s %4s %9s %9s %8s %8s %8s %8s %8s\n", "lead", "from_s", "beats", "gaps",
                "pol", "Se_%", "PPV_%", "FN", "FP", "mean_ms", "med_ms", "p95_ms");
}

// Se and PPV over all beats; the timing over normal beats (all beats when kinds are unknown).
void PrintRow(const std::string& name, double from, const BeatMatch& all, const BeatMatch& normal,
              const kest::BeatDetection& d) {
    std::printf("%-34s %8.0f %7zu %6zu %4s %9.3f %9.3f %8zu %8zu %8.2f %8.2f %8.2f\n", name.c_str(), from,
                all.reference, d.gaps.size(), d.polarity == kest::LeadPolarity::Inverted ? "inv" : "up",
                100.0 * all.sensitivity, 100.0 * all.positivePredictivity,
                all.falseNegatives, all.falsePositives, normal.meanError_ms, normal.medianError_ms,
                normal.p95Error_ms);
}

struct Condition {
    const char* name;
    double noise, wander, mains;
    bool inverted;
    std::size_t ectopic;
};

void Synthetic() {
    const Condition conditions[] = {
        {"clean", 0, 0, 0, false, 0},
        {"noise 0.05 mV", 0.05, 0.1, 0, false, 0},
        {"noise 0.1, wander 0.3", 0.1, 0.3, 0.02, false, 0},
        {"noise 0.2, wander 0.5, hum", 0.2, 0.5, 0.1, false, 0},
        {"inverted, noise 0.05", 0.05, 0.1, 0, true, 0},
        {"ventricular 1 in 8", 0.03, 0.1, 0, false, 8},
    };
    std::printf("Synthetic leads (McSharry et al. 2003 model), 10 minutes each, counted from 300 s\n");
    PrintHeader();
    for (const double rate : {128.0, 250.0, 360.0, 500.0, 1000.0}) {
        for (const Condition& c : conditions) {
            kest::bench::SyntheticEcgOptions o;
            o.rateHz = rate;
            o.seconds = 600;
            o.noise_mV = c.noise;
            o.wander_mV = c.wander;
            o.mains_mV = c.mains;
            o.inverted = c.inverted;
            o.ectopicEvery = c.ectopic;
            o.quantum_mV = 0.005;
            o.seed = static_cast<std::uint64_t>(rate) * 31 + c.ectopic;
            const kest::bench::SyntheticEcg ecg = kest::bench::MakeSyntheticEcg(o);
            const kest::BeatDetection d = kest::DetectBeats(std::span<const float>(ecg.samples), rate);
            std::vector<double> normal;
            for (std::size_t k = 0; k < ecg.beats_s.size(); ++k) {
                if (!ecg.ectopic[k]) {
                    normal.push_back(ecg.beats_s[k]);
                }
            }
            const MatchOptions options;
            const BeatMatch all = kest::MatchBeats(d.beats_s, ecg.beats_s, options);
            // Timing over normal beats: the detected beats matched to them.
            const BeatMatch timing = kest::MatchBeats(d.beats_s, normal, options);
            char name[64];
            std::snprintf(name, sizeof name, "%4.0f Hz %s", rate, c.name);
            PrintRow(name, options.learning_s, all, timing, d);
        }
    }
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

// Each WFDB record in the folder with each of its annotation files: the record-wide annotators
// (atr, qrs, ecg) on the first signal, and a per-lead annotator (LUDB's "ii") on the lead it names.
void Records(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> headers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".hea") {
            headers.push_back(entry.path());
        }
    }
    std::sort(headers.begin(), headers.end());
    std::printf("\nAnnotated WFDB records in %s (reported, not tuned to)\n", folder.string().c_str());
    PrintHeader();
    for (const std::filesystem::path& header : headers) {
        for (const std::string annotator : {"atr", "qrs", "ecg", "ii"}) {
            std::filesystem::path annotations = header;
            annotations.replace_extension(annotator);
            if (!std::filesystem::exists(annotations)) {
                continue;
            }
            kest::SignalRecord record;
            try {
                record = kest::ReadWfdbRecord(header.string(), {.annotator = annotator});
            } catch (const kest::SignalReadError& e) {
                std::printf("%-34s not read: %s\n", header.filename().string().c_str(),
                            kest::SignalProblemMessage(e.problem()).c_str());
                continue;
            }
            std::size_t channel = 0;
            for (std::size_t c = 0; c < record.channels.size(); ++c) {
                if (annotator == "ii" && Lower(record.channels[c].label) == "ii") {
                    channel = c;
                }
            }
            const kest::SignalChannel& lead = record.channels[channel];
            std::vector<double> beats, normal;
            for (const kest::BeatAnnotation& a : record.annotations) {
                const kest::BeatKind kind = kest::ClassifyBeatCode(a.code);
                if (kind != kest::BeatKind::NotBeat) {
                    beats.push_back(a.time_s);
                }
                if (kind == kest::BeatKind::Normal) {
                    normal.push_back(a.time_s);
                }
            }
            const double seconds = static_cast<double>(lead.samples.size()) / lead.sampleRate;
            MatchOptions options;
            if (seconds < kCountWholeBelowSeconds) {
                options.learning_s = 0;
            }
            const kest::BeatDetection d = kest::DetectBeats(std::span<const float>(lead.samples), lead.sampleRate);
            const BeatMatch all = kest::MatchBeats(d.beats_s, beats, options);
            const BeatMatch timing = kest::MatchBeats(d.beats_s, normal, options);
            const std::string name = std::filesystem::relative(header, folder).replace_extension().string() + "." +
                                     annotator + " " + lead.label + " " +
                                     std::to_string(static_cast<int>(lead.sampleRate)) + " Hz";
            PrintRow(name, options.learning_s, all, timing, d);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Synthetic();
        if (argc > 1) {
            Records(argv[1]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kest-detector-figures: %s\n", e.what());
        return 1;
    }
    return 0;
}
