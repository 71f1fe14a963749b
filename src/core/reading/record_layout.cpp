/*
 * Cuts a line of a record into fields and interprets header text: what a column name says, which
 * separator a line shows, and which sample rate, unit or clock time a piece of text states.
 * FieldCursor holds the splitting rules; CountFields and HeaderFields run on it, and PickField
 * falls back to it wherever its quicker scan can't settle the answer alone. The fields handed out
 * are views into the caller's line, so that text must outlive them. Column names and "key: value"
 * lines are first reduced to lower-case words without punctuation and then looked up in fixed
 * lists. Text that doesn't fit gives an empty result, not an error.
 */
#include "core/reading/record_layout.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/base/text_safety.h"
#include "core/reading/decimal_value.h"

namespace kest {

namespace {

// The end of a quoted field starting at s[0] == '"': the index after its closing quote (a doubled
// quote is one quote inside), or s.size() when it is not closed.
std::size_t QuotedEnd(std::string_view s) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '"') {
            // In "a""b" the quotes at 2 and 3 are skipped as a pair, so the field ends after the
            // quote at 5 and the result is 6.
            if (i + 1 < s.size() && s[i + 1] == '"') {
                ++i;
            } else {
                return i + 1;
            }
        }
    }
    return s.size();
}

}  // namespace

// Each call takes one field off the front of rest_. Once done_ is set, every later call returns
// false and leaves the field as it was.
bool FieldCursor::Next(std::string_view& field) {
    if (done_) {
        return false;
    }
    if (sep_ == FieldSeparator::Blank) {
        std::size_t b = 0;
        while (b < rest_.size() && IsBlank(rest_[b])) {
            ++b;
        }
        if (b == rest_.size()) {
            done_ = true;
            return false;
        }
        std::size_t e = b;
        // Blanks inside the quotes must not end the field, so the search for its end starts after
        // the closing quote. Text joined directly to that quote still belongs to the field.
        if (rest_[b] == '"') {
            e = b + QuotedEnd(rest_.substr(b));
        }
        while (e < rest_.size() && !IsBlank(rest_[e])) {
            ++e;
        }
        field = rest_.substr(b, e - b);
        rest_.remove_prefix(e);
        return true;
    }
    const char c = SeparatorChar(sep_);
    // Nothing but blanks and separators left: only trailing empty fields.
    if (std::all_of(rest_.begin(), rest_.end(), [c](char x) { return x == c || x == ' ' || x == '\t'; })) {
        // For "1,,3,," the calls give "1", an empty field and "3"; the rest is then "," and the
        // cursor stops. An empty rest ends here too.
        done_ = true;
        return false;
    }
    std::size_t b = 0;
    // Only spaces are skipped, not tabs: under tab separation a tab here ends an empty cell, and
    // skipping it would shift the later columns.
    while (b < rest_.size() && rest_[b] == ' ') {
        ++b;
    }
    std::size_t from = b;
    if (b < rest_.size() && rest_[b] == '"') {
        from = b + QuotedEnd(rest_.substr(b));
    }
    // With an unclosed quote, from is the size of the rest, so no separator is found and the field
    // takes everything left.
    const std::size_t e = rest_.find(c, from);
    field = TrimBlanks(rest_.substr(0, e));
    rest_ = e == std::string_view::npos ? std::string_view{} : rest_.substr(e + 1);
    return true;
}

std::size_t CountFields(std::string_view line, FieldSeparator separator) {
    FieldCursor f(line, separator);
    std::string_view x;
    std::size_t n = 0;
    while (f.Next(x)) {
        ++n;
    }
    return n;
}

