// Speed of a hand edit in the window's edit session on a 100,000-beat record (about a day at
// rest) with 1 % injected artefacts: the series recomputed from the beats as read and the edits,
// and analysed again, as the window does after each edit; and an undo, which does the same.
// Run on one core: `taskset -c 2 kest_edit_session_bench`.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/edit_session.h"
#include "app/record_session.h"
#include "artefact_records.h"
#include "core/artefacts/artefacts.h"

namespace {

constexpr std::size_t kBeats = 100'000;

// A session of the record, analysed, with `reviewed` corrections decided on and a few hand edits.
struct Edited {
    kest::app::RecordSession session;
    kest::app::EditSession edits;

    Edited() {
        kest::app::RecordSession::FileRecord record;
        record.path = QStringLiteral("day.txt");
        record.intervals = kest::bench::InjectArtefacts(
            kest::bench::CleanRhythm(kest::bench::Condition::Rest, kBeats, 7), 0.01, 7).corrupted;
        record.reading.lines.resize(record.intervals.size());
        for (std::size_t i = 0; i < record.intervals.size(); ++i) {
            record.reading.lines[i] = static_cast<std::uint32_t>(i + 1);
        }
        record.artefacts = kest::DetectArtefacts(record.intervals);
        session.LoadFile(std::move(record));
        session.Analyse();
        edits.Start(session);
        edits.ReviewAll(std::nullopt, true);
        for (double key : {1000.5, 20000.5, 50000.5}) {
            edits.Do({{kest::BeatEditOp::Delete, *edits.BeatNearKey(key), 0}});
        }
    }
};

void BM_EditAndAnalyse(benchmark::State& state) {
    Edited e;
    const double at = e.edits.TimeAtKey(70000.0);
    for (auto _ : state) {
        e.edits.Do({{kest::BeatEditOp::Insert, at, 0}});
        state.PauseTiming();
        e.edits.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditAndAnalyse)->Unit(benchmark::kMillisecond);

void BM_UndoAndAnalyse(benchmark::State& state) {
    Edited e;
    for (auto _ : state) {
        e.edits.Undo();
        state.PauseTiming();
        e.edits.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoAndAnalyse)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The parts of an edit: the series recomputed alone, and the analysis alone.
void BM_ApplyEdits(benchmark::State& state) {
    Edited e;
    const std::vector<kest::BeatEdit> done(e.edits.Done().begin(), e.edits.Done().end());
    for (auto _ : state) {
        kest::EditedRecord r = kest::ApplyBeatEdits(e.edits.Record(), e.edits.Proposals(), done);
        benchmark::DoNotOptimize(r);
    }
    state.counters["edits"] = static_cast<double>(done.size());
}
BENCHMARK(BM_ApplyEdits)->Unit(benchmark::kMillisecond);

void BM_AnalyseEdited(benchmark::State& state) {
    Edited e;
    for (auto _ : state) {
        e.session.Analyse();
    }
}
BENCHMARK(BM_AnalyseEdited)->Unit(benchmark::kMillisecond);

}  // namespace
