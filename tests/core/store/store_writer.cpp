// Saves examinations into a store, one transaction each, until it is killed: the examination
// numbered n holds the synthetic series of seed n and is named "seed-n"; a '+' on standard output
// after each. For the test that kills it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/store/sqlite_store.h"
#include "synthetic_record.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kest_store_writer DB SUBJECT FIRST\n");
        return 2;
    }
    try {
        const auto store = kest::OpenSqliteStore(argv[1]);
        kest::Examination e;
        e.subjectId = std::atoll(argv[2]);
        e.recordedAt = "2026-12-01T07:00:00";
        e.sourceSha256 = std::string(64, '0');
        e.programVersion = "test";
        e.outputText = std::string(20000, 't');  // a save of some pages
        e.outputJson = "{}";
        for (long long n = std::atoll(argv[3]);; ++n) {
            e.sourceName = "seed-" + std::to_string(n);
            e.rr = kest::bench::SyntheticRecord(400, static_cast<std::uint64_t>(n));
            store->SaveExaminations(std::span(&e, 1));
            std::fputc('+', stdout);  // one saved, for the test that waits for it
            std::fflush(stdout);
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "kest_store_writer: %s\n", ex.what());
        return 1;
    }
}
