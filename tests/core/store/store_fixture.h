#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/artefacts/artefacts.h"
#include "core/indices/indices.h"
#include "core/model/analysis.h"
#include "core/store/examination.h"
#include "core/store/examination_store.h"
#include "synthetic_record.h"

namespace kest::test {

/// A folder of the test's own, removed after it.
inline std::filesystem::path TestFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("kest-store-") + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name) if (c == '/') c = '-';
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// Each test a folder of its own, removed after it.
class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TestFolder(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

enum class Engine { Sqlite, Server };

/// The output of a command, "" when it fails; `ok` says whether it exited 0.
inline std::string CommandOutput(const std::string& command, bool* ok = nullptr) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    if (ok != nullptr) *ok = status == 0;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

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

/// The same tests on each engine: each test its own SQLite files in a folder of its own, or its
/// own schemas in the tests' PostgreSQL cluster (started by the ctest fixture, pg_cluster.sh).
class EngineStore : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        dir_ = TestFolder();
        if (GetParam() != Engine::Server) return;
        std::ifstream in(KEST_PG_CLUSTER_FILE);
        std::getline(in, cluster_);
        std::getline(in, bin_);
        ASSERT_FALSE(cluster_.empty()) << "no PostgreSQL cluster for the tests (" << KEST_PG_CLUSTER_FILE
                                       << "): run them with ctest, which starts it, after scripts/install-deps.sh";
        schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        for (const std::string& s : schemas_) Psql("", "DROP SCHEMA IF EXISTS " + s + " CASCADE");
    }

    /// The location of the test's store `name`: a file, or a schema made now.
    std::string Location(const std::string& name = "db") {
        if (GetParam() == Engine::Sqlite) return (dir_ / (name + ".sqlite")).string();
        const std::string schema = schema_ + "_" + name;
        if (std::find(schemas_.begin(), schemas_.end(), schema) == schemas_.end()) {
            schemas_.push_back(schema);
            Psql("", "CREATE SCHEMA " + schema);
        }
        return Server() + "&options=-csearch_path%3D" + schema;
    }
    std::unique_ptr<ExaminationStore> Open(const std::string& name = "db") { return OpenStore(Location(name)); }

    /// The first value a statement on the store `name` gives, on a connection of the test's own.
    std::string Sql(const std::string& name, const std::string& sql) {
        if (GetParam() == Engine::Sqlite) return SqlText(Location(name), sql);
        return Psql(schema_ + "_" + name, sql);
    }
    /// Every byte the engine keeps the store `name` in (its pages written to the files first).
    std::string StoredBytes(const std::string& name = "db") {
        if (GetParam() == Engine::Sqlite) {
            const std::string p = Location(name);
            return FileBytes(p) + FileBytes(p + "-wal") + FileBytes(p + "-shm");
        }
        // The files of the tests' database, its tables, their TOAST tables and indexes.
        const std::string oid = Psql("", "CHECKPOINT; SELECT oid FROM pg_database WHERE datname = current_database()");
        std::string all;
        files_.clear();
        for (const auto& f : std::filesystem::directory_iterator(cluster_ + "/data/base/" + oid)) {
            // Other tests' files come and go meanwhile.
            std::error_code gone;
            const auto size = std::filesystem::file_size(f.path(), gone);
            if (gone) continue;
            std::ifstream in(f.path(), std::ios::binary);
            const std::size_t at = all.size();
            files_.emplace_back(at, f.path().string());
            all.resize(at + size);
            in.read(all.data() + at, static_cast<std::streamsize>(size));
            all.resize(at + static_cast<std::size_t>(in.gcount()));
        }
        return all;
    }

    /// The file that byte `at` of the last StoredBytes came from (the server's), for a failure's message.
    std::string FileAt(std::size_t at) const {
        std::string name = "the store's files";
        for (const auto& [from, path] : files_) {
            if (from <= at) name = path;
        }
        return name;
    }

    std::string Server() const { return "postgresql://kest@/kest_tests?host=" + cluster_; }
    std::string Psql(const std::string& schema, const std::string& sql) {
        std::string script = schema.empty() ? sql : "SET search_path TO " + schema + "; " + sql;
        std::string quoted;
        for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        bool ok = false;
        std::string out = CommandOutput(bin_ + "/psql -X -q -A -t -v ON_ERROR_STOP=1 '" + Server() + "' -c '" + quoted + "' 2>&1", &ok);
        EXPECT_TRUE(ok) << sql << ": " << out;
        return out;
    }

    std::filesystem::path dir_;
    std::string cluster_;
    std::string bin_;
    std::string schema_;
    std::vector<std::string> schemas_;
    std::vector<std::pair<std::size_t, std::string>> files_;
    static inline int count_ = 0;
};

inline void PrintTo(Engine e, std::ostream* out) { *out << (e == Engine::Sqlite ? "SQLite" : "PostgreSQL"); }

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& p) {
    return p.param == Engine::Sqlite ? "Sqlite" : "PostgreSQL";
}

}  // namespace kest::test
