#include "rr_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "extended.h"

namespace kest {

namespace {

std::string WhatText(const std::string& file, std::size_t line, const std::string& message,
                     const std::string& text) {
    std::string s = file;
    if (line != 0) {
        s += ':';
        s += std::to_string(line);
    }
    s += ": ";
    s += message;
    if (!text.empty()) {
        s += ": '";
        s += text;
        s += '\'';
    }
    return s;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        hi = c == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size() || b(1) < lo || b(1) > hi) {
        return 0;
    }
    for (std::size_t k = 2; k < n; ++k) {
        if (b(k) < 0x80 || b(k) > 0xBF) {
            return 0;
        }
    }
    return n;
}

// The text as valid, printable UTF-8 (other bytes as \xNN), cut to about kMaxQuotedText bytes:
// users' files may be in any code page, and the texts end up in terminals, dialogs and JSON.
std::string SafeText(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (out.size() >= kMaxQuotedText) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? Utf8Length(s, i) : 0; n != 0) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

// A CSV field may be quoted: "812" or "RR (ms)".
std::string_view Unquote(std::string_view f) {
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') {
        return TrimBlanks(f.substr(1, f.size() - 2));
    }
    return f;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == y; });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a field is written as a number, well formed or not ("812", "-5", ".5", "12a", "inf"),
// as opposed to a word: a line of words before the data is a header, a malformed number is an error.
bool LooksNumeric(std::string_view f) {
    std::size_t i = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
        ++i;
    }
    if (i < f.size() && IsDigit(f[i])) {
        return true;
    }
    if (i + 1 < f.size() && (f[i] == '.' || f[i] == ',') && IsDigit(f[i + 1])) {
        return true;
    }
    const std::string_view rest = f.substr(i);
    return EqualsNoCase(rest, "inf") || EqualsNoCase(rest, "infinity") || EqualsNoCase(rest, "nan") ||
           (rest.size() >= 5 && EqualsNoCase(rest.substr(0, 4), "nan(") && rest.back() == ')');
}

// Whether a header field names the RR column: "RR", "rri", "RR (ms)", "RR-interval [ms]", "IBI",
// "RRi [ms]", "rr_ms", "NN intervals" ... Case, bracketed units, blanks, '-', '_' and '.' do not count.
bool IsRRName(std::string_view f) {
    std::string compact;
    int depth = 0;
    for (const char c : f) {
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0 && !IsBlank(c) && c != '-' && c != '_' && c != '.' && c != '"') {
            compact += Lower(c);
        }
        if (compact.size() > 40) {
            return false;
        }
    }
    static constexpr std::string_view kNames[] = {
        "rr",  "rri", "rrs", "rrinterval", "rrintervals", "ibi", "ibis", "interbeatinterval",
        "interbeatintervals", "nn", "nni", "nninterval", "nnintervals"};
    const auto known = [](std::string_view n) {
        return std::find(std::begin(kNames), std::end(kNames), n) != std::end(kNames);
    };
    const std::string_view c = compact;
    return known(c) || (c.size() > 2 && c.ends_with("ms") && known(c.substr(0, c.size() - 2)));
}

constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Most decimals after the point of a value that ScaleToMs recovers exactly.
constexpr std::size_t kMaxSimpleDecimals = 17;
constexpr int kMaxSimpleDigits = 15;

// x is the double nearest to a decimal d with at most 15 significant digits, at most 17 after the
// point and no exponent. Any two such decimals round to different doubles, so any k with
// m = round(x*10^k) < 10^15 and m/10^k == x gives back d = m/10^k exactly (every step is exact
// or one correctly rounded operation), and k = K, the decimals of d, always passes; d*1000 is
// then m/10^(k-3) or m*10^(3-k), correctly rounded. So "1.602" becomes exactly 1602 and
// "0.8125" 812.5, as if the point had been moved in the text. k = 3 (whole ms) is tried first.
double ScaleToMs(double x) {
    if (const double m = std::nearbyint(x * 1e3); m < 1e15 && m / 1e3 == x) {
        return m;
    }
    for (std::size_t k = 0; k <= kMaxSimpleDecimals; ++k) {
        const double m = std::nearbyint(x * kPow10[k]);
        if (m < 1e15 && m / kPow10[k] == x) {
            return k >= 3 ? m / kPow10[k - 3] : m * kPow10[3 - k];
        }
    }
    return std::numeric_limits<double>::quiet_NaN();  // not reached for the values above
}

