// Writes a deterministic synthetic study: FILES records of BEATS intervals each, one interval in
// ms per line, as DIR/record-0001.txt, ... (seeds SEED+1, SEED+2, ...), for timing whole runs of
// --summary-csv:
//   kest-make-study DIR FILES BEATS SEED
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

bool WriteRecord(const std::string& path, std::size_t beats, std::uint64_t seed) {
    std::string text;
    text.reserve(beats * 6);
    char buf[32];
    for (const double v : kest::bench::SyntheticRecord(beats, seed)) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
        text.append(buf, res.ptr);
        text += '\n';
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "kest-make-study: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "kest-make-study: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t files = 0;
    std::size_t beats = 0;
    std::uint64_t seed = 0;
    if (argc != 5 || !ParseNumber(argv[2], files) || !ParseNumber(argv[3], beats) ||
        !ParseNumber(argv[4], seed) || files > 999'999) {
        std::fprintf(stderr, "usage: kest-make-study DIR FILES BEATS SEED\n");
        return 2;
    }
    for (std::size_t i = 1; i <= files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/record-%04zu.txt", i);
        if (!WriteRecord(argv[1] + std::string(name), beats, seed + i)) {
            return 1;
        }
    }
    return 0;
}
