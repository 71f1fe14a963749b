#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "cli/output_buffer.h"

namespace kest::cli {

/// Rows formatted per task: large enough to pay for a thread, small enough to keep memory low.
inline constexpr std::size_t kRowsPerBlock = 512;

/// Appends rows 0..count-1 to `out` in order. `appendRows(text, begin, end)` formats rows
/// [begin, end) onto `text`; with several threads, blocks of rows are formatted side by side and
/// written in order, at most one block per thread held at a time.
template <typename AppendRows>
void AppendRowsInParallel(OutputBuffer& out, std::size_t count, unsigned threads,
                          const AppendRows& appendRows) {
    const std::size_t blocks = (count + kRowsPerBlock - 1) / kRowsPerBlock;
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(threads, blocks));
    if (workers <= 1) {
        for (std::size_t begin = 0; begin < count; begin += kRowsPerBlock) {
            appendRows(out.text(), begin, std::min(count, begin + kRowsPerBlock));
            out.MaybeFlush();
        }
        return;
    }
    std::vector<std::string> texts(workers);
    for (std::size_t first = 0; first < blocks; first += workers) {
        const std::size_t round = std::min<std::size_t>(workers, blocks - first);
        {
            std::vector<std::jthread> pool;
            for (std::size_t k = 0; k < round; ++k) {
                pool.emplace_back([&, k] {
                    const std::size_t begin = (first + k) * kRowsPerBlock;
                    texts[k].clear();
                    appendRows(texts[k], begin, std::min(count, begin + kRowsPerBlock));
                });
            }
        }
        for (std::size_t k = 0; k < round; ++k) {
            out.text() += texts[k];
            out.MaybeFlush();
        }
    }
}

}  // namespace kest::cli
