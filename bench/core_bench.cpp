// Speed of the numeric core: one window, the built-in record, a synthetic 24-hour record, and the
// formatting of its grid and report. Run on one core with `taskset -c 2`.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/base/number_format.h"
#include "core/indices/indices.h"
#include "core/indices/sample_entropy.h"
#include "core/model/analysis.h"
#include "core/model/report.h"
#include "core/model/results_grid.h"
#include "core/reading/rr_reader.h"
#include "core/record/rr_record.h"
#include "synthetic_record.h"

namespace {

const std::vector<double>& DayRecord() {
    static const std::vector<double> record = kest::bench::SyntheticRecord(kest::bench::kDayBeats, 1);
    return record;
}

void SetWindowCounters(benchmark::State& state, std::size_t windowsPerIteration) {
    const auto windows = static_cast<double>(windowsPerIteration);
    state.counters["windows"] = windows;
    // Time per window: the inverse of a rate, so the counter prints seconds.
    state.counters["per_window"] = benchmark::Counter(
        windows * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AnalyseWindow(benchmark::State& state) {
    std::array<double, kest::kWindowLength> scratch{};
    const std::span<const double> window(kest::RRRecord.data(), kest::kWindowLength);
    for (auto _ : state) {
        kest::WindowResult r = kest::AnalyseWindow(window, scratch, 1);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kest::kWindowLength));
}
BENCHMARK(BM_AnalyseWindow);

void BM_AnalyseBuiltInRecord(benchmark::State& state) {
    for (auto _ : state) {
        kest::Analysis a = kest::AnalyseRecord(kest::RRRecord);
        benchmark::DoNotOptimize(a);
    }
    SetWindowCounters(state, kest::WindowCount(kest::kBuiltInIntervals));
}
BENCHMARK(BM_AnalyseBuiltInRecord);

// Argument: worker threads (1 = the serial path, 0 = one per hardware thread).
void BM_AnalyseDayRecord(benchmark::State& state) {
    const std::vector<double>& rr = DayRecord();
    const kest::AnalysisOptions options{.threads = static_cast<unsigned>(state.range(0))};
    for (auto _ : state) {
        kest::Analysis a = kest::AnalyseRecord(rr, options);
        benchmark::DoNotOptimize(a);
    }
    SetWindowCounters(state, kest::WindowCount(rr.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rr.size()));
}
BENCHMARK(BM_AnalyseDayRecord)->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The grid's cell texts and the report of the 24-hour record, with a one-character separator as
// the front ends pass it.
void BM_FormatDayRecord(benchmark::State& state) {
    const kest::Analysis a = kest::AnalyseRecord(DayRecord());
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const kest::WindowResult& w : a.windows) {
            for (const std::string& cell : kest::GridRowCells(w, ".")) {
                bytes += cell.size();
            }
        }
        for (const std::string& line : kest::ReportLines(a, ".")) {
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    SetWindowCounters(state, a.windows.size());
}
BENCHMARK(BM_FormatDayRecord)->Unit(benchmark::kMillisecond);

// One FormatFixed call, cycling through the grid's numeric formats ("%3.1f", "%4.0f", "%4.3f")
// over values of the ranges the grid shows.
void BM_FormatFixed(benchmark::State& state) {
    struct Cell {
        kest::Extended value;
        int width;
        int precision;
    };
    static constexpr std::array<Cell, 8> cells{{
        {92.857142857142857L, 3, 1},
        {1494.88671875L, 4, 0},
        {-0.18615234375L, 4, 3},
        {37.5L, 3, 1},
        {812.4099999999999L, 4, 0},
        {1.0371L, 4, 3},
        {100.0L, 3, 1},
        {46.25L, 4, 0},
    }};
    std::size_t i = 0;
    for (auto _ : state) {
        const Cell& c = cells[i++ % cells.size()];
        std::string s = kest::FormatFixed(c.value, c.width, c.precision, ".");
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFixed);

// Reading the 24-hour record's text (one whole-ms value per line, as kest-make-records writes it)
// from memory, so that the figure is the reader's work and not the disk's.
void BM_ReadDayRecordText(benchmark::State& state) {
    std::string text;
    for (const double v : DayRecord()) {
        text += std::to_string(static_cast<long long>(v));
        text += '\n';
    }
    for (auto _ : state) {
        kest::RRSeries series = kest::ReadRRText(text, "day.txt");
        benchmark::DoNotOptimize(series);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(DayRecord().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDayRecordText)->Unit(benchmark::kMillisecond);

// The same record as a CSV with a header and a time column ("time_s,rr_ms"): the column path
// of the reader, with the times kept for the gap check.
void BM_ReadDayRecordTimeCsv(benchmark::State& state) {
    std::string text = "time_s,rr_ms\n";
    long long t = 0;
    for (const double v : DayRecord()) {
        const auto ms = static_cast<long long>(v);
        text += std::to_string(t / 1000) + "." + std::to_string(1000 + t % 1000).substr(1) + "," + std::to_string(ms) + "\n";
        t += ms;
    }
    for (auto _ : state) {
        kest::RRSeries series = kest::ReadRRText(text, "day.csv");
        benchmark::DoNotOptimize(series);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(DayRecord().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDayRecordTimeCsv)->Unit(benchmark::kMillisecond);

// Every standard index of the 24-hour record, and the parts that cost the most.
void BM_IndicesDayRecord(benchmark::State& state) {
    for (auto _ : state) {
        kest::HrvIndices x = kest::ComputeIndices(DayRecord());
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(DayRecord().size()));
}
BENCHMARK(BM_IndicesDayRecord)->Unit(benchmark::kMillisecond);

void BM_SampleEntropyDayRecord(benchmark::State& state) {
    for (auto _ : state) {
        kest::IndexValue v = kest::SampleEntropy(DayRecord());
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SampleEntropyDayRecord)->Unit(benchmark::kMillisecond);

// The same record with sub-millisecond values (as an ECG-derived series may give): too many
// distinct values for the count table, so the candidates are compared one by one.
void BM_SampleEntropyDayRecordUnrounded(benchmark::State& state) {
    std::vector<double> rr = DayRecord();
    for (std::size_t i = 0; i < rr.size(); ++i) rr[i] += static_cast<double>((i * 7919) % 1000) / 1000.0;
    for (auto _ : state) {
        kest::IndexValue v = kest::SampleEntropy(rr);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SampleEntropyDayRecordUnrounded)->Unit(benchmark::kMillisecond);

void BM_SpectraDayRecord(benchmark::State& state) {
    for (auto _ : state) {
        kest::FrequencyDomainIndices f = kest::ComputeFrequencyDomain(DayRecord());
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_SpectraDayRecord)->Unit(benchmark::kMillisecond);

void BM_DfaDayRecord(benchmark::State& state) {
    for (auto _ : state) {
        kest::DfaIndices d = kest::ComputeDfa(DayRecord());
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DfaDayRecord)->Unit(benchmark::kMillisecond);

}  // namespace
