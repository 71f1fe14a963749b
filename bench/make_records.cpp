// Writes a deterministic synthetic RR record, one interval in ms per line, for timing whole runs:
//   kest-make-records FILE BEATS SEED
#include <cstdint>
#include <cstdio>

#include "record_file.h"

int main(int argc, char** argv) {
    using kest::bench::ParseNumber;
    std::size_t beats = 0;
    std::uint64_t seed = 0;
    if (argc != 4 || !ParseNumber(argv[2], beats) || !ParseNumber(argv[3], seed)) {
        std::fprintf(stderr, "usage: kest-make-records FILE BEATS SEED\n");
        return 2;
    }
    return kest::bench::WriteRecordFile(argv[1], beats, seed, "kest-make-records") ? 0 : 1;
}