std::string FormatShortest(double v) {
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), r.ptr);
}

// A value as the text gave it, and whether ScaleToMs can turn it into ms exactly later.
struct ParsedValue {
    double value;
    bool simple;
    bool decimalComma;
};

struct PendingWarning {
    std::size_t line;
    std::size_t index;
};

// Out-of-range values under one reading of the unit: the first kMaxWarnings and the count.
struct WarningList {
    std::vector<PendingWarning> first;
    std::size_t count = 0;
    void Add(std::size_t line, std::size_t index) {
        if (first.size() < kMaxWarnings) {
            first.push_back({line, index});
        }
        ++count;
    }
};

// The exact ms value of a value ScaleToMs cannot recover (exponent or long digit strings).
struct ScaledValue {
    std::size_t index;
    std::size_t line;
    double ms;  // +inf when d*1000 is beyond a double
};

// The line-by-line reader. Fed text in pieces (whole lines), it keeps only the values and a few
// counters, so a record of any length is read in one pass in about 8 bytes per interval.
class Reader {
public:
    Reader(std::string_view source, const ReadOptions& options)
        : source_(source), options_(options) {
        if (options.column && *options.column == 0) {
            Fail(0, "column numbers start at 1", "0");
        }
    }

    // Room for about this many values, so that a long record is not copied as it grows.
    void Reserve(std::size_t values) {
        try {
            series_.intervals.reserve(values);
            series_.lines.reserve(values);
        } catch (const std::bad_alloc&) {
            // An estimate too large for the address space: grow as the values come instead.
        }
    }

    // Reads the complete lines of data[0, size); returns how many bytes it used. The rest, an
    // unfinished last line, is to be given again with what follows; when atEnd it is read too.
    std::size_t Feed(const char* data, std::size_t size, bool atEnd) {
        // Bytes that end a scan: line ends and control characters other than tab.
        static constexpr auto kStop = [] {
            std::array<bool, 256> t{};
            for (int c = 0; c < 0x20; ++c) {
                t[static_cast<std::size_t>(c)] = c != '\t';
            }
            t[0x7F] = true;
            return t;
        }();
        std::size_t p = 0;
        while (p < size) {
            std::size_t q = p;
            // Eight bytes at a time while none is below 0x20 (this includes tab) or 0x7F: each
            // test is exact for "any byte", which is all that is asked here.
            constexpr std::uint64_t kOnes = 0x0101010101010101;
            constexpr std::uint64_t kHighs = 0x8080808080808080;
            while (q + 8 <= size) {
                std::uint64_t x = 0;
                std::memcpy(&x, data + q, 8);
                const std::uint64_t del = x ^ (kOnes * 0x7F);
                if ((((x - kOnes * 0x20) & ~x) | ((del - kOnes) & ~del)) & kHighs) {
                    break;
                }
                q += 8;
            }
            while (q < size && !kStop[static_cast<unsigned char>(data[q])]) {
                ++q;
            }
            if (q - p > kMaxLineLength) {
                Fail(line_ + 1, "line is longer than " + std::to_string(kMaxLineLength) + " bytes");
            }
            if (q == size) {
                if (!atEnd) {
                    return p;
                }
                Line(std::string_view(data + p, q - p));
                return size;
            }
            const char c = data[q];
            if (c == '\n') {
                Line(std::string_view(data + p, q - p));
                p = q + 1;
            } else if (c == '\r') {
                if (q + 1 == size && !atEnd) {
                    return p;  // a CR LF may be split between two pieces
                }
                Line(std::string_view(data + p, q - p));
                p = q + 1;
                if (p < size && data[p] == '\n') {
                    ++p;
                }
            } else {
                static constexpr char kHex[] = "0123456789ABCDEF";
                const auto b = static_cast<unsigned char>(c);
                Fail(line_ + 1, std::string("binary content (byte 0x") + kHex[b >> 4] +
                                    kHex[b & 15] + "), not a text file");
            }
        }
        return p;
    }