// Must agree with FieldCursor on each line, since callers may number columns by either. Lines
// without a quote take a direct scan that stops at the wanted column.
std::size_t PickField(std::string_view line, FieldSeparator separator, std::size_t column,
                      std::string_view& field) {
    const char* p = line.data();
    const char* const e = p + line.size();
    // A quoted field may hold the separator, which the plain byte search below would take for a
    // field's end.
    if (std::memchr(p, '"', line.size()) != nullptr) {
        FieldCursor f(line, separator);
        std::string_view x;
        for (std::size_t k = 1; f.Next(x); ++k) {
            if (k == column) {
                field = x;
                return column;
            }
        }
        return CountFields(line, separator);
    }
    if (separator == FieldSeparator::Blank) {
        for (std::size_t k = 1;; ++k) {
            while (p < e && IsBlank(*p)) {
                ++p;
            }
            if (p == e) {
                // Field k was sought but only blanks were left: "812 815" with column 3 stops at k
                // = 3 and returns 2.
                return k - 1;
            }
            const char* const b = p;
            while (p < e && !IsBlank(*p)) {
                ++p;
            }
            if (k == column) {
                field = std::string_view(b, static_cast<std::size_t>(p - b));
                return column;
            }
        }
    }
    const char sep = SeparatorChar(separator);
    const auto next = [&](const char* from) {
        const void* f = std::memchr(from, sep, static_cast<std::size_t>(e - from));
        return f != nullptr ? static_cast<const char*>(f) : e;
    };
    const char* b = p;
    for (std::size_t k = 1; k < column; ++k) {
        p = next(p);
        // No separator is left, so the column isn't there. The fields passed so far may include
        // trailing empty ones, so the line is counted again: "812,," with column 4 returns 1, not
        // 3.
        if (p == e) {
            return CountFields(line, separator);
        }
        b = ++p;
    }
    p = next(p);
    const std::string_view f = TrimBlanks(std::string_view(b, static_cast<std::size_t>(p - b)));
    if (f.empty()) {
        // An empty field counts unless it is one of the trailing ones.
        const std::size_t count = CountFields(line, separator);
        // "1,,3" with column 2 counts 3 fields, so the empty cell is found; "1,," counts 1 and
        // column 2 is reported as absent.
        if (count < column) {
            return count;
        }
    }
    field = f;
    return column;
}

std::vector<std::string_view> HeaderFields(std::string_view line, FieldSeparator separator) {
    std::vector<std::string_view> fields;
    FieldCursor f(line, separator);
    std::string_view x;
    while (f.Next(x)) {
        // The separator is tested first because only blank separation guarantees a field with at
        // least one character, which front() needs.
        if (separator == FieldSeparator::Blank && !fields.empty() && (x.front() == '(' || x.front() == '[')) {
            const std::string_view prev = fields.back();
            // Both views lie in the same line, so the joined one runs from the start of the name
            // to the end of the bracket, with the blanks between them.
            fields.back() = std::string_view(prev.data(), static_cast<std::size_t>(x.data() + x.size() - prev.data()));
        } else {
            fields.push_back(x);
        }
    }
    return fields;
}

namespace {

// Takes a whole word, already in lower case; Auto means that the word is no unit.
RRUnit UnitWord(std::string_view w) {
    if (w == "ms" || w == "msec" || w == "millisecond" || w == "milliseconds") {
        return RRUnit::Milliseconds;
    }
    if (w == "s" || w == "sec" || w == "secs" || w == "second" || w == "seconds") {
        return RRUnit::Seconds;
    }
    if (w == "us" || w == "usec" || w == "microsecond" || w == "microseconds") {
        return RRUnit::Microseconds;  // also "µs": the reader of names writes µ as u
    }
    return RRUnit::Auto;
}

bool KnownInterval(std::string_view n) {
    static constexpr std::string_view kNames[] = {
        "rr",  "rri", "rrs",  "rrinterval", "rrintervals", "ibi",  "ibis", "interbeatinterval",
        "interbeatintervals", "nn", "nni", "nninterval", "nnintervals", "pp", "ppi", "ppinterval",
        "ppintervals", "rrint", "beatinterval", "beatintervals", "bbi", "bbis", "beattobeatinterval",
        "beattobeatintervals"};
    return std::find(std::begin(kNames), std::end(kNames), n) != std::end(kNames);
}

bool KnownTime(std::string_view w) {
    return w == "time" || w == "t" || w == "timestamp" || w == "offset" || w == "elapsed" || w == "clock" ||
           w == "datetime";
}

}  // namespace

