#include "cli/text_output.h"

#include <algorithm>

#include "core/model/report.h"
#include "core/model/results_grid.h"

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

// Windows formatted between two looks at the output buffer.
constexpr std::size_t kWindowsPerStep = 256;

}  // namespace

void AppendGridLines(std::string& out, std::span<const WindowResult> windows, std::string_view sep) {
    for (const WindowResult& w : windows) {
        for (std::size_t c = 0; c < kGridColumns; ++c) {
            if (c != 0) out += '\t';
            AppendGridCell(out, w, c, sep);
        }
        out += '\n';
    }
}

std::string GridHeaderLine() {
    std::string line;
    AppendRow(line, GridHeaders);
    return line;
}

void WriteTextReport(OutputBuffer& out, const Analysis& analysis, std::string_view sep, bool gridWritten,
                     std::span<const std::string> extraReportLines, Language language) {
    if (!gridWritten) {
        AppendRow(out.text(), GridHeaders);
        const std::span<const WindowResult> windows(analysis.windows);
        for (std::size_t i = 0; i < windows.size(); i += kWindowsPerStep) {
            AppendGridLines(out.text(), windows.subspan(i, std::min(kWindowsPerStep, windows.size() - i)),
                            sep);
            out.MaybeFlush();
        }
    }
    out.text() += '\n';
    for (const std::string& line : ReportLines(analysis, sep, language)) {
        out.text() += line;
        out.text() += '\n';
    }
    for (const std::string& line : extraReportLines) {
        out.text() += line;
        out.text() += '\n';
    }
}

}  // namespace kest::cli
