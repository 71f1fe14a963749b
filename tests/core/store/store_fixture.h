#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/artefacts/artefacts.h"
#include "core/indices/indices.h"
#include "core/model/analysis.h"
#include "core/store/examination.h"
#include "synthetic_record.h"

namespace kest::test {

/// Each test a folder of its own, removed after it.
class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("kest-store-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

/// The bytes of a file, "" when it is not there.
inline std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Subject SomeSubject(std::string surname = "Petrova") {
    Subject s;
    s.surname = std::move(surname);
    s.givenName = "Anna";
    s.patronymic = "Sergeevna";
    s.birthDate = "1994-07-12";
    s.sex = Sex::Female;
    s.group = "rowing";
    return s;
}

/// An examination of a synthetic record, analysed as a run analyses it: artefacts found, or
/// corrected, the summary, RMSSD and (with `indices`) every index.
inline Examination AnalysedExamination(std::int64_t subject, std::uint64_t seed, std::size_t beats = 600,
                                       bool correct = false, bool indices = false) {
    Examination e;
    e.subjectId = subject;
    e.recordedAt = "2026-12-0" + std::to_string(1 + seed % 9) + "T07:30:00";
    e.timeSource = TimeSource::Entered;
    e.conditions = "lying";
    e.sourceName = "morning-" + std::to_string(seed) + ".txt";
    e.sourceSha256 = std::string(64, 'a');
    e.rr = bench::SyntheticRecord(beats, seed);
    e.settings.artefactMode = correct ? StoredArtefactMode::Correct : StoredArtefactMode::Detect;
    if (correct) {
        ArtefactCorrection c = CorrectArtefacts(e.rr);
        e.artefacts = c.artefacts;
        e.corrected = c.intervals;
    } else {
        e.artefacts = DetectArtefacts(e.rr);
    }
    if (indices) e.settings.indices = IndexOptions{};
    e.programVersion = "test";
    const Analysis a = AnalyseRecord(e.Analysed(), AnalysisOptions{.threads = 1});
    e.results.windows = static_cast<std::int64_t>(a.windows.size());
    if (a.summary) {
        const Summary& s = *a.summary;
        e.results.summary = StoredSummary{s.stationaryCount, static_cast<double>(s.averages.Mean),
                                          static_cast<double>(s.averages.SDNN), static_cast<double>(s.averages.b1),
                                          s.levels, s.functionalClass, s.score, s.percent};
    }
    e.results.rmssdMs = ComputeTimeDomain(e.Analysed()).rmssd.value;
    if (indices) e.results.indices = ComputeIndices(e.Analysed(), *e.settings.indices);
    e.outputText = "grid and report of " + std::to_string(seed) + "\n";
    e.outputJson = "{}\n";
    return e;
}

/// A statement's single integer, or text, on a connection of the test's own.
inline std::string SqlText(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return out;
}

/// Runs statements on a connection of the test's own (to make files of other kinds).
inline void SqlRun(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

}  // namespace kest::test
