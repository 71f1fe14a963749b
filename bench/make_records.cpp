// Writes a deterministic synthetic RR record, one interval in ms per line, for timing whole runs:
//   kest-make-records FILE BEATS SEED
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "synthetic_record.h"

namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc{} && res.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t beats = 0;
    std::uint64_t seed = 0;
    if (argc != 4 || !ParseNumber(argv[2], beats) || !ParseNumber(argv[3], seed)) {
        std::fprintf(stderr, "usage: kest-make-records FILE BEATS SEED\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "kest-make-records: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::string text;
    text.reserve(beats * 6);
    char buf[32];
    for (const double v : kest::bench::SyntheticRecord(beats, seed)) {
        // Whole milliseconds: print them as integers.
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
        text.append(buf, res.ptr);
        text += '\n';
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "kest-make-records: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
