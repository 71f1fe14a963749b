#include "core/base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace {

// Calls follow each other with no pause, as the phases of one record do: a thread that wakes late
// for one call must not run a task of the next, nor run a task twice, nor miss one.
TEST(RunTasks, EveryTaskRunsOnceInCallAfterCall) {
    struct Case {
        std::size_t tasks;
        unsigned threads;
    };
    for (const Case c : {Case{1, 4}, Case{2, 2}, Case{3, 16}, Case{40, 3}, Case{200, 8}, Case{7, 1}}) {
        SCOPED_TRACE(testing::Message() << c.tasks << " tasks on " << c.threads << " threads");
        for (int call = 0; call < 300; ++call) {
            std::vector<std::atomic<int>> runs(c.tasks);
            kest::RunTasks(c.tasks, c.threads, [&](std::size_t i) { runs[i].fetch_add(1); });
            for (std::size_t i = 0; i < c.tasks; ++i) ASSERT_EQ(runs[i].load(), 1) << "call " << call << ", task " << i;
        }
    }
}

TEST(RunTasks, ACallWithinATaskRunsItsTasksInPlace) {
    std::atomic<int> inner{0};
    kest::RunTasks(8, 4, [&](std::size_t) { kest::RunTasks(5, 4, [&](std::size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 40);
}

TEST(RunTasks, TheFirstFailureReachesTheCallerAndThePoolGoesOn) {
    EXPECT_THROW(kest::RunTasks(64, 6,
                                [](std::size_t i) {
                                    if (i == 5) throw std::runtime_error("task 5");
                                }),
                 std::runtime_error);
    std::atomic<int> runs{0};
    kest::RunTasks(64, 6, [&](std::size_t) { runs.fetch_add(1); });
    EXPECT_EQ(runs.load(), 64);
}

}  // namespace
