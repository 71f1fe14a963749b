#include "core/record/time_point.h"

#include <charconv>
#include <cmath>
#include <set>

namespace kest {
namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Digits with at most one '.' and digits after it; no sign, no exponent, no blanks.
std::optional<double> Field(std::string_view s, bool fractionAllowed) {
    if (s.empty() || s.front() == '.' || s.back() == '.') {
        return std::nullopt;
    }
    std::size_t dots = 0;
    for (char c : s) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (dots > 1 || (dots == 1 && !fractionAllowed)) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<TimePoint> ParseTimePoint(std::string_view text) {
    text = Trim(text);
    TimePoint point;
    if (!text.empty() && text.front() == '+') {
        point.plus = true;
        text.remove_prefix(1);
    }
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    if (parts.size() > 3) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::optional<double> v = Field(parts[i], last);
        // Minutes and seconds after the first field stay below 60, as a clock writes them.
        if (!v || (i > 0 && *v >= 60)) {
            return std::nullopt;
        }
        point.fields.push_back(*v);
    }
    return point;
}

ResolvedTime ResolveTimePoint(const TimePoint& point, std::optional<double> startOfDay) {
    ResolvedTime r;
    const std::vector<double>& f = point.fields;
    const bool clock = f.size() > 1 && !point.plus && startOfDay.has_value();
    if (!clock) {
        // s, mm:ss or h:mm:ss from the first beat.
        double seconds = 0;
        for (double v : f) {
            seconds = seconds * 60 + v;
        }
        r.seconds = seconds;
        return r;
    }
    r.clock = true;
    if (f[0] >= 24) {
        r.problem = TimePointProblem::ClockOutOfRange;
        return r;
    }
    const double ofDay = f[0] * 3600 + f[1] * 60 + (f.size() > 2 ? f[2] : 0);
    double seconds = ofDay - *startOfDay;
    if (seconds < 0) {
        seconds += kSecondsPerDay;
        r.nextDay = true;
    }
    r.seconds = seconds;
    return r;
}

SegmentSpecs ParseSegmentSpecs(std::string_view text) {
    SegmentSpecs out;
    std::set<std::string> names;
    std::size_t item = 0;
    for (std::size_t start = 0; start <= text.size(); ++item) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view written = Trim(text.substr(start, end - start));
        start = end + 1;
        if (written.empty() && end == text.size()) {
            break;
        }
        const auto fail = [&](SegmentSpecProblem::Kind kind) {
            out.segments.clear();
            out.problem = SegmentSpecProblem{item, std::string(written), kind};
            return out;
        };
        const std::size_t eq = written.find('=');
        if (eq == std::string_view::npos) {
            return fail(SegmentSpecProblem::Kind::NoRange);
        }
        const std::string name(Trim(written.substr(0, eq)));
        if (name.empty()) {
            return fail(SegmentSpecProblem::Kind::NoName);
        }
        const std::string_view range = written.substr(eq + 1);
        const std::size_t dash = range.find('-');
        if (dash == std::string_view::npos) {
            return fail(SegmentSpecProblem::Kind::NoRange);
        }
        const std::optional<TimePoint> from = ParseTimePoint(range.substr(0, dash));
        const std::optional<TimePoint> to = ParseTimePoint(range.substr(dash + 1));
        if (!from || !to) {
            return fail(SegmentSpecProblem::Kind::BadTime);
        }
        if (!names.insert(name).second) {
            return fail(SegmentSpecProblem::Kind::DuplicateName);
        }
        out.segments.push_back({name, *from, *to});
        if (end == text.size()) {
            break;
        }
    }
    if (out.segments.empty() && !out.problem) {
        out.problem = SegmentSpecProblem{0, std::string(Trim(text)), SegmentSpecProblem::Kind::NoRange};
    }
    return out;
}

}  // namespace kest
