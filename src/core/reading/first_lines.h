#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading/column_header.h"
#include "core/reading/data_lines.h"
#include "core/reading/event_log.h"
#include "core/reading/found_layout.h"
#include "core/reading/hrm_prologue.h"
#include "core/reading/reading_context.h"
#include "core/record/rr_series.h"

namespace kest {

/// The lines of a record up to its first data line, read one by one: a prologue (YAML between
/// "---" lines, the sections of an HRM file or of another file in "[SECTION]"s with
/// "KEY=value" lines, a wristband export's first line), header lines
/// that name the columns or state a unit or sample rate, and then the first data line, which
/// fixes the layout of the data lines. An HRM file's data lines are read here too, up to the
/// section after them.
class FirstLines {
public:
    FirstLines(const ReadingContext& context, RRSeries& series, FoundLayout& found, DataLayout& layout,
               DataLineReader& data, ValueRun& run)
        : context_(context), options_(context.options()), series_(series), found_(found), layout_(layout),
          data_(data), run_(run), hrm_(context) {}

    /// Whether the lines from here on are data lines, each read on its own under the layout.
    bool DataLinesAhead() const { return stage_ == Stage::Data && !hrmData_ && !pendingFirst_; }

    /// Reads line `number` of the file (without its line end) while !DataLinesAhead(). Header
    /// lines are counted and kept in the series; the first data line, and an HRM file's data
    /// lines, go to the data line reader.
    void Line(std::string_view line, std::size_t number);

    /// At the end of the record: reads a first line still held, and refuses an HRM file that
    /// had no data section.
    void End();

private:
    enum class Stage { Prologue, Yaml, Hrm, Sections, Data, After };

    void PrologueLine(std::string_view line);
    void FlushPending();
    void YamlLine(std::string_view line);
    void HrmLine(std::string_view line);
    void SectionLine(std::string_view line);
    void StartHrmData();
    bool StatedLine(std::string_view line);
    void LineBeforeData(std::string_view line);
    void LineOfWords(std::string_view line, const LineSeparator& ls, const std::vector<std::string_view>& fields);
    bool EventLogRow(std::string_view line, const LineSeparator& ls, const std::vector<std::string_view>& fields);
    void ReplayEventRows();
    void FirstDataLineOf(std::string_view line, const LineSeparator& ls);
    void RefuseHiddenNumber(const std::vector<std::string_view>& fields, std::size_t words) const;
    void HeaderLine(std::string_view line, FieldSeparator sep, const std::vector<std::string_view>& fields);
    void HeaderText(std::string_view line);
    void Note(ReadNote n) { series_.notes.push_back(std::move(n)); }

    const ReadingContext& context_;
    const ReadOptions& options_;
    RRSeries& series_;
    FoundLayout& found_;
    DataLayout& layout_;
    DataLineReader& data_;
    ValueRun& run_;

    Stage stage_ = Stage::Prologue;
    std::size_t line_ = 0;     // the line being read
    bool indented_ = false;    // the line being read began with a blank
    std::string_view untrimmed_;  // the line being read, before its blanks were trimmed
    bool sawContent_ = false;
    // A first line that may be a wristband signal's start time, until line 2 shows a rate.
    std::optional<std::string> pendingFirst_;
    std::size_t pendingLine_ = 0;
    HrmPrologue hrm_;
    bool hrmData_ = false;     // in an HRM file's [HRData]
    std::optional<ColumnHeader> header_;

    EventLogStart eventLog_;
};

}  // namespace kest
