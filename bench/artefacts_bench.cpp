// Speed of the artefact detection and correction on a 100,000-beat record (about a day at rest),
// clean and with 3 % injected artefacts. Run on one core: `taskset -c 2 kest_artefacts_bench`.
#include <benchmark/benchmark.h>

#include <vector>

#include "artefact_records.h"
#include "core/artefacts/artefacts.h"

namespace {

constexpr std::size_t kBeats = 100'000;

const std::vector<double>& Record(bool withArtefacts) {
    static const std::vector<double> clean =
        kest::bench::CleanRhythm(kest::bench::Condition::Rest, kBeats, 7);
    static const std::vector<double> corrupted =
        kest::bench::InjectArtefacts(clean, 0.03, 7).corrupted;
    return withArtefacts ? corrupted : clean;
}

// Argument: 1 = with 3 % artefacts, 0 = clean.
void BM_DetectArtefacts(benchmark::State& state) {
    const std::vector<double>& rr = Record(state.range(0) != 0);
    for (auto _ : state) {
        std::vector<kest::Artefact> found = kest::DetectArtefacts(rr);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rr.size()));
}
BENCHMARK(BM_DetectArtefacts)->ArgName("artefacts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CorrectArtefacts(benchmark::State& state) {
    const std::vector<double>& rr = Record(state.range(0) != 0);
    std::size_t passes = 0;
    for (auto _ : state) {
        kest::ArtefactCorrection c = kest::CorrectArtefacts(rr);
        passes = c.passes;
        benchmark::DoNotOptimize(c);
    }
    state.counters["passes"] = static_cast<double>(passes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rr.size()));
}
BENCHMARK(BM_CorrectArtefacts)->ArgName("artefacts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ThresholdFilter(benchmark::State& state) {
    const std::vector<double>& rr = Record(true);
    const kest::ArtefactOptions options{.method = kest::ArtefactMethod::Threshold, .thresholdMs = 250};
    for (auto _ : state) {
        kest::ArtefactCorrection c = kest::CorrectArtefacts(rr, options);
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rr.size()));
}
BENCHMARK(BM_ThresholdFilter)->Unit(benchmark::kMillisecond);

}  // namespace
