/*
 * Problem builds a refusal from the layout at that moment; callers may set more fields before Fail
 * throws it.
 */
#include "core/reading/reading_context.h"

#include <string>
#include <utility>

#include "core/base/text_safety.h"

namespace kest {

// The viewed source name becomes a string of its own for the exception.
void ReadingContext::Fail(ReadProblem p) const { throw RRReadError(std::string(source_), std::move(p)); }

ReadProblem ReadingContext::Problem(ReadErrorKind kind, std::size_t line, std::string_view text) const {
    ReadProblem p;
    p.kind = kind;
    p.line = line;
    p.text = SafeText(text, kMaxQuotedText);
    p.separator = layout_.separator;
    p.rowOrder = layout_.rowOrder;
    p.input = options_.input;
    return p;
}

}  // namespace kest
