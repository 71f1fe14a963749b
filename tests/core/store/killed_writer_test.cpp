#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/store/sqlite_store.h"
#include "store_fixture.h"

namespace {

using KilledWriter = kest::test::StoreFolder;

// A writer killed (SIGKILL) at random moments while it saves: each time the database passes its
// integrity check, and every examination saved before is still there, whole.
TEST_F(KilledWriter, LosesNothingSavedBefore) {
    const auto path = dir_ / "db.sqlite";
    const std::int64_t subject = kest::OpenSqliteStore(path)->AddSubject(kest::test::SomeSubject()).id;
    std::mt19937 random(2027);
    std::set<std::string> saved;  // names of the examinations seen after a kill
    long long next = 0;
    for (int round = 0; round < 12; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipe[1], 1);
            ::close(pipe[0]);
            ::close(pipe[1]);
            const std::string first = std::to_string(next);
            const std::string id = std::to_string(subject);
            ::execl(KEST_STORE_WRITER, KEST_STORE_WRITER, path.c_str(), id.c_str(), first.c_str(), nullptr);
            ::_exit(127);
        }
        // Killed at a random moment once it has saved one: most often in the middle of a later save.
        ::close(pipe[1]);
        char saved1 = 0;
        ASSERT_EQ(::read(pipe[0], &saved1, 1), 1) << "the writer saved nothing";
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;

        ASSERT_EQ(kest::test::SqlText(path, "PRAGMA integrity_check"), "ok") << "round " << round;
        const auto store = kest::OpenSqliteStore(path);
        std::set<std::string> now;
        for (const kest::ExamListing& l : store->ListExaminations(subject)) {
            const kest::Examination e = *store->LoadExamination(l.id);
            const long long n = std::stoll(e.sourceName.substr(5));
            EXPECT_EQ(e.rr, kest::bench::SyntheticRecord(400, static_cast<std::uint64_t>(n))) << e.sourceName;
            EXPECT_EQ(e.outputText.size(), 20000u);
            now.insert(e.sourceName);
            next = std::max(next, n + 1);
        }
        for (const std::string& name : saved) EXPECT_TRUE(now.count(name)) << name << " lost in round " << round;
        saved = now;
    }
    EXPECT_GT(saved.size(), 12u);  // the writer did save between the kills
}

}  // namespace
