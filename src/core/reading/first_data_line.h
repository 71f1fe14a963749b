#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/reading/column_header.h"
#include "core/reading/data_lines.h"
#include "core/reading/found_layout.h"
#include "core/reading/reading_context.h"
#include "core/record/rr_series.h"

namespace kest {

/// The first data line, read with the header before it, fixes the layout of all data lines: the
/// separator, the column of the values (chosen, named by the header, or every number in row
/// order), the time column and a unit that the header states.
class FirstDataLine {
public:
    FirstDataLine(const ReadingContext& context, std::optional<ColumnHeader>& header, RRSeries& series,
                  FoundLayout& found, DataLayout& layout)
        : context_(context), options_(context.options()), header_(header), series_(series), found_(found),
          layout_(layout) {}

    /// Fixes the layout from `text`, the first data line (number `line`, trimmed), whose separator
    /// is as `ls`; `indented`: the line began with a blank. Throws when the line and the header
    /// leave the column unknown or do not fit.
    void FixLayout(std::string_view text, std::size_t line, const LineSeparator& ls, bool indented);

private:
    void ChooseSeparator(const LineSeparator& ls);
    void DropTitleHeader();
    void JoinWordsOverOneValue();
    void ChooseColumn();
    void CheckFitsHeader() const;
    void TakeTimeAndUnitFromHeader();
    void FillLayout(const LineSeparator& ls, bool indented);
    std::string NameOf(std::size_t column) const;
    void Note(ReadNote n) { series_.notes.push_back(std::move(n)); }

    const ReadingContext& context_;
    const ReadOptions& options_;
    std::optional<ColumnHeader>& header_;
    RRSeries& series_;
    FoundLayout& found_;
    DataLayout& layout_;

    std::string_view text_;
    std::size_t line_ = 0;
    FieldSeparator separator_ = FieldSeparator::Blank;
    std::size_t count_ = 0;         // fields of the first data line
    std::size_t headerFields_ = 0;  // names of the header kept; 0 = none
    bool headerDecides_ = false;    // the header names the column and sets the width of a row
};

}  // namespace kest
