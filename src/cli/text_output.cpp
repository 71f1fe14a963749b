#include "cli/text_output.h"

#include <string>

#include "core/report.h"
#include "core/results_grid.h"

namespace kest::cli {

namespace {

template <typename Cells>
void AppendRow(std::string& buf, const Cells& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c != 0) buf += '\t';
        buf += cells[c];
    }
    buf += '\n';
}

}  // namespace

std::string TextReport(const Analysis& analysis, std::string_view sep) {
    std::string buf;
    buf.reserve(64 * (analysis.windows.size() + 32));
    AppendRow(buf, GridHeaders);
    for (const WindowResult& w : analysis.windows) {
        AppendRow(buf, GridRowCells(w, sep));
    }
    buf += '\n';
    for (const std::string& line : ReportLines(analysis, sep)) {
        buf += line;
        buf += '\n';
    }
    return buf;
}

}  // namespace kest::cli