    RRSeries Finish() {
        RRSeries& s = series_;
        s.lineCount = line_;
        const std::size_t n = s.intervals.size();
        if (n == 0) {
            if (s.headerLines != 0) {
                Fail(0, "no RR values found: all " + std::to_string(s.headerLines) +
                            " text lines were taken as header lines, the first being",
                     s.headers.front());
            }
            Fail(0, "no RR values found");
        }
        if (n < kMinIntervals) {
            Fail(0, "only " + std::to_string(n) + " RR intervals; at least " +
                        std::to_string(kMinIntervals) + " are needed for one analysis window");
        }
        RRUnit unit = options_.unit;
        s.unitDetected = unit == RRUnit::Auto;
        if (unit == RRUnit::Auto) {
            unit = MedianBelowTen() ? RRUnit::Seconds : RRUnit::Milliseconds;
        }
        s.unit = unit;
        if (unit == RRUnit::Seconds) {
            std::size_t next = 0;  // scaled_ is in index order
            for (std::size_t i = 0; i < n; ++i) {
                if (next < scaled_.size() && scaled_[next].index == i) {
                    if (std::isinf(scaled_[next].ms)) {
                        Fail(scaled_[next].line, "value in seconds is beyond a double's range in ms",
                             FormatShortest(s.intervals[i]));
                    }
                    s.intervals[i] = scaled_[next].ms;
                    ++next;
                } else {
                    s.intervals[i] = ScaleToMs(s.intervals[i]);
                }
            }
        }
        const WarningList& w = unit == RRUnit::Seconds ? secondsWarnings_ : msWarnings_;
        s.warningCount = w.count;
        s.warnings.reserve(w.first.size());
        for (const PendingWarning& p : w.first) {
            s.warnings.push_back({p.line, "value " + FormatShortest(s.intervals[p.index]) +
                                              " ms is outside the usual 250-2500 ms"});
        }
        return std::move(series_);
    }

private:
    [[noreturn]] void Fail(std::size_t line, std::string message, std::string_view text = {}) const {
        throw RRReadError(std::string(source_), line, std::move(message), SafeText(text));
    }

