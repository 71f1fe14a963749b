/*
 * Reads one ECG lead from delimited text into a record with a single channel. The first line that
 * is neither blank nor a # comment fixes the separator, the decimal sign and, through its names or
 * field count, the sample and time columns; the lines after it are read by that layout. The sample
 * rate comes from the options or else from the time column, whose steps must then be even.
 * Problems are thrown as SignalReadError, so a record is returned only when the whole text was
 * read.
 */
#include "core/signal/ecg_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/base/text_safety.h"
#include "core/signal/signal_channel.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// Quotes are stripped like blanks, so a quoted number or column name reads as its bare content.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '"')) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Fail(SignalErrorKind kind, const std::string& file, std::size_t line, std::size_t field = 0,
                       std::string_view text = {}) {
    SignalProblem p;
    p.kind = kind;
    p.file = file;
    p.line = line;
    p.field = field;
    p.text = SafeText(text.substr(0, 80));
    throw SignalReadError(std::move(p));
}

// The fields are views into line and must not outlive it. Blank-separated text is split at runs of
// white space and yields no empty fields; any other separator counts each time, so "1;;3" gives
// three fields and later columns keep their numbers.
std::vector<std::string_view> Split(std::string_view line, char sep) {
    std::vector<std::string_view> fields;
    if (sep == ' ') {
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
            if (at == line.size()) break;
            std::size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
            fields.push_back(line.substr(at, end - at));
            at = end;
        }
        return fields;
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = line.find(sep, at);
        fields.push_back(Trim(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return fields;
}

// A plain decimal number (a decimal comma where `comma`); nullopt otherwise.
std::optional<double> Number(std::string_view field, bool comma) {
    // Declared outside the if because field may view it until the return.
    std::string buffer;
    if (comma && field.find(',') != std::string_view::npos) {
        buffer.assign(field);
        std::replace(buffer.begin(), buffer.end(), ',', '.');
        field = buffer;
    }
    // from_chars does not accept a leading plus sign.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
    // The whole field must be consumed, so "12mV" is no number. from_chars also reads "inf" and
    // "nan", which isfinite turns away.
    if (r.ec != std::errc{} || r.ptr != field.data() + field.size() || field.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The semicolon is tested before the comma because a semicolon file may hold decimal commas:
// "0,004;1,25" is two fields, not four.
char SeparatorOf(std::string_view line) {
    if (line.find('\t') != std::string_view::npos) return '\t';
    if (line.find(';') != std::string_view::npos) return ';';
    if (line.find(',') != std::string_view::npos) return ',';
    return ' ';
}

}  // namespace

// Returns the factor that brings the column's times to seconds, or 0 when the name is not one of a
// time column.
double TimeColumnScale(std::string_view name) {
    const std::string n = Lower(Trim(name));
    if (n == "time" || n == "t" || n == "time_s" || n == "time (s)" || n == "seconds" || n == "sec" || n == "s") return 1.0;
    if (n == "time_ms" || n == "time (ms)" || n == "ms") return 0.001;
    return 0;
}

SignalRecord ParseEcgText(std::string_view text, const std::string& file, const EcgTextOptions& options) {
    std::vector<std::string> names;
    char sep = 0;
    bool comma = false;
    std::size_t column = options.column;  // 1-based once chosen
    std::size_t timeColumn = 0;
    double timeScale = 0;
    std::vector<float> samples;
    std::vector<double> times;
    std::vector<std::size_t> timeLines;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    // Settles column and timeColumn, both 1-based with 0 for none, from the first content line.
    // The first time name wins. For the samples a requested name or number comes first, then a
    // lone column, then the first ECG-like label, and last the other column beside a time column.
    const auto choose = [&](std::size_t line, std::size_t fields) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const double scale = TimeColumnScale(names[i]);
            if (scale > 0 && timeColumn == 0) {
                timeColumn = i + 1;
                timeScale = scale;
            }
        }
        if (!options.columnName.empty()) {
            const std::string want = Lower(options.columnName);
            for (std::size_t i = 0; i < names.size() && column == 0; ++i) {
                if (Lower(Trim(names[i])) == want) column = i + 1;
            }
        } else if (column == 0) {
            if (fields == 1) column = 1;
            for (std::size_t i = 0; i < names.size() && column == 0; ++i) {
                if (LooksLikeEcgLabel(names[i])) column = i + 1;
            }
            if (column == 0 && timeColumn != 0 && fields == 2) column = timeColumn == 1 ? 2 : 1;
        }
        // Also reached by a file of several columns without a header when no column number was
        // given, since there are no names to choose by.
        if (column == 0 || column > fields) {
            SignalProblem p;
            p.kind = SignalErrorKind::EcgTextColumn;
            p.file = file;
            p.line = line;
            p.text = !options.columnName.empty() ? SafeText(options.columnName)
                     : options.column != 0       ? std::to_string(options.column)
                                                 : std::string("of the ECG");
            for (const std::string& n : names) p.name += (p.name.empty() ? "'" : ", '") + n + "'";
            p.count = fields;
            throw SignalReadError(std::move(p));
        }
        // A column read as samples cannot supply the times as well; the rate must then come from
        // the options.
        if (column == timeColumn) timeColumn = 0;
    };
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // sep stays 0 until the first content line has been seen, so this block runs once.
        if (sep == 0) {
            sep = SeparatorOf(line);
            comma = sep == ';';
            const std::vector<std::string_view> fields = Split(line, sep);
            const bool allNumbers = std::all_of(fields.begin(), fields.end(), [&](std::string_view f) { return Number(f, comma).has_value(); });
            // One field that is not a number makes the line a header.
            if (!allNumbers) {
                // Names kept as valid UTF-8 (other bytes made visible): they become the label.
                for (const std::string_view f : fields) names.push_back(SafeText(Trim(f)));
                choose(lineNumber, fields.size());
                continue;
            }
            // Without a header this line is data already and goes on to be read below as the first
            // sample.
            choose(lineNumber, fields.size());
        }
        const std::vector<std::string_view> fields = Split(line, sep);
        // Extra fields are allowed, missing ones are not. The problem names the first missing
        // field: a line of two fields reports field 3.
        if (fields.size() < column || (timeColumn != 0 && fields.size() < timeColumn)) {
            Fail(SignalErrorKind::EcgTextBad, file, lineNumber, fields.size() + 1, line);
        }
        const std::optional<double> v = Number(fields[column - 1], comma);
        if (!v) Fail(SignalErrorKind::EcgTextBad, file, lineNumber, column, fields[column - 1]);
        samples.push_back(static_cast<float>(*v));
        if (timeColumn != 0) {
            const std::optional<double> t = Number(fields[timeColumn - 1], comma);
            if (!t) Fail(SignalErrorKind::EcgTextBad, file, lineNumber, timeColumn, fields[timeColumn - 1]);
            times.push_back(*t * timeScale);
            timeLines.push_back(lineNumber);
        }
    }
    if (samples.empty()) Fail(SignalErrorKind::EcgTextNoSamples, file, lineNumber);
    double rate = 0;
    // A given rate overrides the time column, and the evenness of the times is then not checked.
    if (options.sampleRate) {
        rate = *options.sampleRate;
    } else if (timeColumn != 0 && times.size() >= 2 && times.back() > times.front()) {
        // n times span n - 1 steps: 1001 rows from 0 to 4 s give 1000 / 4 = 250 Hz.
        rate = static_cast<double>(times.size() - 1) / (times.back() - times.front());
        // Times in decimal state the rate no closer than this: a whole number of Hz that near is it.
        if (std::abs(rate - std::round(rate)) < 1e-6 * rate) rate = std::round(rate);
        // Each time may lie up to half a sample from its place on the even grid, 2 ms at 250 Hz.
        // Measuring from the first time keeps small step errors from adding up unseen.
        const double half = 0.5 / rate;
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (std::abs(times[i] - (times.front() + static_cast<double>(i) / rate)) > half) {
                Fail(SignalErrorKind::EcgTextBad, file, timeLines[i], timeColumn,
                     "uneven time steps: the samples must be evenly spaced; give --sample-rate for the rate");
            }
        }
    } else {
        SignalProblem p;
        p.kind = SignalErrorKind::EcgTextNoRate;
        p.file = file;
        throw SignalReadError(std::move(p));
    }
    // Written as !(rate > 0) so that NaN fails too, along with zero and negative rates.
    if (!(rate > 0) || !std::isfinite(rate) || rate > 1e6) {
        SignalProblem p;
        p.kind = SignalErrorKind::BadSampleRate;
        p.file = file;
        p.value = rate;
        throw SignalReadError(std::move(p));
    }
    SignalRecord r;
    r.format = SignalFormat::EcgText;
    const auto slash = file.rfind('/');
    r.name = slash == std::string::npos ? file : file.substr(slash + 1);
    SignalChannel c;
    // Without a header names is empty and the label stays empty.
    c.label = column <= names.size() ? names[column - 1] : std::string();
    c.sampleRate = rate;
    c.samples = std::move(samples);
    r.channels.push_back(std::move(c));
    return r;
}

SignalRecord ReadEcgText(const std::string& path, const EcgTextOptions& options) {
    const std::string bytes = ReadWholeFile(path);
    return ParseEcgText(bytes, path, options);
}

}  // namespace kest
