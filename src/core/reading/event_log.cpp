/*
 * Tells event-log rows, which name their own type, from other lines, and sorts them into the type
 * to read and the rest. EventRowOf finds the type and value fields of a line, and Offer takes such
 * rows in file order. When the options name no row type, rows of other types are held with their
 * text, because they may still turn out to be ordinary lines; they end up either counted in the
 * run or handed back by GiveBack. The tally of types outlives the held rows, and Unresolved and
 * Refusal rely on it.
 */
#include "core/reading/event_log.h"

#include <algorithm>

#include "core/base/text_safety.h"
#include "core/reading/column_header.h"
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
            // Numbers before the type are passed over, and 0 means "none yet" as columns are
            // 1-based: a timestamp, a type and "821.0" give typeColumn 2 and valueColumn 3.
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
    // RR_INTERVAL is looked up as the column name "RR INTERVAL", so the header rules decide here
    // too.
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

EventLogStart::Take EventLogStart::Offer(const EventRow& row, std::string_view text, std::size_t line, bool indented,
                                         const ReadOptions& options, ValueRun& run) {
    if (off_) {
        return Take::NotTaken;
    }
    if (options.rowType.empty() ? IsBeatType(row.type) : NameMatches(row.type, options.rowType)) {
        // Counted only now, when a wanted row proves that this is an event log.
        for (const HeldRow& h : held_) {
            run.SkipType(h.type, h.line);
        }
        held_.clear();
        return Take::Wanted;
    }
    if (types_.empty()) {
        typeColumn_ = row.typeColumn;
    }
    const auto seen = std::find_if(types_.begin(), types_.end(),
                                   [&](const ValueRun::TypeCount& t) { return t.type == row.type; });
    if (seen != types_.end()) {
        ++seen->rows;
    } else if (types_.size() < kMaxHeaderTexts) {
        // Types beyond the first kMaxHeaderTexts are left out, so the totals in Refusal cover just
        // the types listed.
        types_.push_back({row.type, 1, line});
    }
    if (!options.rowType.empty()) {
        run.SkipType(row.type, line);  // an event log, as the option says
        return Take::Kept;
    }
    if (held_.size() < kMaxHeldEventRows) {
        held_.push_back({std::string(text), line, indented, row.type});
        return Take::Kept;
    }
    // One row more than can be held ends the holding for good. This row is tallied but not held,
    // and it follows the held ones in file order, so those have to be read before it.
    off_ = true;
    return Take::NotTaken;
}

std::vector<EventLogStart::HeldRow> EventLogStart::GiveBack() {
    std::vector<HeldRow> rows = std::move(held_);
    // A moved-from vector has no guaranteed content; clearing it makes Holds() false.
    held_.clear();
    return rows;
}

bool EventLogStart::Unresolved(const ReadOptions& options) const {
    // Seen types alone prove nothing without the option, since a wanted row empties held_.
    // GiveBack empties it too, but off_ still marks a log that had too many rows.
    return !types_.empty() && (!held_.empty() || off_ || !options.rowType.empty());
}

ReadProblem EventLogStart::Refusal(const ReadingContext& context) const {
    const ReadOptions& options = context.options();
    ReadProblem p = context.Problem(options.rowType.empty() ? ReadErrorKind::RowTypeUnclear
                                                            : ReadErrorKind::RowTypeNotFound, 0);
    p.column = typeColumn_;
    p.name = SafeText(options.rowType, kMaxQuotedText);
    std::size_t rows = 0;
    for (const ValueRun::TypeCount& t : types_) {
        p.text += (p.text.empty() ? "" : ", ") + SafeText(t.type, kMaxQuotedText) + " (" + std::to_string(t.rows) + ")";
        rows += t.rows;
    }
    // Two types with 3 and 2 rows give count 2 and expected 5.
    p.count = types_.size();
    p.expected = rows;
    return p;
}

}  // namespace kest
