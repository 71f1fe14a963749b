/*
 * Interprets column header lines and uses them to decide how data lines are split and which column
 * holds the intervals. TakeHeaderLine keeps the best header candidate in the caller's optional;
 * SeparatorFor and KnownColumn then consult that header together with the options, which take
 * precedence over it. IsTableHeader judges a single line by itself, without a stored header.
 */
#include "core/reading/column_header.h"

#include <algorithm>
#include <utility>

#include "core/base/text_safety.h"
#include "core/reading/decimal_value.h"

namespace kest {

void TakeHeaderLine(std::optional<ColumnHeader>& header, std::size_t line, FieldSeparator sep,
                    const std::vector<std::string_view>& fields, const ReadOptions& options) {
    ColumnHeader h;
    h.line = line;
    h.separator = sep;
    std::string buf;
    bool wanted = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name(Unquote(fields[i], buf));
        const ColumnName kind = ReadColumnName(name);
        // The count goes up for every interval column while the index stays at the first, so
        // KnownColumn can tell a unique column from an ambiguous one.
        if (kind.interval && h.rrCount++ == 0) {
            h.rrIndex = i;
        }
        if (kind.time && !h.timeIndex) {
            h.timeIndex = i;
        }
        if (kind.heartRate && !h.heartRateIndex) {
            h.heartRateIndex = i;
        }
        wanted = wanted || (!options.columnName.empty() && NameMatches(name, options.columnName));
        h.names.push_back(name);
        h.kinds.push_back(kind);
    }
    // A blank-separated line qualifies only through a recognised or requested name; with another
    // separator two fields are enough.
    const bool columns = h.namesSomething() || wanted || (sep != FieldSeparator::Blank && fields.size() >= 2);
    // A later candidate replaces the stored header, except when the stored one names something and
    // the new line neither does so nor holds the requested name.
    if (columns && (!header || !header->namesSomething() || h.namesSomething() || wanted)) {
        header = std::move(h);
    }
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
        if (!s.empty()) {
            s += " | ";
        }
        s += SafeText(n, kMaxQuotedText);
    }
    return s;
}

bool AllNumbers(std::string_view line, FieldSeparator separator) {
    std::string buf;
    const std::vector<std::string_view> fields = HeaderFields(line, separator);
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view f) {
        // Empty fields pass, so a line made up of nothing else also counts as all numbers.
        const std::string_view u = Unquote(f, buf);
        return u.empty() || LooksNumeric(u);
    });
}

// The order of the checks matters: an explicit separator wins, then any detected separator other
// than a comma. Only a comma is ambiguous, and the options and the header settle it before the
// line's own shape is examined.
LineSeparator SeparatorFor(std::string_view line, const ReadOptions& options, const std::optional<ColumnHeader>& header) {
    if (options.separator) {
        return {*options.separator};
    }
    const FieldSeparator s = SeparatorOfLine(line);
    if (s != FieldSeparator::Comma) {
        return {s};
    }
    if (options.decimalComma == true) {
        return {FieldSeparator::Blank, false, true};  // a comma is never a separator then
    }
    if (options.groupingComma) {
        return {FieldSeparator::Blank};  // nor when it groups thousands
    }
    if (header && header->separator == FieldSeparator::Comma && header->names.size() >= 2) {
        return {FieldSeparator::Comma};
    }
    // True has already returned above, so this block serves the unset case; an explicit false goes
    // straight to the comma.
    if (options.decimalComma != false) {
        if (IsCommaPair(line)) {
            if (options.column && *options.column >= 2) {
                return {FieldSeparator::Comma};  // a second field: the comma separates
            }
            return {FieldSeparator::Blank, true, false};
        }
        // "0,5 812,5": split at commas a field would hold a blank between two numbers.
        const std::vector<std::string_view> words = HeaderFields(line, FieldSeparator::Blank);
        // A word ending in a comma shows a list: "812, 790" fails here and is split at commas.
        const bool numbers = words.size() >= 2 && std::all_of(words.begin(), words.end(), [](std::string_view w) {
            return LooksNumeric(w) && w.back() != ',';
        });
        if (numbers) {
            return {FieldSeparator::Blank, false, true};
        }
    }
    return {FieldSeparator::Comma};
}

// The result is 1-based, while the header's indexes are 0-based. A requested name that matches no
// column gives no result, even if the header has a single interval column.
std::optional<std::size_t> KnownColumn(const ReadOptions& options, const std::optional<ColumnHeader>& header) {
    if (options.column) {
        return *options.column;
    }
    if (!header) {
        return std::nullopt;
    }
    if (!options.columnName.empty()) {
        for (std::size_t i = 0; i < header->names.size(); ++i) {
            if (NameMatches(header->names[i], options.columnName)) {
                return i + 1;
            }
        }
        return std::nullopt;
    }
    if (header->rrCount == 1) {
        return header->rrIndex + 1;
    }
    return std::nullopt;
}

bool IsTableHeader(std::string_view line, const ReadOptions& options) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') {
        return false;
    }
    const FieldSeparator sep = options.separator.value_or(SeparatorOfLine(line));
    const std::vector<std::string_view> fields = HeaderFields(line, sep);
    std::string buf;
    std::size_t names = 0;
    std::size_t rr = 0;
    bool wanted = false;
    for (const std::string_view f : fields) {
        const std::string_view name = Unquote(f, buf);
        if (name.empty()) {
            continue;
        }
        // One numeric field is enough to reject the line as a header.
        if (LooksNumeric(name)) {
            return false;
        }
        ++names;
        rr += ReadColumnName(name).interval ? 1 : 0;
        wanted = wanted || (!options.columnName.empty() && NameMatches(name, options.columnName));
    }
    // Empty fields were not counted, so two real names are needed. Without a requested name
    // exactly one must be an interval column; with one, the number of interval columns is
    // irrelevant.
    return names >= 2 && (options.columnName.empty() ? rr == 1 : wanted);
}

}  // namespace kest
