#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace kest {

/// Makes the pages of the `count` elements from `first` present and writable, as a first write
/// to each would, without writing to them (the pages at either end may hold other data, which stays
/// as it is). Where the system cannot, the first writes do it, as without this. One call for many
/// pages costs much less than a page fault at each.
template <typename T>
void MakePresent(const T* first, std::size_t count) {
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(first) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(first + count);
    if (count != 0) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#else
    (void)first;
    (void)count;
#endif
}

}  // namespace kest
