// Times the store on a database made by kest-make-store (in this process, wall clock):
//   - opening it and computing one subject's history, each time a subject picked at random;
//   - saving an examination of one hour (4,000 beats, its series, artefacts, results and the
//     outputs a run prints) beyond its analysis: the outputs put together and the transaction.
// Prints the median and the largest of each, in ms. The saved examinations stay in the store.
//
//   kest-store-bench DB [SUBJECTS]     (DB a file or a postgresql:// URI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "cli/text_output.h"
#include "core/indices/time_domain.h"
#include "core/model/analysis.h"
#include "core/store/history.h"
#include "core/base/sha256.h"
#include "core/store/examination_store.h"
#include "synthetic_record.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %7.2f ms   largest %7.2f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kest-store-bench DB [SUBJECTS]\n");
        return 2;
    }
    const int subjects = argc > 2 ? std::atoi(argv[2]) : 10000;
    try {
        std::mt19937 random(7);
        std::vector<double> history;
        std::size_t rows = 0;
        for (int run = 0; run < 31; ++run) {
            const std::int64_t id = std::uniform_int_distribution<std::int64_t>(1, subjects)(random);
            const auto start = Clock::now();
            const auto store = kest::OpenStore(argv[1]);
            if (!store->FindSubject(id)) throw std::runtime_error("no subject " + std::to_string(id));
            const std::vector<kest::ExamListing> exams = store->ListExaminations(id);
            std::vector<kest::HistoryPoint> points;
            for (const auto& l : exams) points.push_back({kest::CivilDay(l.recordedAt).value_or(0), l.conditions, l.rmssdMs});
            const auto values = kest::ComputeHistory(points);
            history.push_back(Ms(Clock::now() - start));
            rows += values.size();
        }
        Report("open + one subject's history", history);
        std::printf("  (%.1f examinations per history)\n", static_cast<double>(rows) / 31);

        const auto store = kest::OpenStore(argv[1]);
        const std::vector<double> rr = kest::bench::SyntheticRecord(4000, 99);
        std::string file;
        for (const double v : rr) file += std::to_string(static_cast<int>(v)) + '\n';
        const kest::Analysis a = kest::AnalyseRecord(rr, kest::AnalysisOptions{.threads = 1});
        std::vector<double> save;
        for (int run = 0; run < 21; ++run) {
            const auto start = Clock::now();
            kest::Examination e;
            e.subjectId = 1;
            e.recordedAt = "2027-01-02T07:00:00";
            e.rr = rr;
            e.artefacts = kest::DetectArtefacts(rr);
            e.results.windows = static_cast<std::int64_t>(a.windows.size());
            e.results.rmssdMs = kest::ComputeTimeDomain(rr).rmssd.value;
            kest::cli::OutputBuffer text, json;
            kest::cli::WriteTextReport(text, a, ".");
            kest::cli::WriteJsonReport(json, "hour.txt", nullptr, a, ".");
            e.outputText = text.text();
            e.outputJson = json.text();
            e.sourceName = "hour.txt";
            e.sourceSha256 = kest::Sha256Hex(file);
            e.programVersion = "bench";
            store->SaveExaminations(std::span(&e, 1));
            save.push_back(Ms(Clock::now() - start));
        }
        Report("save one hour's examination (beyond analysis)", save);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kest-store-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
