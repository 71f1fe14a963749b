// Writes a synthetic examinations store for the store's benchmarks: SUBJECTS subjects with
// EXAMS examinations each, every examination a morning reading (350 beats, five to six minutes)
// analysed as a run analyses it, with the outputs a run prints, on days three apart, lying and
// standing in turn. A few dozen records are analysed and reused, each examination named apart.
//
//   kest-make-store DB [SUBJECTS EXAMS]    (default 10000 subjects, 10 examinations each; DB a file
//                                          or a postgresql:// URI)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "cli/text_output.h"
#include "core/indices/time_domain.h"
#include "core/model/analysis.h"
#include "core/store/examination_store.h"
#include "synthetic_record.h"

namespace {

kest::Examination Template(std::uint64_t seed) {
    kest::Examination e;
    e.rr = kest::bench::SyntheticRecord(350, seed);
    e.artefacts = kest::DetectArtefacts(e.rr);
    const kest::Analysis a = kest::AnalyseRecord(e.rr, kest::AnalysisOptions{.threads = 1});
    e.results.windows = static_cast<std::int64_t>(a.windows.size());
    if (a.summary) {
        const kest::Summary& s = *a.summary;
        e.results.summary = kest::StoredSummary{s.stationaryCount, static_cast<double>(s.averages.Mean),
                                                static_cast<double>(s.averages.SDNN), static_cast<double>(s.averages.b1),
                                                s.levels, s.functionalClass, s.score, s.percent};
    }
    e.results.rmssdMs = kest::ComputeTimeDomain(e.rr).rmssd.value;
    kest::cli::OutputBuffer text, json;
    kest::cli::WriteTextReport(text, a, ".");
    kest::cli::WriteJsonReport(json, "morning.txt", nullptr, a, ".");
    e.outputText = text.text();
    e.outputJson = json.text();
    e.sourceSha256 = std::string(64, 'c');
    e.programVersion = "bench";
    e.timeSource = kest::TimeSource::Entered;
    return e;
}

std::string Date(int day) {
    const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::days{20454 + day}}};  // 2026-01-01 on
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT07:%02d:00", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), day % 60);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: kest-make-store DB [SUBJECTS EXAMS]\n");
        return 2;
    }
    const int subjects = argc == 4 ? std::atoi(argv[2]) : 10000;
    const int exams = argc == 4 ? std::atoi(argv[3]) : 10;
    try {
        std::vector<kest::Examination> templates;
        for (std::uint64_t seed = 1; seed <= 48; ++seed) templates.push_back(Template(seed));
        const auto store = kest::OpenStore(argv[1]);
        constexpr int kBatch = 250;  // subjects per transaction
        for (int first = 0; first < subjects; first += kBatch) {
            std::vector<kest::SubjectRecord> batch;
            for (int s = first; s < std::min(subjects, first + kBatch); ++s) {
                kest::SubjectRecord r;
                r.subject.surname = "Surname" + std::to_string(s);
                r.subject.givenName = "Given" + std::to_string(s % 97);
                r.subject.birthDate = "19" + std::to_string(60 + s % 40) + "-0" + std::to_string(1 + s % 9) + "-15";
                r.subject.sex = s % 2 ? kest::Sex::Male : kest::Sex::Female;
                for (int k = 0; k < exams; ++k) {
                    kest::Examination e = templates[static_cast<std::size_t>(s * 7 + k) % templates.size()];
                    e.recordedAt = Date(k * 3 + s % 3);
                    e.conditions = k % 2 ? "standing" : "lying";
                    e.sourceName = "s" + std::to_string(s) + "-" + std::to_string(k) + ".txt";
                    r.examinations.push_back(std::move(e));
                }
                batch.push_back(std::move(r));
            }
            store->ImportSubjects(batch);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kest-make-store: %s\n", e.what());
        return 1;
    }
    return 0;
}
