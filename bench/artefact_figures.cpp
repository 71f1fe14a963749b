// Detection and correction figures of the artefact methods on the synthetic benchmark set:
// rest and exercise records of 3000 beats, 1, 3 and 5 % injected artefacts, 20 seeds each.
//   kest-artefact-figures [SEEDS]
// Prints one row per condition and rate: artefacts found, clean intervals flagged, and the
// relative errors (mean and worst over the records) of the analysis' Mean, SDNN and b1 after
// correction, against the clean record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "artefact_records.h"
#include "core/artefacts/artefacts.h"
#include "core/model/analysis.h"

int main(int argc, char** argv) {
    using kest::bench::Condition;
    const std::uint64_t seeds = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20;
    std::printf("condition\trate\tinjected\tfound %%\tclean flagged %%\tclean-only flagged %%\t"
                "Mean err %% (mean/worst)\tSDNN err %%\tb1 err %%\n");
    for (const Condition condition : {Condition::Rest, Condition::Exercise}) {
        for (const double rate : {0.01, 0.03, 0.05}) {
            kest::bench::DetectionScore total;
            std::size_t cleanOnlyFlags = 0, cleanOnlyBeats = 0;
            double sum[3] = {}, worst[3] = {};
            std::uint64_t records = 0;
            for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
                const std::vector<double> clean = kest::bench::CleanRhythm(condition, 3000, seed);
                cleanOnlyFlags += kest::DetectArtefacts(clean).size();
                cleanOnlyBeats += clean.size();
                const auto r = kest::bench::InjectArtefacts(clean, rate, seed);
                total += kest::bench::ScoreDetection(r, kest::DetectArtefacts(r.corrupted));
                const kest::ArtefactCorrection c = kest::CorrectArtefacts(r.corrupted);
                const kest::Analysis a = kest::AnalyseRecord(clean, {1});
                const kest::Analysis b = kest::AnalyseRecord(c.intervals, {1});
                if (!a.summary || !b.summary) continue;
                const kest::WindowProfile& x = a.summary->averages;
                const kest::WindowProfile& y = b.summary->averages;
                const double e[3] = {static_cast<double>(std::fabs(y.Mean / x.Mean - 1)),
                                     static_cast<double>(std::fabs(y.SDNN / x.SDNN - 1)),
                                     static_cast<double>(std::fabs(y.b1 / x.b1 - 1))};
                for (int k = 0; k < 3; ++k) {
                    sum[k] += e[k];
                    worst[k] = std::max(worst[k], e[k]);
                }
                ++records;
            }
            const auto pct = [](std::size_t a, std::size_t b) {
                return 100.0 * static_cast<double>(a) / static_cast<double>(b);
            };
            std::printf("%s\t%.0f %%\t%zu\t%.2f\t%.3f\t%.3f", condition == Condition::Rest ? "rest" : "exercise",
                        100 * rate, total.injected, pct(total.found, total.injected),
                        pct(total.cleanFlagged, total.cleanIntervals), pct(cleanOnlyFlags, cleanOnlyBeats));
            for (int k = 0; k < 3; ++k) {
                std::printf("\t%.2f / %.2f", 100 * sum[k] / static_cast<double>(records), 100 * worst[k]);
            }
            std::printf("\n");
        }
    }
    return 0;
}
