#include "cli/cli.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/json_output.h"
#include "cli/text_output.h"
#include "core/analysis.h"
#include "core/number_format.h"
#include "core/rr_record.h"

#ifndef KEST_VERSION
#define KEST_VERSION "0.0.0"
#endif

namespace kest::cli {

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "KEST.HRV: three-factor heart rate variability analysis of an RR record.\n"
        "Without arguments it analyses the built-in record and prints the results grid\n"
        "(tab-separated) followed by the report.",
        "kest-hrv-cli"};
    bool json = false;
    app.add_flag("--json", json, "Print one JSON document instead of the grid and report");
    app.set_version_flag("--version", std::string("kest-hrv-cli ") + KEST_VERSION);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "kest-hrv-cli: " << e.what() << '\n' << app.help();
        return 2;
    }

    const std::string sep = LocaleDecimalSeparator();
    const Analysis analysis = AnalyseRecord(RRRecord);
    if (json) {
        WriteJsonReport(out, RecordInfo{}, analysis, sep);
    } else {
        WriteTextReport(out, analysis, sep);
    }
    return 0;
}

}  // namespace kest::cli