// The name is split into words outside and inside brackets. Units are taken off first, then the
// remaining words are joined and looked up as an interval, a heart rate and a time, in that order;
// the first match decides.
ColumnName ReadColumnName(std::string_view name) {
    ColumnName c;
    std::string dummy;
    name = Unquote(TrimBlanks(name), dummy);
    if (name.size() > 60) {
        return c;
    }
    // Words outside brackets, and the words inside brackets (units).
    std::vector<std::string> words;
    std::vector<std::string> bracketed;
    std::string word;
    int depth = 0;
    bool prevSmall = false;  // the last character was a small letter
    // Files the word by the current depth, so it has to run before a bracket changes the depth.
    const auto flush = [&] {
        if (!word.empty()) {
            (depth > 0 ? bracketed : words).push_back(word);
            word.clear();
        }
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        // The micro sign and the Greek mu (two bytes in UTF-8) are the u of "us".
        if (name.substr(i, 2) == "\xC2\xB5" || name.substr(i, 2) == "\xCE\xBC") {
            word += 'u';
            prevSmall = true;
            // Skips the second byte of the pair, which would otherwise end the word and split "µs"
            // into "u" and "s".
            ++i;
            continue;
        }
        const bool small = ch >= 'a' && ch <= 'z';
        const bool capital = ch >= 'A' && ch <= 'Z';
        if (ch == '(' || ch == '[' || ch == '{') {
            flush();
            ++depth;
        } else if (ch == ')' || ch == ']' || ch == '}') {
            flush();
            // A closing bracket without an opening one leaves the depth at 0; below 0, a unit in
            // the next brackets would be filed as an outside word.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (small || capital || (ch >= '0' && ch <= '9')) {
            if (capital && prevSmall) {
                flush();  // a capital after a small letter starts a word: "unixTimestampInMs"
            }
            word += Lower(ch);
        } else {
            flush();
        }
        prevSmall = small;
    }
    flush();
    for (const std::string& b : bracketed) {
        if (const RRUnit u = UnitWord(b); u != RRUnit::Auto) {
            c.unit = u;
        }
    }
    // A trailing unit word outrules a bracketed one: "RR_ms" becomes "rr" in milliseconds. At
    // least two words are required, so that a column called just "s" or "ms" keeps its name.
    if (words.size() >= 2 && UnitWord(words.back()) != RRUnit::Auto) {
        c.unit = UnitWord(words.back());
        words.pop_back();
    }
    std::string joined;
    for (const std::string& w : words) {
        joined += w;
    }
    // "Interval RR" names the RR interval as "RR interval" does.
    std::string withoutInterval;
    for (const std::string& w : words) {
        withoutInterval += w == "interval" || w == "intervals" ? std::string() : w;
    }
    if (KnownInterval(joined) || (withoutInterval != joined && KnownInterval(withoutInterval))) {
        c.interval = true;
    } else if (joined.size() > 2 && joined.ends_with("ms") && KnownInterval(joined.substr(0, joined.size() - 2))) {
        // "rrms" has neither a capital nor a separator to split at, so its unit is cut off here.
        c.interval = true;
        c.unit = RRUnit::Milliseconds;
    } else if (joined == "hr" || joined == "heartrate" || joined == "pulse" || joined == "pulserate" ||
               joined == "bpm" || joined == "hrbpm") {
        c.heartRate = true;
    } else if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return KnownTime(w); }) ||
               joined == "times" || joined == "timestamps" || joined == "tms" || joined == "ts") {
        // One time word among several is enough: "unixTimestampInMs" has lost its "ms" by now and
        // matches on "timestamp".
        c.time = true;
        if (joined == "tms") {
            c.unit = RRUnit::Milliseconds;
        }
    }
    // The unit may be set though no kind was recognised, as for "value (ms)".
    return c;
}

bool NameMatches(std::string_view name, std::string_view wanted) {
    std::string a;
    std::string b;
    name = Unquote(TrimBlanks(name), a);
    wanted = Unquote(TrimBlanks(wanted), b);
    // The sizes are compared first because std::equal reads as many characters of wanted as name
    // has.
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The comma comes after semicolon and tab because it may be a decimal mark: "812,5;815,0" is two
// fields split at ';'.
FieldSeparator SeparatorOfLine(std::string_view line) {
    if (line.find(';') != std::string_view::npos) {
        return FieldSeparator::Semicolon;
    }
    if (line.find('\t') != std::string_view::npos) {
        return FieldSeparator::Tab;
    }
    if (line.find(',') != std::string_view::npos) {
        return FieldSeparator::Comma;
    }
    return FieldSeparator::Blank;
}

bool IsCommaPair(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 >= line.size() ||
        line.find(',', comma + 1) != std::string_view::npos) {
        return false;
    }
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string_view head = line.substr(0, comma);
    // The comma isn't at index 0, so head has a first character. After the sign is removed it may
    // be empty, which digits refuses: "+,5" is no pair.
    if (head.front() == '+') {
        head.remove_prefix(1);
    }
    return digits(head) && digits(line.substr(comma + 1));
}

namespace {

// The key and value of "key: value" or "key = value", the key in lower case without blanks,
// '-', '_' and '.'.
bool KeyValue(std::string_view line, std::string& key, std::string_view& value) {
    const std::size_t at = line.find_first_of(":=");
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    key.clear();
    for (const char c : line.substr(0, at)) {
        // Dropping '#' and quotes lets a commented line match too: "# Sampling-Rate: 500" gives
        // the key "samplingrate".
        if (c == '#' || IsBlank(c) || c == '-' || c == '_' || c == '.' || c == '"') {
            continue;
        }
        key += Lower(c);
    }
    value = TrimBlanks(line.substr(at + 1));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (!value.empty() && value.front() == '"' && value.back() == '"' && value.size() >= 2) {
        value = value.substr(1, value.size() - 2);
    }
    return !key.empty();
}

}  // namespace

