#include "cli/text_output.h"

#include <string>

#include "cli/parallel_rows.h"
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

void WriteTextReport(OutputBuffer& out, const Analysis& analysis, std::string_view sep,
                     unsigned threads) {
    AppendRow(out.text(), GridHeaders);
    AppendRowsInParallel(out, analysis.windows.size(), threads,
                         [&](std::string& rows, std::size_t begin, std::size_t end) {
                             for (std::size_t i = begin; i < end; ++i) {
                                 AppendRow(rows, GridRowCells(analysis.windows[i], sep));
                             }
                         });
    out.text() += '\n';
    for (const std::string& line : ReportLines(analysis, sep)) {
        out.text() += line;
        out.text() += '\n';
    }
}

}  // namespace kest::cli
