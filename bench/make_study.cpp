// Writes a deterministic synthetic study: FILES records of BEATS intervals each, one interval in
// ms per line, as DIR/record-0001.txt, ... (seeds SEED+1, SEED+2, ...), for timing whole runs of
// --summary-csv:
//   kest-make-study DIR FILES BEATS SEED
#include <cstdint>
#include <cstdio>
#include <string>

#include "record_file.h"

int main(int argc, char** argv) {
    using kest::bench::ParseNumber;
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
        if (!kest::bench::WriteRecordFile(argv[1] + std::string(name), beats, seed + i, "kest-make-study")) {
            return 1;
        }
    }
    return 0;
}