std::optional<double> SampleRateStated(std::string_view line) {
    std::string key;
    std::string_view value;
    if (!KeyValue(line, key, value)) {
        return std::nullopt;
    }
    // A unit in brackets after the key: "Sampling rate (Hz): 500".
    if (const std::size_t b = key.find_first_of("(["); b != std::string::npos) {
        // KeyValue keeps brackets in the key, so "samplingrate(hz)" is cut to "samplingrate"
        // before the lookup.
        key.resize(b);
    }
    static constexpr std::string_view kKeys[] = {"fs", "samplerate", "samplingrate", "samplingfrequency",
                                                 "samplefrequency", "samplingfreq", "sr"};
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
        return std::nullopt;
    }
    if (value.size() >= 2 && EqualsNoCase(value.substr(value.size() - 2), "hz")) {
        value = TrimBlanks(value.substr(0, value.size() - 2));
    }
    double hz = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), hz);
    // The number must fill the whole value, so "1 kHz", left as "1 k", is refused. Writing !(hz >
    // 0) also refuses NaN, and the upper bound refuses infinity.
    if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || !(hz > 0) || hz > 1e7) {
        return std::nullopt;
    }
    return hz;
}

std::optional<StatedUnit> UnitStated(std::string_view line) {
    std::string key;
    std::string_view value;
    if (!KeyValue(line, key, value) || (key != "unit" && key != "units")) {
        return std::nullopt;
    }
    std::string v;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.substr(i, 2) == "\xC2\xB5" || value.substr(i, 2) == "\xCE\xBC") {
            v += 'u';  // µs, μs
            ++i;
            continue;
        }
        v += Lower(value[i]);
    }
    if (v == "index" || v == "indices" || v == "sample" || v == "samples" || v == "sampleindex") {
        // Index values have no time unit of their own, so the unit stays Auto and peaks carries
        // the answer.
        return StatedUnit{RRUnit::Auto, true};
    }
    if (const RRUnit u = UnitWord(v); u != RRUnit::Auto) {
        return StatedUnit{u, false};
    }
    return std::nullopt;
}

std::optional<double> ClockSeconds(std::string_view t) {
    // The separator's position is tested before t[4] and t[7] are read, which ensures that those
    // characters exist.
    if (const std::size_t sep = t.find_first_of("T "); sep == 10 && t.size() > 11 && t[4] == '-' && t[7] == '-') {
        t.remove_prefix(11);
    }
    // Time zone suffixes do not change the differences.
    if (!t.empty() && t.back() == 'Z') {
        t.remove_suffix(1);
    }
    // The search starts at index 8, just past "HH:MM:SS", so it finds only a sign that follows the
    // time, as in "08:15:30+02:00".
    if (const std::size_t z = t.find_first_of("+-", 8); z != std::string_view::npos) {
        t = t.substr(0, z);
    }
    if (t.size() < 8 || t[2] != ':' || t[5] != ':') {
        return std::nullopt;
    }
    const auto two = [&](std::size_t at, int& v) {
        if (t[at] < '0' || t[at] > '9' || t[at + 1] < '0' || t[at + 1] > '9') {
            return false;
        }
        v = (t[at] - '0') * 10 + (t[at + 1] - '0');
        return true;
    };
    int h = 0;
    int m = 0;
    int s = 0;
    // Hour 24 and second 60 are let through, so "24:00:00" and a leap second can be read.
    if (!two(0, h) || !two(3, m) || !two(6, s) || h > 24 || m > 59 || s > 60) {
        return std::nullopt;
    }
    double frac = 0;
    if (t.size() > 8) {
        if (t[8] != '.' && t[8] != ',') {
            return std::nullopt;
        }
        // The digits are put behind a "0." of their own because std::from_chars takes only a
        // point, while the text may have a decimal comma.
        std::string f = "0.";
        f.append(t.substr(9));
        const auto r = std::from_chars(f.data(), f.data() + f.size(), frac);
        if (r.ec != std::errc{} || r.ptr != f.data() + f.size()) {
            return std::nullopt;
        }
    }
    // "08:15:30.250" gives 28800 + 900 + 30 + 0.25 = 29730.25. The date has been dropped, so the
    // value falls from 86399 to 0 when a recording passes midnight.
    return h * 3600.0 + m * 60.0 + s + frac;
}

}  // namespace kest