    void Line(std::string_view line) {
        ++line_;
        if (line_ > std::numeric_limits<std::uint32_t>::max()) {
            Fail(line_, "the file has more lines than the reader counts (4294967295)");
        }
        if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);
        }
        line = TrimBlanks(line);
        double plain = 0;
        if (oneColumn_ && ParsePlain(line, plain)) {
            Store(plain, true, false, line);  // the usual line: one plain number
        } else if (line.empty()) {
            ++series_.emptyLines;
        } else if (line.front() == '#') {
            ++series_.commentLines;
        } else if (dataStarted_) {
            DataLine(line);
        } else {
            LineBeforeData(line);
        }
    }

    // --- Fields -------------------------------------------------------------------------------

    // Fields of a data line in the record's layout, trailing empty ones not counted. Blank
    // separation runs together; ',' and ';' separate one field from the next.
    class Fields {
    public:
        Fields(std::string_view line, FieldSeparator sep) : rest_(line), sep_(sep) {}
        // The next field, or false when none is left.
        bool Next(std::string_view& field) {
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
                while (e < rest_.size() && !IsBlank(rest_[e])) {
                    ++e;
                }
                field = rest_.substr(b, e - b);
                rest_.remove_prefix(e);
                return true;
            }
            const char c = sep_ == FieldSeparator::Comma ? ',' : ';';
            // Nothing but blanks and separators left: only trailing empty fields.
            if (rest_.find_first_not_of(c == ',' ? ", \t" : "; \t") == std::string_view::npos) {
                done_ = true;
                return false;
            }
            const std::size_t e = rest_.find(c);
            field = TrimBlanks(rest_.substr(0, e));
            rest_ = e == std::string_view::npos ? std::string_view{} : rest_.substr(e + 1);
            return true;
        }

    private:
        std::string_view rest_;
        FieldSeparator sep_;
        bool done_ = false;
    };

    static std::size_t CountFields(std::string_view line, FieldSeparator sep) {
        Fields f(line, sep);
        std::string_view x;
        std::size_t n = 0;
        while (f.Next(x)) {
            ++n;
        }
        return n;
    }

    // The separator a line before the data shows: ';', else tab (blank-separated, decimal commas
    // allowed), else ',' unless the line is one value with one decimal comma ("812,5") and no
    // comma-separated header came before, else blanks.
    FieldSeparator SeparatorOf(std::string_view line) const {
        if (line.find(';') != std::string_view::npos) {
            return FieldSeparator::Semicolon;
        }
        if (line.find('\t') != std::string_view::npos) {
            return FieldSeparator::Blank;
        }
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            return FieldSeparator::Blank;
        }
        const bool oneDecimalComma = line.find(',', comma + 1) == std::string_view::npos &&
                                     line.find_first_of(". \"") == std::string_view::npos &&
                                     LooksNumeric(line) && comma + 1 < line.size() &&
                                     IsDigit(line[comma + 1]);
        return oneDecimalComma && !commaHeader_ ? FieldSeparator::Blank : FieldSeparator::Comma;
    }

    // --- Header lines and the first data line -------------------------------------------------

    // Splits a line before the data into fields_. In a blank-separated header a bracketed unit
    // belongs to the name before it ("Time (s)  RR (ms)"); a header with tabs is split at tabs.
    void SplitHeaderFields(std::string_view line, FieldSeparator sep) {
        fields_.clear();
        if (sep == FieldSeparator::Blank && line.find('\t') != std::string_view::npos) {
            std::size_t b = 0;
            while (b < line.size()) {
                const std::size_t e = std::min(line.find('\t', b), line.size());
                const std::string_view f = TrimBlanks(line.substr(b, e - b));
                if (!f.empty()) {
                    fields_.push_back(f);
                }
                b = e + 1;
            }
            return;
        }
        Fields f(line, sep);
        std::string_view x;
        while (f.Next(x)) {
            if (sep == FieldSeparator::Blank && !fields_.empty() && (x.front() == '(' || x.front() == '[')) {
                const std::string_view& prev = fields_.back();
                fields_.back() = std::string_view(prev.data(),
                                                  static_cast<std::size_t>(x.data() + x.size() - prev.data()));
            } else {
                fields_.push_back(x);
            }
        }
    }

    void LineBeforeData(std::string_view line) {
        const FieldSeparator sep = SeparatorOf(line);
        SplitHeaderFields(line, sep);
        if (fields_.empty()) {
            ++series_.emptyLines;  // only separators
            return;
        }
        const bool words = std::any_of(fields_.begin(), fields_.end(), [](std::string_view f) {
            f = Unquote(f);
            return !f.empty() && !LooksNumeric(f);
        });
        if (words) {
            HeaderLine(line, sep);
        } else {
            FirstDataLine(line, sep);
        }
    }

    void HeaderLine(std::string_view line, FieldSeparator sep) {
        RRSeries& s = series_;
        ++s.headerLines;
        if (s.headers.size() < kMaxHeaderTexts) {
            s.headers.push_back(SafeText(line));
        }
        lastHeader_.assign(fields_.size(), std::string{});
        std::size_t named = 0;
        std::size_t index = 0;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const std::string_view f = Unquote(fields_[i]);
            lastHeader_[i] = SafeText(f);
            if (IsRRName(f)) {
                if (named++ == 0) {
                    index = i;
                }
            }
        }
        if (fields_.size() >= 2) {
            commaHeader_ = sep == FieldSeparator::Comma;
        }
        if (named != 0) {
            naming_ = {true, line_, index, named > 1, lastHeader_};
        }
    }

    void FirstDataLine(std::string_view line, FieldSeparator sep) {
        RRSeries& s = series_;
        separator_ = sep;
        s.separator = sep;
        const std::size_t count = CountFields(line, sep);
        if (options_.column) {
            column_ = *options_.column;
            if (lastHeader_.size() == count && column_ <= count) {
                s.columnName = lastHeader_[column_ - 1];
            }
        } else if (naming_.present) {
            if (naming_.ambiguous) {
                Fail(naming_.line, "several columns are named like RR: choose one with --column N",
                     JoinNames(naming_.names));
            }
            const std::size_t h = naming_.names.size();
            if (h == count) {
                column_ = naming_.index + 1;
            } else if (naming_.index + 1 == h) {
                column_ = count;  // the last column is named RR
            } else if (naming_.index == 0) {
                column_ = 1;
            } else {
                Fail(line_, "the header on line " + std::to_string(naming_.line) + " names " +
                                std::to_string(h) + " columns but this line has " +
                                std::to_string(count) + ": choose the RR column with --column N",
                     line);
            }
            s.columnName = naming_.names[naming_.index];
        } else if (count == 1) {
            column_ = 1;
            if (lastHeader_.size() == 1) {
                s.columnName = lastHeader_[0];
            }
        } else {
            Fail(line_, "the line has " + std::to_string(count) +
                            " columns and none is named like RR: choose one with --column N",
                 line);
        }
        s.column = column_;
        oneColumn_ = count == 1 && column_ == 1 && !options_.column && !naming_.present;
        s.firstDataLine = line_;
        dataStarted_ = true;
        DataLine(line);
    }

    static std::string JoinNames(const std::vector<std::string>& names) {
        std::string s;
        for (const std::string& n : names) {
            if (!s.empty()) {
                s += " | ";
            }
            s += n;
        }
        return s;
    }

    // --- Data lines (the hot path) ------------------------------------------------------------

    void DataLine(std::string_view line) {
        if (!oneColumn_) {
            ColumnLine(line);
            return;
        }
        // Every line holds one value; Line has read the plain ones, these are the others.
        std::string_view field;
        Fields fields(line, separator_);
        if (!fields.Next(field)) {
            ++series_.emptyLines;  // only separators
            return;
        }
        std::string_view more;
        const bool several = fields.Next(more);
        const bool decimalCommaAllowed =
            separator_ == FieldSeparator::Semicolon ||
            (separator_ == FieldSeparator::Blank && (!several || line.find('\t') != std::string_view::npos));
        // The value first, so that a line of words reads as "not a number".
        Value(field, decimalCommaAllowed);
        if (several) {
            Fail(line_, "the line has " + std::to_string(CountFields(line, separator_)) +
                            " columns, the lines before one: choose the RR column with --column N",
                 line);
        }
    }

    // A data line whose column is chosen or named: only that field is looked at.
    void ColumnLine(std::string_view line) {
        std::string_view field;
        if (!PickField(line, field)) {
            ++series_.emptyLines;  // only separators
            return;
        }
        if (double plain = 0; ParsePlain(field, plain)) {
            Store(plain, true, false, field);
            return;
        }
        const bool decimalCommaAllowed =
            separator_ == FieldSeparator::Semicolon ||
            (separator_ == FieldSeparator::Blank &&
             (line.find('\t') != std::string_view::npos || CountFields(line, separator_) == 1));
        Value(field, decimalCommaAllowed);
    }

    [[noreturn]] void FailNoColumn(std::size_t count, std::string_view line) const {
        Fail(line_, "the line has " + std::to_string(count) + (count == 1 ? " column" : " columns") +
                        ", so it has no column " + std::to_string(column_),
             line);
    }

    // Finds field column_ of a trimmed, non-empty line without splitting the rest; false when
    // the line holds only separators.
    bool PickField(std::string_view line, std::string_view& field) const {
        const char* p = line.data();
        const char* const e = p + line.size();
        if (separator_ == FieldSeparator::Blank) {
            for (std::size_t k = 1;; ++k) {
                const char* const b = p;
                while (p < e && !IsBlank(*p)) {
                    ++p;
                }
                if (k == column_) {
                    field = std::string_view(b, static_cast<std::size_t>(p - b));
                    return true;
                }
                while (p < e && IsBlank(*p)) {
                    ++p;
                }
                if (p == e) {
                    FailNoColumn(k, line);
                }
            }
        }
        const char sep = separator_ == FieldSeparator::Comma ? ',' : ';';
        const auto next = [&](const char* from) {
            const void* f = std::memchr(from, sep, static_cast<std::size_t>(e - from));
            return f != nullptr ? static_cast<const char*>(f) : e;
        };
        const char* b = p;
        for (std::size_t k = 1; k < column_; ++k) {
            p = next(p);
            if (p == e) {
                const std::size_t count = CountFields(line, separator_);
                if (count == 0) {
                    return false;
                }
                FailNoColumn(count, line);
            }
            b = ++p;
        }
        p = next(p);
        field = TrimBlanks(std::string_view(b, static_cast<std::size_t>(p - b)));
        if (field.empty()) {
            // An empty field is an error unless it is one of the trailing ones, which do not count.
            const std::size_t count = CountFields(line, separator_);
            if (count == 0) {
                return false;
            }
            if (count < column_) {
                FailNoColumn(count, line);
            }
        }
        return true;
    }

    void Value(std::string_view field, bool decimalCommaAllowed) {
        const ParsedValue v = Parse(Unquote(field), decimalCommaAllowed);
        Store(v.value, v.simple, v.decimalComma, field);
    }

    // Adds a value read from `field` on the current line.
    void Store(double value, bool simple, bool decimalComma, std::string_view field) {
        RRSeries& s = series_;
        const std::size_t index = s.intervals.size();
        s.intervals.push_back(value);
        s.lines.push_back(static_cast<std::uint32_t>(line_));
        s.lastDataLine = line_;
        s.decimalComma = s.decimalComma || decimalComma;
        const ParsedValue v{value, simple, decimalComma};

        // The median rule needs only how many values lie below 10 and the two values around 10.
        if (v.value < 10) {
            ++belowTen_;
            maxBelowTen_ = std::max(maxBelowTen_, v.value);
        } else {
            minFromTen_ = std::min(minFromTen_, v.value);
        }

        // Warnings under both readings of the unit; Finish keeps the one that applies.
        if (options_.unit != RRUnit::Seconds && (v.value < kUsualMinRR || v.value > kUsualMaxRR)) {
            msWarnings_.Add(line_, index);
        }
        if (options_.unit != RRUnit::Milliseconds) {
            double ms = 0;
            bool outside = false;
            if (v.simple) {
                // Exact: x compares with 0.25 and 2.5 as the decimal it came from does.
                outside = v.value < kUsualMinRR / 1000 || v.value > kUsualMaxRR / 1000;
            } else {
                ms = ScaleText(field);
                scaled_.push_back({index, line_, ms});
                outside = ms < kUsualMinRR || ms > kUsualMaxRR;
            }
            if (outside) {
                secondsWarnings_.Add(line_, index);
            }
        }
    }

    // Copies a field into buf_ with '.' for a decimal comma and without a leading '+'.
    std::string_view Normalised(std::string_view f, bool& comma) {
        comma = false;
        if (f.size() >= 2 && f[0] == '+' && f[1] != '-' && f[1] != '+') {
            f.remove_prefix(1);
        }
        const std::size_t c = f.find(',');
        if (c == std::string_view::npos) {
            return f;
        }
        comma = true;
        buf_.assign(f);
        buf_[c] = '.';
        return buf_;
    }

    // Reads t when it is a plain positive decimal: digits and at most one point, at most 15
    // significant digits and 17 after the point; false for anything else (the general path then
    // reads it or names the fault). m / 10^k with both exact is one correctly rounded division,
    // the same double std::from_chars gives, at a fraction of the cost.
    static bool ParsePlain(std::string_view t, double& value) {
        std::uint64_t m = 0;
        int significant = 0;
        std::size_t decimals = 0;
        bool point = false;
        for (const char c : t) {
            const auto d = static_cast<unsigned>(c - '0');
            if (d < 10) {
                if (m != 0 || d != 0) {
                    if (++significant > kMaxSimpleDigits) {
                        return false;
                    }
                }
                m = m * 10 + d;
                decimals += point ? 1 : 0;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                return false;
            }
        }
        if (m == 0 || decimals > kMaxSimpleDecimals) {
            return false;  // also the empty text and zero, which the general path reports
        }
        value = static_cast<double>(m) / kPow10[decimals];
        return true;
    }

    ParsedValue Parse(std::string_view f, bool decimalCommaAllowed) {
        if (double plain = 0; ParsePlain(f, plain)) {
            return {plain, true, false};
        }
        bool comma = false;
        const std::string_view t = Normalised(f, comma);
        if (f.empty()) {
            Fail(line_, "empty field where an RR value was expected");
        }
        if (comma && !decimalCommaAllowed) {
            Fail(line_, "not a number (a decimal comma is read only where fields are separated by "
                        "';' or tabs, or where a line holds one value)",
                 f);
        }
        double v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range && r.ptr == t.data() + t.size()) {
            Fail(line_, "value is beyond a double's range", f);
        }
        if (r.ec != std::errc{} || r.ptr != t.data() + t.size()) {
            Fail(line_, "not a number", f);
        }
        if (!std::isfinite(v)) {
            Fail(line_, "value is not a finite number", f);
        }
        if (v == 0) {
            Fail(line_, "an RR interval cannot be zero", f);
        }
        if (v < 0) {
            Fail(line_, "an RR interval cannot be negative", f);
        }
        return {v, IsSimple(t), comma};
    }

    // Whether ScaleToMs recovers the decimal of t exactly: no exponent, at most 15 significant
    // digits and 17 after the point. Short texts (15 characters or fewer) need only the first test.
    static bool IsSimple(std::string_view t) {
        if (t.find_first_of("eE") != std::string_view::npos) {
            return false;
        }
        if (t.size() <= static_cast<std::size_t>(kMaxSimpleDigits)) {
            return true;
        }
        int significant = 0;
        std::size_t decimals = 0;
        bool afterPoint = false;
        for (const char c : t) {
            if (c == '.') {
                afterPoint = true;
            } else if (IsDigit(c)) {
                if (significant != 0 || c != '0') {
                    ++significant;
                }
                if (afterPoint) {
                    ++decimals;
                }
            }
        }
        return significant <= kMaxSimpleDigits && decimals <= kMaxSimpleDecimals;
    }

    // The ms value of a field in seconds, from its text with the decimal point moved three
    // places (through the exponent), so that the only rounding is the final one. +inf when beyond.
    double ScaleText(std::string_view field) {
        bool comma = false;
        std::string t(Normalised(Unquote(field), comma));
        long long exponent = 0;
        const std::size_t e = t.find_first_of("eE");
        if (e != std::string::npos) {
            std::string_view x(t);
            x.remove_prefix(e + 1);
            bool negative = false;
            if (!x.empty() && (x.front() == '+' || x.front() == '-')) {
                negative = x.front() == '-';
                x.remove_prefix(1);
            }
            for (const char c : x) {  // the double parsed, so these are digits; saturate
                exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
            }
            exponent = negative ? -exponent : exponent;
            t.resize(e);
        }
        t += 'e';
        t += std::to_string(exponent + 3);
        double ms = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), ms, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            return std::numeric_limits<double>::infinity();
        }
        return ms;
    }

    bool MedianBelowTen() const {
        const std::size_t n = series_.intervals.size();
        const std::size_t h = n / 2;
        if (n % 2 == 1) {
            return belowTen_ > h;  // the middle value is below 10
        }
        if (belowTen_ != h) {
            return belowTen_ > h;
        }
        // The middle pair straddles 10: their mean, as the median takes it.
        return static_cast<double>((static_cast<Extended>(maxBelowTen_) + minFromTen_) / 2) < 10;
    }

    struct NamingHeader {
        bool present = false;
        std::size_t line = 0;
        std::size_t index = 0;
        bool ambiguous = false;
        std::vector<std::string> names;
    };

    std::string_view source_;
    ReadOptions options_;
    RRSeries series_;
    std::size_t line_ = 0;
    bool dataStarted_ = false;
    FieldSeparator separator_ = FieldSeparator::Blank;
    std::size_t column_ = 1;
    bool oneColumn_ = false;  // no column chosen or named: every line holds exactly one value
    bool commaHeader_ = false;
    NamingHeader naming_;
    std::vector<std::string> lastHeader_;
    std::vector<std::string_view> fields_;
    std::string buf_;
    std::size_t belowTen_ = 0;
    double maxBelowTen_ = 0;
    double minFromTen_ = std::numeric_limits<double>::infinity();
    WarningList msWarnings_;
    WarningList secondsWarnings_;
    std::vector<ScaledValue> scaled_;
};

