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

void WriteTextReport(OutputBuffer& out, const Analysis& analysis, std::string_view sep) {
    AppendRow(out.text(), GridHeaders);
    for (const WindowResult& w : analysis.windows) {
        AppendRow(out.text(), GridRowCells(w, sep));
        out.MaybeFlush();
    }
    out.text() += '\n';
    for (const std::string& line : ReportLines(analysis, sep)) {
        out.text() += line;
        out.text() += '\n';
    }
}

}  // namespace kest::cli
