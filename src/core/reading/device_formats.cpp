/*
 * Recognises single lines that mark a heart-monitor export: the section heads and Interval key of
 * an HRM file, and the opening lines of a wristband export. Each function works on one line, keeps
 * no state and returns nullopt for a line of another kind. A number counts only when it fills the
 * whole trimmed text, since from_chars by itself stops quietly at trailing characters.
 */
#include "core/reading/device_formats.h"

#include <charconv>
#include <string>

#include "core/base/text_safety.h"

namespace kest {

std::optional<HrmSection> HrmSectionOf(std::string_view line) {
    line = TrimBlanks(line);
    // The length test comes first so that front() and back() are valid, and it turns away "[]".
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') {
        return std::nullopt;
    }
    const std::string_view name = line.substr(1, line.size() - 2);
    if (EqualsNoCase(name, "params")) {
        return HrmSection::Params;
    }
    if (EqualsNoCase(name, "hrdata")) {
        return HrmSection::HRData;
    }
    return HrmSection::Other;
}

std::optional<long> HrmIntervalValue(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || !EqualsNoCase(TrimBlanks(line.substr(0, eq)), "interval")) {
        return std::nullopt;
    }
    const std::string_view v = TrimBlanks(line.substr(eq + 1));
    long n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    // An empty value, a leading '+' or a number too large for long also gives -1, which keeps "bad
    // value" apart from "not this key".
    if (r.ec != std::errc{} || r.ptr != v.data() + v.size()) {
        return -1;  // the key with a value that is no whole number
    }
    return n;
}

std::optional<double> LoneNumber(std::string_view line) {
    line = TrimBlanks(line);
    double v = 0;
    const auto r = std::from_chars(line.data(), line.data() + line.size(), v);
    if (line.empty() || r.ec != std::errc{} || r.ptr != line.data() + line.size()) {
        return std::nullopt;
    }
    return v;
}

// Unix seconds from 1973 to 2286: ten digits before the point.
std::optional<WristbandStart> WristbandFirstLine(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t comma = line.find(',');
    // Without a comma, substr(0, npos) takes the whole line.
    const std::string_view head = TrimBlanks(line.substr(0, comma));
    const std::optional<double> t = LoneNumber(head);
    // The range comparisons are all false for "nan", and "1.5e9" lies within the range; the
    // character test turns both away.
    if (!t || *t < 1e8 || *t >= 1e10 || head.find_first_not_of("0123456789.") != std::string_view::npos) {
        return std::nullopt;
    }
    if (comma == std::string_view::npos) {
        return WristbandStart{*t, false};
    }
    if (EqualsNoCase(TrimBlanks(line.substr(comma + 1)), "ibi")) {
        return WristbandStart{*t, true};
    }
    return std::nullopt;
}

}  // namespace kest