// The number of lines of a text of totalSize bytes, judged from a sample of its start, with a
// little to spare: the values' vector is reserved once instead of being copied as it doubles.
// Beyond the reserved room untouched pages cost no memory; a wrong guess only costs copies.
std::size_t EstimateLines(std::string_view sample, std::size_t totalSize) {
    const auto lines = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n'));
    if (lines == 0 || sample.empty()) {
        return 0;
    }
    const double perByte = static_cast<double>(lines) / static_cast<double>(sample.size());
    return static_cast<std::size_t>(perByte * 1.05 * static_cast<double>(totalSize)) + 64;
}

constexpr std::size_t kSampleBytes = std::size_t{1} << 16;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ > 2) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

RRReadError::RRReadError(std::string file, std::size_t line, std::string message, std::string text)
    : std::runtime_error(WhatText(file, line, message, text)),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)),
      text_(std::move(text)) {}

RRSeries ReadRRText(std::string_view text, std::string_view source, const ReadOptions& options) {
    Reader reader(source, options);
    reader.Reserve(EstimateLines(text.substr(0, kSampleBytes), text.size()));
    reader.Feed(text.data(), text.size(), true);
    return reader.Finish();
}

RRSeries ReadRRFile(const std::string& path, const ReadOptions& options) {
    const bool stdinInput = path == "-";
    const std::string source = stdinInput ? std::string(kStdinName) : path;
    const auto fail = [&](const std::string& what, int error) {
        throw RRReadError(source, 0, what + ": " + std::strerror(error));
    };
    const FileDescriptor fd(stdinInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail("cannot open the file", errno);
    }
    struct stat st {};
    const bool statOk = ::fstat(fd.get(), &st) == 0;
    if (statOk && S_ISDIR(st.st_mode)) {
        throw RRReadError(source, 0, "is a folder, not a file");
    }
    const bool regular = statOk && S_ISREG(st.st_mode);

    // Reads of 256 KiB, whole lines to the reader, an unfinished line carried to the buffer's
    // start. The buffer stays small and in cache; it grows only for a line longer than a read.
    constexpr std::size_t kChunk = std::size_t{1} << 18;
    std::vector<char> buffer(2 * kChunk);
    Reader reader(source, options);
    std::size_t have = 0;
    bool first = true;
    for (;;) {
        if (buffer.size() - have < kChunk) {
            buffer.resize(std::min(2 * buffer.size(), kMaxLineLength + kChunk));
        }
        const ssize_t got = ::read(fd.get(), buffer.data() + have, buffer.size() - have);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EISDIR) {
                throw RRReadError(source, 0, "is a folder, not a file");
            }
            fail("cannot read the file", errno);
        }
        const bool atEnd = got == 0;
        have += static_cast<std::size_t>(got);
        if (first && regular) {
            reader.Reserve(EstimateLines(std::string_view(buffer.data(), have),
                                         static_cast<std::size_t>(st.st_size)));
        }
        first = false;
        const std::size_t used = reader.Feed(buffer.data(), have, atEnd);
        if (atEnd) {
            break;
        }
        std::memmove(buffer.data(), buffer.data() + used, have - used);
        have -= used;
    }
    return reader.Finish();
}

}  // namespace kest
