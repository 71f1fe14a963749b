/*
 * Turns the result of reading an RR file into the lines that tell the user what was taken from it.
 * ReadingNotes joins four pieces in a fixed order: the summary line, the reader's notes, the total
 * of the gaps and the odd values. Each piece ends its own lines and, apart from the summary, is
 * empty when it has nothing to tell, so they are joined without separators. The notes on the unit
 * are left to the summary, so the two functions must stay in step on them.
 */
#include "cli/reading_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/base/number_format.h"
#include "core/reading/decimal_value.h"
#include "core/reading/reading_messages.h"

namespace kest::cli {

namespace {

std::string Count(std::size_t n) { return FormatInt(static_cast<std::int64_t>(n)); }

bool HasNote(const RRSeries& s, ReadNoteKind kind) {
    return std::any_of(s.notes.begin(), s.notes.end(), [kind](const ReadNote& n) { return n.kind == kind; });
}

// The first line: how many intervals from which lines, the column, what the values are and in
// which unit (and why), and the lines skipped.
std::string WhatWasRead(const std::string& path, const RRSeries& s) {
    std::string line = path + ": " + Count(s.intervals.size()) + Plural(s.intervals.size(), " interval", " intervals") +
                       " from lines " + Count(s.firstDataLine) + "-" + Count(s.lastDataLine);
    if (s.rowOrder) {
        line += ", every number in row order";
    } else {
        // The number is given only for a column without a name: ", column 2", but ", column "RR""
        // when it has one.
        line += s.columnName.empty() ? ", column " + Count(s.column) : ", column \"" + s.columnName + "\"";
    }
    if (s.input == InputKind::BeatTimes) {
        line += s.unit == RRUnit::Seconds ? ", beat times in seconds" : ", beat times in ms";
    } else if (s.input == InputKind::Peaks) {
        line += ", peak sample indices at " + FormatShortest(s.sampleRate) + " Hz";
    } else {
        line += s.unit == RRUnit::Seconds        ? ", in seconds (scaled to ms)"
                : s.unit == RRUnit::Microseconds ? ", in microseconds (scaled to ms)"
                                                 : ", in ms";
    }
    // The median is tested first, so with both notes present only its reason is given; the header
    // is named as the reason only for seconds.
    if (HasNote(s, ReadNoteKind::UnitFromMedian)) {
        line += " because the median is below 10; --unit ms overrides";
    } else if (s.unitDetected && s.unit == RRUnit::Seconds && HasNote(s, ReadNoteKind::UnitFromHeader)) {
        line += " as the header says; --unit overrides";
    }
    if (s.decimalComma) {
        line += ", decimal comma";
    }
    std::vector<std::string> skipped;
    if (s.headerLines) {
        skipped.push_back(Count(s.headerLines) + Plural(s.headerLines, " header line", " header lines"));
    }
    if (s.commentLines) {
        skipped.push_back(Count(s.commentLines) + Plural(s.commentLines, " comment line", " comment lines"));
    }
    if (s.emptyLines) {
        skipped.push_back(Count(s.emptyLines) + Plural(s.emptyLines, " empty line", " empty lines"));
    }
    // The first entry opens the list, the later ones follow a comma: "; skipped 1 header line, 2
    // empty lines".
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        line += (i == 0 ? "; skipped " : ", ") + skipped[i];
    }
    return line + '\n';
}

// The reader's notes and warnings of its own choices, each with its line.
std::string NoteLines(const std::string& path, const RRSeries& s) {
    std::string lines;
    for (const ReadNote& n : s.notes) {
        if (n.kind == ReadNoteKind::UnitFromMedian || n.kind == ReadNoteKind::UnitFromHeader) {
            continue;  // said on the first line
        }
        lines += path;
        if (n.line != 0) {
            lines += ":" + Count(n.line);
        }
        // A kind not listed here is printed as a plain note.
        lines += n.kind == ReadNoteKind::Forced || n.kind == ReadNoteKind::Gap || n.kind == ReadNoteKind::Pause
                     ? ": warning: " : ": note: ";
        lines += ReadNoteText(n);
        lines += '\n';
    }
    return lines;
}

// How much of the record the gaps take ("" without gaps).
std::string GapsLine(const std::string& path, const RRSeries& s) {
    if (s.gaps.empty()) return {};
    double missing = 0;
    for (const RecordGap& g : s.gaps) {
        missing += g.seconds;
    }
    double covered = 0;
    for (const double v : s.intervals) {
        // Intervals are in ms, gaps in seconds.
        covered += v / 1000;
    }
    // The total is rounded from the exact sum, not from the rounded parts: 10.04 s covered and
    // 0.04 s missing print as 10 s of 10.1 s.
    return path + ": " + Count(s.gaps.size()) + Plural(s.gaps.size(), " gap, ", " gaps, ") +
           FormatShortest(std::round(missing * 1000) / 1000) + " s in all: the beats cover " +
           FormatShortest(std::round(covered * 10) / 10) + " s of " +
           FormatShortest(std::round((covered + missing) * 10) / 10) + " s\n";
}

// The values that look odd, each with its line, and how many more there are.
std::string WarningLines(const std::string& path, const RRSeries& s) {
    std::string lines;
    for (const ReadWarning& w : s.warnings) {
        lines += path + ":" + Count(w.line) + ": warning: " + w.message + '\n';
    }
    // The count can exceed the warnings kept: 25 counted with 20 kept gives "5 more warnings not
    // shown". The test also keeps the unsigned subtraction from wrapping.
    if (s.warningCount > s.warnings.size()) {
        const std::size_t more = s.warningCount - s.warnings.size();
        lines += path + ": " + Count(more) + Plural(more, " more warning", " more warnings") + " not shown\n";
    }
    return lines;
}

}  // namespace

std::string ReadingNotes(const std::string& path, const RRSeries& s) {
    return WhatWasRead(path, s) + NoteLines(path, s) + GapsLine(path, s) + WarningLines(path, s);
}

}  // namespace kest::cli
