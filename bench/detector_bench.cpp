// Speed of the beat detector on synthetic leads. Run on one core with `taskset -c 2`; the
// items-per-second counter is samples a second.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "core/signal/detector.h"
#include "synthetic_ecg.h"

namespace {

// 30 minutes of a lead with noise and wander, at the given rate.
const std::vector<float>& Lead(double rate) {
    static std::vector<std::pair<double, std::vector<float>>> leads;
    for (const auto& [r, samples] : leads) {
        if (r == rate) {
            return samples;
        }
    }
    kest::bench::SyntheticEcgOptions o;
    o.rateHz = rate;
    o.seconds = 1800;
    o.noise_mV = 0.03;
    o.wander_mV = 0.2;
    o.quantum_mV = 0.005;
    o.ectopicEvery = 40;
    leads.emplace_back(rate, kest::bench::MakeSyntheticEcg(o).samples);
    return leads.back().second;
}

// Argument: the sample rate, Hz.
void BM_DetectBeats(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const std::vector<float>& samples = Lead(rate);
    for (auto _ : state) {
        kest::BeatDetection d = kest::DetectBeats(std::span<const float>(samples), rate);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_DetectBeats)->ArgName("Hz")->Arg(250)->Arg(360)->Arg(1000)->Unit(benchmark::kMillisecond);

// A 24-hour lead at 250 Hz (21.6 million samples): the 30-minute lead 48 times over. Its buffers
// no longer fit the caches, so this is the figure a day's record gets.
void BM_DetectBeatsDay(benchmark::State& state) {
    static const std::vector<float> day = [] {
        const std::vector<float>& half = Lead(250);
        std::vector<float> v;
        v.reserve(half.size() * 48);
        for (int k = 0; k < 48; ++k) {
            v.insert(v.end(), half.begin(), half.end());
        }
        return v;
    }();
    for (auto _ : state) {
        kest::BeatDetection d = kest::DetectBeats(std::span<const float>(day), 250);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(day.size()));
}
BENCHMARK(BM_DetectBeatsDay)->Unit(benchmark::kMillisecond);

}  // namespace
