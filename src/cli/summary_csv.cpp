#include "cli/summary_csv.h"

#include <algorithm>
#include <charconv>

#include "core/base/number_format.h"

namespace kest::cli {

namespace {

// Shortest text that reads back to the same double.
std::string Number(Extended v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
    return std::string(buf, res.ptr);
}

// Every column but the last, `error`: the options' columns go between them.
constexpr std::string_view kResultColumns =
    "file,intervals,windows,stationary_windows,mean_ms,sdnn_ms,b1,n_mean,n_sdnn,n_b1,class,score,percent,remark";

}  // namespace

std::string SummaryCsvHeader(std::string_view added) {
    return std::string(kResultColumns) + std::string(added) + ",error";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

std::string SummaryCsvRow(std::string_view file, const Analysis& a, std::string_view added) {
    std::string row = CsvField(file);
    const auto add = [&row](const std::string& field) {
        row += ',';
        row += field;
    };
    add(FormatInt(static_cast<std::int64_t>(a.intervals)));
    add(FormatInt(static_cast<std::int64_t>(a.windows.size())));
    if (!a.summary) {
        // No stationary window: nothing to average or classify.
        add("0");
        row += ",,,,,,,,,,";
        row += added;
        row += ',';  // and an empty error
        return row;
    }
    const Summary& s = *a.summary;
    add(FormatInt(s.stationaryCount));
    add(Number(s.averages.Mean));
    add(Number(s.averages.SDNN));
    add(Number(s.averages.b1));
    add(FormatInt(s.levels.nMean));
    add(FormatInt(s.levels.nSDNN));
    add(FormatInt(s.levels.nb1));
    add(FormatInt(s.functionalClass));
    add(FormatInt(s.score));
    add(FormatInt(s.percent));
    add(s.remark ? "yes" : "no");
    row += added;
    row += ',';  // no error
    return row;
}

std::string SummaryCsvFailureRow(std::string_view file, std::size_t line, std::string_view message,
                                 std::string_view added) {
    std::string row = CsvField(file);
    // Every result column stays empty.
    row.append(static_cast<std::size_t>(std::count(kResultColumns.begin(), kResultColumns.end(), ',')), ',');
    row += added;
    row += ',';
    std::string error = line == 0 ? "" : "line " + FormatInt(static_cast<std::int64_t>(line)) + ": ";
    error += message;
    row += CsvField(error);
    return row;
}

}  // namespace kest::cli
