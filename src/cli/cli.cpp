/*
 * Turns the command line into settings, hands the files to AnalyseRecords and maps an unwritable
 * output or exhausted memory to a message on stderr and exit status 1. MemoryUnlimited tells the
 * batch whether more heaps fit.
 */
#include "cli/cli.h"

#include <sys/resource.h>

#include <new>
#include <ostream>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/output_buffer.h"

namespace kest::cli {

bool MemoryUnlimited() {
    // A limit that cannot be read counts as a limit; only the soft one is looked at.
    const auto unlimited = [](int resource) {
        rlimit limit{};
        return getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
    };
    return unlimited(RLIMIT_AS) && unlimited(RLIMIT_DATA);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunCli(args, out, err, RecordObserver());
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const RecordObserver& observer) {
    CommandLine command = ParseCommandLine(args, out, err);
    if (command.exitStatus) return *command.exitStatus;
    // The settings hold only the observer's address, so it must live until the analysis returns.
    if (observer) command.settings.observer = &observer;
    try {
        const int status = AnalyseRecords(command.files, command.settings, out, err);
        // Whatever the stream still holds: a failed write is never a success.
        FlushChecked(out);
        return status;
    } catch (const OutputError& e) {
        err << "kest-hrv-cli: error: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "kest-hrv-cli: error: not enough memory\n";
        return 1;
    }
}

}  // namespace kest::cli
