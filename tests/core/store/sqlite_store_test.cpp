#include "core/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "core/store/examination_export.h"
#include "store_fixture.h"

namespace {

using kest::Examination;
using kest::OpenSqliteStore;
using kest::StoreError;
using kest::StoreProblem;
using kest::test::FileBytes;
using kest::test::SqlRun;
using kest::test::SqlText;
using kest::test::StoreFolder;

using SqliteStore = StoreFolder;

TEST_F(SqliteStore, MadeOnFirstUseForItsOwnerOnly) {
    const auto path = dir_ / "new" / "deeper" / "examinations.sqlite";
    ::umask(022);
    OpenSqliteStore(path)->AddSubject(kest::test::SomeSubject());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& dir : {path.parent_path(), path.parent_path().parent_path()}) {
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    for (const char* side : {"-wal", "-shm"}) {
        auto p = path;
        p += side;
        if (::stat(p.c_str(), &st) == 0) {
            EXPECT_EQ(st.st_mode & 0777, 0600u) << side;
        }
    }
    EXPECT_EQ(SqlText(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(SqlText(path, "PRAGMA user_version"), "2");
}

TEST_F(SqliteStore, DefaultPathFollowsXdgDataHome) {
    const char* was = std::getenv("XDG_DATA_HOME");
    const std::string saved = was != nullptr ? was : "";
    ::setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(kest::DefaultStorePath(), "/data/here/kest-hrv/examinations.sqlite");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(kest::DefaultStorePath(), std::filesystem::path(std::getenv("HOME")) / ".local/share/kest-hrv/examinations.sqlite");
    if (was != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

struct RefusedFile {
    const char* name;
    StoreProblem problem;
};

// Files that are not this program's database are refused, named, and left byte for byte.
TEST_F(SqliteStore, RefusesFilesNotItsOwnAndLeavesThemAlone) {
    const auto good = dir_ / "good.sqlite";
    {
        const auto store = OpenSqliteStore(good);
        const auto s = store->AddSubject(kest::test::SomeSubject());
        const Examination e[] = {kest::test::AnalysedExamination(s.id, 1, 3000), kest::test::AnalysedExamination(s.id, 2, 3000)};
        store->SaveExaminations(e);
    }
    const std::string goodBytes = FileBytes(good);
    ASSERT_GT(goodBytes.size(), 8192u);
    std::mt19937_64 random(42);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    };
    // Cut within the pages the header counts (the file grows by whole megabytes beyond them).
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(goodBytes[i])); };
    const std::size_t pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    ASSERT_GT(pages, 4u);
    write("truncated.sqlite", goodBytes.substr(0, pages * 4096 / 2));
    write("header-only.sqlite", goodBytes.substr(0, 60));
    write("random.sqlite", noise);
    write("text.sqlite", "1000\n1010\n990\n");
    std::string pagesBroken = goodBytes;
    for (std::size_t i = 4096; i < pagesBroken.size(); ++i) pagesBroken[i] = static_cast<char>(random());
    write("pages-broken.sqlite", pagesBroken);
    SqlRun(dir_ / "other.sqlite", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'x')");
    write("newer.sqlite", goodBytes);
    SqlRun(dir_ / "newer.sqlite", "PRAGMA user_version = 9");
    std::string stamped = FileBytes(dir_ / "newer.sqlite");

    const RefusedFile cases[] = {
        {"truncated.sqlite", StoreProblem::Truncated},  {"header-only.sqlite", StoreProblem::Truncated},
        {"random.sqlite", StoreProblem::NotADatabase},  {"text.sqlite", StoreProblem::NotADatabase},
        {"other.sqlite", StoreProblem::OtherProgram},   {"newer.sqlite", StoreProblem::NewerSchema},
        {"pages-broken.sqlite", StoreProblem::Damaged},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir_ / c.name;
        const std::string before = FileBytes(path);
        try {
            const auto store = OpenSqliteStore(path);
            // A file whose first page is sound opens; its damage shows when it is read.
            for (const auto& l : store->ListExaminations(std::nullopt)) store->LoadExamination(l.id);
            FAIL() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.problem, c.problem) << e.what();
            EXPECT_EQ(e.path, path.string());
            if (c.problem == StoreProblem::NewerSchema) {
                EXPECT_EQ(e.version, 9);
                EXPECT_EQ(e.known, 2);
            }
        }
        EXPECT_EQ(FileBytes(path), before);
        if (c.problem == StoreProblem::NewerSchema || c.problem == StoreProblem::NotADatabase) {
            auto wal = path;
            wal += "-wal";
            EXPECT_FALSE(std::filesystem::exists(wal)) << "a log was left beside it";
        }
    }
}

constexpr std::string_view kNext = "ALTER TABLE subject ADD COLUMN email TEXT";

TEST_F(SqliteStore, MigratesAnOlderSchemaAfterACopy) {
    const auto path = dir_ / "db.sqlite";
    {
        const auto store = OpenSqliteStore(path);
        store->AddSubject(kest::test::SomeSubject());
    }
    std::vector<kest::SchemaMigration> next(kest::SchemaMigrations().begin(), kest::SchemaMigrations().end());
    next.push_back({3, kNext});
    {
        const auto store = OpenSqliteStore(path, next);
        EXPECT_EQ(store->Subjects().size(), 1u);
    }
    auto copy = path;
    copy += ".v2.bak";
    ASSERT_TRUE(std::filesystem::exists(copy));
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(SqlText(copy, "PRAGMA user_version"), "2");
    EXPECT_EQ(SqlText(copy, "SELECT surname FROM subject"), "Petrova");
    EXPECT_EQ(SqlText(path, "PRAGMA user_version"), "3");
    EXPECT_EQ(SqlText(path, "SELECT count(*) FROM pragma_table_info('subject') WHERE name = 'email'"), "1");
    // Back with the program that knows version 1 only: refused, and the file stays as it is.
    const std::string before = FileBytes(path);
    try {
        OpenSqliteStore(path);
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_EQ(e.problem, StoreProblem::NewerSchema);
    }
    EXPECT_EQ(FileBytes(path), before);
}

}  // namespace
