/*
 * Turns the text of a recording's start into a date and a second of the day, and back into text.
 * The parser walks one cursor through the trimmed text: date, separator, time, with the small
 * helpers moving the cursor past what they accept. Whatever does not fit, or is left over at the
 * end, gives an empty result instead of a partly filled one.
 */
#include "core/reading/start_time.h"

#include <cmath>
#include <cstdio>

#include "core/base/text_safety.h"
#include "core/reading/decimal_value.h"

namespace kest {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1 to `most` digits at `at`; false when there is none.
bool Digits(std::string_view s, std::size_t& at, std::size_t most, int& value) {
    // Stopping at `most` leaves a surplus digit for the next step to reject, and keeps `value` far
    // from overflow.
    const std::size_t from = at;
    value = 0;
    while (at < s.size() && at - from < most && IsDigit(s[at])) {
        value = value * 10 + (s[at] - '0');
        ++at;
    }
    return at > from;
}

// On a mismatch the cursor stays put, so callers can try one separator after another.
bool Expect(std::string_view s, std::size_t& at, char c) {
    if (at < s.size() && s[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// `month` must be 1 to 12, as it indexes the table; the caller tests that first in the same
// condition.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<RecordStart> ReadStartTime(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    std::size_t at = 0;
    RecordStart r;
    int a = 0;
    if (!Digits(s, at, 4, a)) {
        return std::nullopt;
    }
    // Exactly four digits must precede the dash; one or two before a dot mean the day comes first.
    if (at == 4 && Expect(s, at, '-')) {  // YYYY-MM-DD
        r.year = a;
        if (!Digits(s, at, 2, r.month) || !Expect(s, at, '-') || !Digits(s, at, 2, r.day)) {
            return std::nullopt;
        }
    } else if (at <= 2 && Expect(s, at, '.')) {  // DD.MM.YYYY
        r.day = a;
        // The lower bound refuses short years: "05.03.24" would otherwise be the year 24.
        if (!Digits(s, at, 2, r.month) || !Expect(s, at, '.') || !Digits(s, at, 4, r.year) || r.year < 1000) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > DaysIn(r.year, r.month)) {
        return std::nullopt;
    }
    if (!Expect(s, at, 'T') && !Expect(s, at, ' ')) {
        return std::nullopt;
    }
    while (at < s.size() && s[at] == ' ') {
        ++at;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!Digits(s, at, 2, hour) || !(Expect(s, at, ':') || Expect(s, at, '.')) || !Digits(s, at, 2, minute)) {
        return std::nullopt;
    }
    // A dot here separates seconds, so "10:30.5" is 10:30:05; a fraction can only follow the
    // seconds, as in "10:30:15.25".
    if (Expect(s, at, ':') || Expect(s, at, '.')) {
        if (!Digits(s, at, 2, second)) {
            return std::nullopt;
        }
    }
    double fraction = 0;
    if (at < s.size() && s[at] == '.') {
        const std::size_t from = ++at;
        double scale = 0.1;
        while (at < s.size() && IsDigit(s[at])) {
            fraction += (s[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == from) {
            return std::nullopt;
        }
    }
    if (at != s.size() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    r.secondOfDay = hour * 3600.0 + minute * 60.0 + second + fraction;
    return r;
}

// Only letters count, in lower case, so "Start_Time" and "start time" both compare as "starttime".
bool IsStartKey(std::string_view key) {
    std::string k;
    for (const char c : key) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            k += static_cast<char>(c | 0x20);
        }
    }
    return k == "starttime" || k == "startdatetime" || k == "recordingstart" || k == "recordstart" ||
           k == "start";
}

std::string StartTimeText(const RecordStart& start) {
    const auto whole = static_cast<int>(std::floor(start.secondOfDay));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", start.year, start.month, start.day, whole / 3600,
                  whole / 60 % 60, whole % 60);
    std::string s = buf;
    // 37815.25 prints as 10:30:15, then the fraction without its leading zero: "10:30:15.25".
    if (const double f = start.secondOfDay - whole; f > 0) {
        const std::string digits = FormatShortest(std::round(f * 1000) / 1000);  // "0.25"
        s += digits.substr(1);
    }
    return s;
}

}  // namespace kest
