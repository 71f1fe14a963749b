#include "worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kest {

namespace {

// The kept threads and the one call they work for at a time.
class WorkerPool {
public:
    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    ~WorkerPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) {
            t.join();
        }
    }

    // False, having run nothing, while another call is running (or from within a task).
    bool Run(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
        const std::unique_lock call(call_, std::try_to_lock);
        if (!call.owns_lock()) {
            return false;
        }
        {
            const std::lock_guard lock(mutex_);
            Grow(threads - 1);
            task_ = &task;
            count_ = count;
            next_ = 0;
            failed_ = false;
            failure_ = nullptr;
            joined_ = 0;
            open_ = std::min<std::size_t>(threads - 1, threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        Work(task, count);
        std::unique_lock lock(mutex_);
        open_ = joined_;  // a thread that has not joined yet stays out of this call
        done_.wait(lock, [this] { return active_ == 0; });
        task_ = nullptr;
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return true;
    }

private:
    // Starts threads up to `wanted`, as many as can be started (mutex_ held).
    void Grow(std::size_t wanted) {
        try {
            while (threads_.size() < wanted) {
                threads_.emplace_back([this] { Serve(); });
            }
        } catch (const std::system_error&) {
            // No more threads to be had: those there are do the work.
        }
    }

    void Serve() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && joined_ < open_); });
            if (stopping_) {
                return;
            }
            seen = generation_;
            ++joined_;
            ++active_;
            const std::function<void(std::size_t)>& task = *task_;
            const std::size_t count = count_;
            lock.unlock();
            Work(task, count);
            lock.lock();
            if (--active_ == 0) {
                done_.notify_all();
            }
        }
    }

    void Work(const std::function<void(std::size_t)>& task, std::size_t count) {
        for (std::size_t i; !failed_.load(std::memory_order_relaxed) &&
                            (i = next_.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                failed_ = true;
            }
        }
    }

    std::mutex call_;  // one call at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
    std::size_t joined_ = 0;  // threads that joined the current call
    std::size_t open_ = 0;    // threads that may join it
    std::size_t active_ = 0;  // threads working on it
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
