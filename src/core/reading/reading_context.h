#pragma once

#include <string_view>

#include "core/reading/data_lines.h"
#include "core/reading/reading_reasons.h"
#include "core/reading/rr_reader.h"

namespace kest {

/// What every stage of a reading refers to when it refuses a record: the source named in the
/// refusal, the options, and the layout of the data lines as found so far.
class ReadingContext {
public:
    ReadingContext(std::string_view source, const ReadOptions& options, const DataLayout& layout)
        : source_(source), options_(options), layout_(layout) {}

    std::string_view source() const { return source_; }
    const ReadOptions& options() const { return options_; }

    /// Throws the refusal as an RRReadError naming the source.
    [[noreturn]] void Fail(ReadProblem p) const;

    /// A refusal of `kind` at `line` (0: the whole file), quoting `text` made safe, with the
    /// separator, row order and input of the layout so far.
    ReadProblem Problem(ReadErrorKind kind, std::size_t line, std::string_view text = {}) const;

private:
    std::string_view source_;
    const ReadOptions& options_;
    const DataLayout& layout_;
};

}  // namespace kest
