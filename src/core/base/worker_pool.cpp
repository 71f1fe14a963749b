#include "core/base/worker_pool.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kest {

unsigned AvailableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}


namespace {

// Sleeps while `word` holds `expected` (it may return early: the caller looks again).
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// The kept threads and the one call they work for at a time.
//
// A call is announced by an odd generation and closed by the next, even one. The threads sleep on
// the generation's futex and, woken, join the call on their own, each with atomic counts, so that
// none of them waits for another to take a lock (with a mutex, the woken threads took it one after
// another, each waiting to be woken in turn: the last joined half a millisecond late). A thread
// counts itself active before it looks at the generation again, and the caller closes the call
// before it waits for the active count to fall to zero, so a thread either joins while the call's
// task is still there or sees it closed and stays out.
class WorkerPool {
public:
    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False, having run nothing, while another call is running (or from within a task).
    bool Run(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
        const std::unique_lock call(call_, std::try_to_lock);
        if (!call.owns_lock()) {
            return false;
        }
        Grow(threads - 1);
        task_ = &task;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        failed_.store(false, std::memory_order_relaxed);
        failure_ = nullptr;
        seats_.store(static_cast<std::int64_t>(std::min<std::size_t>(threads - 1, threads_.size())),
                     std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_seq_cst);  // odd: open
        FutexWakeAll(generation_);
        Work(task, count);
        generation_.fetch_add(1, std::memory_order_seq_cst);  // even: closed
        for (std::uint32_t a; (a = active_.load(std::memory_order_seq_cst)) != 0;) {
            FutexWait(active_, a);
        }
        task_ = nullptr;
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return true;
    }

private:
    // Starts threads up to `wanted`, as many as can be started.
    void Grow(std::size_t wanted) {
        try {
            while (threads_.size() < wanted) {
                threads_.emplace_back([this] { Serve(); });
            }
        } catch (const std::system_error&) {
            // No more threads to be had: those there are do the work.
        }
    }

    [[noreturn]] void Serve() {
        std::uint32_t seen = 0;
        for (;;) {
            std::uint32_t g = generation_.load(std::memory_order_acquire);
            while (g == seen) {
                FutexWait(generation_, seen);
                g = generation_.load(std::memory_order_acquire);
            }
            seen = g;
            if ((g & 1) == 0) {
                continue;  // a call that closed before this thread came to it
            }
            active_.fetch_add(1, std::memory_order_seq_cst);
            if (generation_.load(std::memory_order_seq_cst) == g &&
                seats_.fetch_sub(1, std::memory_order_relaxed) > 0) {
                Work(*task_, count_);
            }
            if (active_.fetch_sub(1, std::memory_order_seq_cst) == 1) {
                FutexWakeAll(active_);
            }
        }
    }

    void Work(const std::function<void(std::size_t)>& task, std::size_t count) {
        for (std::size_t i; !failed_.load(std::memory_order_relaxed) &&
                            (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(failureMutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                failed_ = true;
            }
        }
    }

    std::mutex call_;  // one call at a time
    std::vector<std::thread> threads_;
    std::atomic<std::uint32_t> generation_{0};  // odd while a call is open
    std::atomic<std::uint32_t> active_{0};      // threads inside a call, or looking at one
    std::atomic<std::int64_t> seats_{0};        // threads that may still join the open call
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
};

// The pool lives as long as the process: at its end the threads stop with it, instead of being
// woken and joined one by one, each giving back its stack as it ends.
WorkerPool& Pool() {
    static WorkerPool& pool = *new WorkerPool;
    return pool;
}

}  // namespace

void RunTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
    if (threads > 1 && count > 1 && Pool().Run(count, threads, task)) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        task(i);
    }
}

}  // namespace kest
