#include "core/reading/event_log.h"

#include <algorithm>

#include "core/base/text_safety.h"
#include "core/reading/decimal_value.h"

namespace kest {

namespace {

bool IsTypeName(std::string_view s) {
    if (s.size() < 2 || !(s.front() >= 'A' && s.front() <= 'Z')) {
        return false;
    }
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

std::optional<EventRow> EventRowOf(const std::vector<std::string_view>& fields, FieldSeparator separator) {
    if (separator == FieldSeparator::Blank || fields.size() < 2) {
        return std::nullopt;
    }
    std::string buf;
    std::optional<EventRow> row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view f = Unquote(fields[i], buf);
        if (IsTypeName(f)) {
            if (row) {
                return std::nullopt;  // two type names: no event row
            }
            row = EventRow{.typeColumn = i + 1, .type = std::string(f)};
        } else if (row && row->valueColumn == 0 && LooksNumeric(f)) {
            row->valueColumn = i + 1;
        }
    }
    if (!row || row->valueColumn == 0) {
        return std::nullopt;
    }
    return row;
}

bool IsBeatType(std::string_view type) {
    std::string name;
    for (const char c : type) {
        name += c == '_' ? ' ' : c;
    }
    if (ReadColumnName(name).interval) {
        return true;
    }
    std::string joined;
    for (const char c : type) {
        if (c != '_') {
            joined += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
    }
    return joined == "heartratevariability";
}

}  // namespace kest
