#pragma once

#include <cstddef>
#include <functional>

namespace kest {

/// Number of CPUs this process may run on (its affinity mask), at least 1.
unsigned AvailableCpus();

/// Runs task(0), ..., task(count - 1) on up to `threads` threads, the calling one among them: each
/// thread takes the next task not yet taken, until none is left; returns when all have run. The
/// other threads are started once and kept for later calls (the reading, the artefacts and the
/// windows of one record, or the next record), so a run pays for starting them once. When fewer
/// threads can be started than asked for, those there are (at least the calling one) run every
/// task. While another call is running, and within a task, the tasks run one after another on the
/// calling thread. The first exception of a task is rethrown here once every thread has stopped;
/// the tasks not yet taken by then are not run.
void RunTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

}  // namespace kest
