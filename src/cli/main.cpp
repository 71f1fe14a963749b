#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/store_commands.h"
#include "cli/user_locale.h"

int main(int argc, char** argv) {
    // One heap for every thread, kept for the whole run: an arena of its own costs each thread
    // mappings, page faults and the address-space lock that the other threads' faults wait for,
    // and the few allocations of a thread (its formatted text) do not contend. (A study of many
    // files gives each of its workers a heap: they allocate for every file.) Blocks up to 32 MiB
    // come from the heap and stay there for reuse instead of being mapped and unmapped each time.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // The heap grows by 64 MiB of address space at a time (its pages are taken only as they are
    // first written): growing it takes that same lock, so a run on many threads, each allocating
    // as it goes, would otherwise stop the other threads' page faults some thirty times. Not
    // under a limit on the address space or the data: there a heap that grows by so much fails
    // where what is asked for still fits.
    if (kest::cli::MemoryUnlimited()) {
        mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    }
    // Output beyond a file size limit (ulimit -f) fails as a write, reported with exit status 1,
    // instead of ending the program by SIGXFSZ with the file cut short and nothing said. SIGPIPE
    // keeps its default: a reader that goes away (| head) ends the run quietly, as it ends other
    // tools; where the caller ignores it, the write fails and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // Number texts follow the user's locale, as in the window.
    kest::cli::FollowUserLocale();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = kest::cli::IsStoreCommand(args) ? kest::cli::RunStoreCommand(args, std::cout, std::cerr)
                                                         : kest::cli::RunCli(args, std::cout, std::cerr);
    // RunCli has flushed the output and checked it; a file system may still refuse it on close.
    // (A stream that failed before has been reported already.)
    if (status != 2 && std::cout.good() && std::fclose(stdout) != 0) {
        std::cerr << "kest-hrv-cli: error: cannot write to standard output: "
                  << std::generic_category().message(errno) << '\n';
        return 1;
    }
    return status;
}
