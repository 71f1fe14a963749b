/*
 * Builds the JSON document of an analysed record, or of a file that failed. The windows, which can
 * be many, are put together by hand through WindowHead and PercentText; most of the rest goes
 * through ordered nlohmann objects and Dump. A caller that streams writes JsonReportHead, then
 * AppendJsonWindows for the windows in order, then WriteJsonReport with windowsWritten set, which
 * closes the array and adds the remaining keys. Without that flag WriteJsonReport writes all the
 * parts itself. Brackets stay open from one piece to the next, so only this order gives valid
 * JSON.
 */
#include "cli/json_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/no_diagnosis_text.h"
#include "cli/signal_run.h"
#include "core/artefacts/edits_file.h"
#include "core/model/class_texts.h"
#include "core/model/report.h"
#include "core/model/results_grid.h"
#include "core/reading/reading_messages.h"

namespace kest::cli {

namespace {

using namespace std::string_view_literals;

// Keys keep the order in which they are written.
using json = nlohmann::ordered_json;

// Text that is not valid UTF-8 (a file name, say) is written with U+FFFD in place of the bad bytes.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Factors leave the extended format here: JSON numbers are doubles, printed as the shortest text
// that reads back to the same double. JSON has no NaN: an undefined factor is null.
void AppendNumber(std::string& out, Extended v) {
    // The test comes after the narrowing, so a value that is finite in the extended format but too
    // large for a double becomes null as well.
    const auto d = static_cast<double>(v);
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
}

json Levels(const LevelProfile& l) { return {{"mean", l.nMean}, {"sdnn", l.nSDNN}, {"b1", l.nb1}}; }

// The text of a window's percent: it takes a few values only, mostly the same from one window to
// the next, so the last one is kept.
class PercentText {
public:
    // The view points into text_ and holds only until the next call with another value, so the
    // caller must copy it at once.
    std::string_view Text(Extended percent) {
        if (!valid_ || !SameValue(percent)) {
            text_.clear();
            AppendNumber(text_, percent);
            value_ = percent;
            valid_ = true;
        }
        return text_;
    }

private:
    // Compares bits rather than values: a NaN matches itself and is not formatted again, while 0
    // and -0 stay apart, as their texts differ. Ten bytes are the 80-bit extended format; anything
    // stored after them is padding with no defined content.
    bool SameValue(Extended v) const { return std::memcmp(&v, &value_, 10) == 0; }
    // Keeps a first percent of 0 from matching the initial value_ while text_ is still empty.
    bool valid_ = false;
    Extended value_ = 0;
    std::string text_;
};

// A window's JSON text up to its cells, put together in a buffer of its own and appended to the
// output at once: each piece is a few bytes, too short to be worth a call that appends it. Every
// field has a bounded length (an integer, a shortest double of at most 24 characters or null, a
// literal), and all of them together stay far below the buffer's size.
class WindowHead {
public:
    // Takes literals only: the length is known at compile time, and N - 1 leaves out the
    // terminating zero.
    template <std::size_t N>
    void Put(const char (&text)[N]) {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    // Neither Put checks the room left, so a new field in AppendWindow must have a bounded length
    // that still fits the buffer.
    void Put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void Int(long long v) { at_ = std::to_chars(at_, std::end(buffer_), v).ptr; }
    // As AppendNumber.
    void Number(Extended v) {
        const auto d = static_cast<double>(v);
        if (!std::isfinite(d)) {
            Put("null");
            return;
        }
        at_ = std::to_chars(at_, std::end(buffer_), d).ptr;
    }
    std::string_view Text() const { return {buffer_, static_cast<std::size_t>(at_ - buffer_)}; }

private:
    // Left uninitialised, as only the bytes before at_ are read. Since at_ points into this very
    // object, a copy would go on writing into the original's buffer.
    char buffer_[512];
    char* at_ = buffer_;
};

// One window as a line of its own. The cells hold only digits, blanks, signs, "(*)", "н/д" and
// the decimal separator, so the separator is the one text that needs escaping: done once.
void AppendWindow(std::string& out, const WindowResult& w, std::string_view sep,
                  std::string_view escapedSep, PercentText& percent) {
    WindowHead h;
    h.Put("{\"number\":");
    h.Int(w.number);
    h.Put(",\"runs\":");
    h.Int(w.runs);
    if (w.stationary) {
        h.Put(",\"stationary\":true");
    } else {
        h.Put(",\"stationary\":false");
    }
    if (w.degenerate) {
        h.Put(",\"degenerate\":true");
    } else {
        h.Put(",\"degenerate\":false");
    }
    if (w.spansGap) {
        h.Put(",\"gap\":true");  // only on such windows, so records without gaps print as before
    }
    h.Put(",\"mean\":");
    h.Number(w.factors.Mean);
    h.Put(",\"sdnn\":");
    h.Number(w.factors.SDNN);
    h.Put(",\"b1\":");
    h.Number(w.factors.b1);
    // Levels go with a class: at class 0 they are null, while "class" itself still prints 0.
    if (w.functionalClass != 0) {
        h.Put(",\"levels\":{\"mean\":");
        h.Int(w.levels.nMean);
        h.Put(",\"sdnn\":");
        h.Int(w.levels.nSDNN);
        h.Put(",\"b1\":");
        h.Int(w.levels.nb1);
        h.Put("}");
    } else {
        h.Put(",\"levels\":null");
    }
    h.Put(",\"class\":");
    h.Int(w.functionalClass);
    h.Put(",\"score\":");
    h.Int(w.score);
    h.Put(",\"percent\":");
    h.Put(percent.Text(w.percent));
    out += h.Text();
    out += ",\"cells\":["sv;
    // The usual case, a separator such as '.' or ',' that JSON leaves as it is: the cells are
    // appended straight to the output with no strings in between.
    if (escapedSep == sep) {
        for (std::size_t c = 0; c < kGridColumns; ++c) {
            out += c == 0 ? "\""sv : ",\""sv;
            AppendGridCell(out, w, c, sep);
            out += '"';
        }
        out += "]}"sv;
        return;
    }
    // Otherwise each cell is copied with the separator swapped for its escaped form: with a double
    // quote as separator, 0"85 becomes 0\"85.
    const auto cells = GridRowCells(w, sep);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        out += c == 0 ? "\""sv : ",\""sv;
        for (std::size_t at = 0; at < cells[c].size();) {
            // The test for an empty separator matters: it would match at every position without
            // moving on, and the loop would not end.
            if (cells[c].compare(at, sep.size(), sep) == 0 && !sep.empty()) {
                out += escapedSep;
                at += sep.size();
            } else {
                out += cells[c][at++];
            }
        }
        out += '"';
    }
    out += "]}"sv;
}

// Where a signal record's beats came from, and the intervals next to its non-normal beats.
json SignalJson(const RRSeries& series) {
    // Needs series.signal to be set; Record calls this only then. Empty texts, channel 0 and a
    // rate that is not positive become null, so the keys are the same for every signal record.
    const SignalOrigin& o = *series.signal;
    json j = {{"format", o.format},
              {"source", series.source == SeriesSource::Detected      ? "detected"
                         : series.source == SeriesSource::Annotations ? "annotations"
                                                                      : "device"},
              {"detector", o.detector.empty() ? json(nullptr) : json(o.detector)},
              {"annotation_file", o.annotationFile.empty() ? json(nullptr) : json(o.annotationFile)},
              {"channel", o.channel == 0 ? json(nullptr) : json(o.channel)},
              {"channel_label", o.channel == 0 ? json(nullptr) : json(o.label)},
              {"rate_hz", o.rateHz > 0 ? json(o.rateHz) : json(nullptr)},
              {"start", o.start.empty() ? json(nullptr) : json(o.start)},
              {"first_beat_s", series.firstBeat_s}};
    // Intervals count from 1 in the output: index 4, from an 'N' beat to a 'V' beat, is written as
    // interval 5 with codes "NV".
    json other = json::array();
    for (const OtherBeatInterval& b : IntervalsNextToOtherBeats(series)) {
        // "-" where the interval starts after a gap, at a beat whose code does not count.
        other.push_back({{"interval", b.interval + 1},
                         {"line", series.lines[b.interval]},
                         {"codes", std::string{b.starts != 0 ? b.starts : '-', b.ends}}});
    }
    j["other_beats"] = std::move(other);
    return j;
}

json Record(std::string_view source, const RRSeries* series, std::size_t intervals, double durationSeconds,
            std::size_t gapWindows) {
    json r = {{"source", source}, {"intervals", intervals}, {"duration_s", durationSeconds}};
    // The built-in record was not read from a file, so the keys about reading are left out rather
    // than filled with nulls.
    if (series == nullptr) {
        return r;
    }
    r["unit"] = series->unit == RRUnit::Seconds ? "s" : series->unit == RRUnit::Microseconds ? "us" : "ms";
    r["unit_detected"] = series->unitDetected;
    r["column"] = series->column;
    r["column_name"] = series->columnName.empty() ? json(nullptr) : json(series->columnName);
    r["decimal_comma"] = series->decimalComma;
    r["lines"] = {{"total", series->lineCount},
                  {"first_data", series->firstDataLine},
                  {"last_data", series->lastDataLine}};
    r["skipped"] = {{"comment_lines", series->commentLines},
                    {"header_lines", series->headerLines},
                    {"empty_lines", series->emptyLines},
                    {"headers", series->headers}};
    json warnings = json::array();
    for (const ReadWarning& w : series->warnings) {
        warnings.push_back({{"line", w.line}, {"message", w.message}});
    }
    r["warnings"] = std::move(warnings);
    r["warning_count"] = series->warningCount;
    r["input"] = InputKindText(series->input);
    r["format"] = RecordFormatText(series->format);
    r["separator"] = SeparatorText(series->separator);
    r["row_order"] = series->rowOrder;
    r["sample_rate_hz"] = series->sampleRate > 0 ? json(series->sampleRate) : json(nullptr);
    r["time_column"] = series->timeColumn != 0 ? json(series->timeColumn) : json(nullptr);
    json gaps = json::array();
    for (const RecordGap& g : series->gaps) {
        // Rounded to whole milliseconds: 2.34567 s is written as 2.346.
        gaps.push_back({{"after_interval", g.before}, {"line", g.line}, {"seconds", std::round(g.seconds * 1000) / 1000}});
    }
    r["gaps"] = std::move(gaps);
    r["gap_windows"] = gapWindows;
    r["forced"] = series->forced;
    json notes = json::array();
    for (const ReadNote& n : series->notes) {
        notes.push_back({{"kind", ReadNoteKindText(n.kind)},
                         {"line", n.line == 0 ? json(nullptr) : json(n.line)},
                         {"message", ReadNoteText(n)}});
    }
    r["notes"] = std::move(notes);
    // The key appears only on a record with hand edits. An unusable stretch has from_s and to_s, a
    // move has time_s and to_s, and the other operations have time_s alone.
    if (series->edits) {
        const BeatEditCounts& c = series->edits->counts;
        json applied = json::array();
        for (const BeatEdit& e : series->edits->edits) {
            json one = {{"op", EditOpName(e.op)}};
            if (e.op == BeatEditOp::Unusable) {
                one["from_s"] = e.time;
                one["to_s"] = e.to;
            } else {
                one["time_s"] = e.time;
                if (e.op == BeatEditOp::Move) one["to_s"] = e.to;
            }
            applied.push_back(std::move(one));
        }
        r["edits"] = {{"file", series->edits->file},
                      {"counts",
                       {{"deleted", c.deleted}, {"inserted", c.inserted}, {"moved", c.moved}, {"unusable", c.unusable},
                        {"accepted", c.accepted}, {"proposals", c.proposals}}},
                      {"applied", std::move(applied)}};
    }
    if (series->signal) r["signal"] = SignalJson(*series);
    return r;
}

json SummaryJson(const Analysis& a, Language language) {
    // A null pointer converts to the JSON value null, so "summary" is present even without a
    // summary.
    if (!a.summary) {
        return nullptr;
    }
    const Summary& s = *a.summary;
    // The averages need no finite test as in AppendNumber: nlohmann itself writes a NaN or
    // infinite double as null.
    return {{"stationary", s.stationaryCount},
            {"mean", static_cast<double>(s.averages.Mean)},
            {"sdnn", static_cast<double>(s.averages.SDNN)},
            {"b1", static_cast<double>(s.averages.b1)},
            {"levels", Levels(s.levels)},
            {"class", s.functionalClass},
            {"score", s.score},
            {"percent", s.percent},
            {"title", ClassName(s.functionalClass, language)},
            {"description", ClassDescription(s.functionalClass, language)},
            {"remark", s.remark ? json(ClassRemarkText(s.functionalClass, language)) : json(nullptr)}};
}

}  // namespace

void AppendJsonWindows(std::string& out, std::span<const WindowResult> windows,
                       std::string_view sep) {
    // Dump puts the separator in quotes and escapes it; cutting the first and last character
    // leaves the escaped text alone. Doing it once per call spares the work for each cell.
    std::string escapedSep = Dump(json(sep));
    escapedSep = escapedSep.substr(1, escapedSep.size() - 2);
    PercentText percent;
    for (const WindowResult& w : windows) {
        // The comma depends on the window's number, not its place in this span, so that spans
        // written by separate calls join up: one starting at window 257 begins with a comma. The
        // windows must therefore be numbered from 1 and come in order.
        out += w.number == 1 ? "\n    " : ",\n    ";
        AppendWindow(out, w, sep, escapedSep, percent);
    }
}

// Ends inside the open "windows" array. The count of gap windows stands before the windows
// themselves, so a caller that streams must know it before the first one is written.
std::string JsonReportHead(std::string_view source, const RRSeries* series, std::size_t intervals,
                           double durationSeconds, std::size_t gapWindows) {
    std::string text = "{\n  \"record\": ";
    text += Dump(Record(source, series, intervals, durationSeconds, gapWindows));
    text += ",\n  \"windows\": [";
    return text;
}

void WriteJsonReport(OutputBuffer& out, std::string_view source, const RRSeries* series,
                     const Analysis& a, std::string_view sep, bool windowsWritten,
                     const std::string* indicesJson, std::span<const std::string> extraReportLines,
                     std::string_view artefactsJson, const NoDiagnosis* noDiagnosis,
                     Language language) {

    // This reference is used again after each MaybeFlush, so the buffer must remain the same
    // string object when it is emptied.
    std::string& text = out.text();
    if (!windowsWritten) {
        text += JsonReportHead(source, series, a.intervals, a.durationSeconds,
                               static_cast<std::size_t>(std::count_if(a.windows.begin(), a.windows.end(),
                                                                      [](const WindowResult& w) { return w.spansGap; })));
        constexpr std::size_t kWindowsPerStep = 256;
        const std::span<const WindowResult> windows(a.windows);
        // Formatting in steps gives the buffer a chance to drain instead of holding all windows at
        // once: 600 windows go out as 256, 256 and 88.
        for (std::size_t i = 0; i < windows.size(); i += kWindowsPerStep) {
            AppendJsonWindows(text, windows.subspan(i, std::min(kWindowsPerStep, windows.size() - i)),
                              sep);
            out.MaybeFlush();
        }
    }
    // An empty array closes on its own line as "[]"; otherwise the bracket goes on a new line
    // after the last window.
    text += a.windows.empty() ? "],\n  \"summary\": " : "\n  ],\n  \"summary\": ";
    text += Dump(SummaryJson(a, language));
    if (const NoDiagnosis* why = noDiagnosis) {
        // Only where the summary is null, so records with a diagnosis print as before.
        text += ",\n  \"no_diagnosis\": ";
        // The longest gap is rounded to milliseconds like the record's gaps, and is null when
        // there is none.
        text += Dump(json{{"windows", why->windows},
                          {"span_gap", why->spanGap},
                          {"degenerate", why->degenerate},
                          {"few_runs", why->fewRuns},
                          {"longest_gap_s", why->longestGapSeconds > 0 ? json(std::round(why->longestGapSeconds * 1000) / 1000) : json(nullptr)},
                          {"message", "no diagnosis: " + NoDiagnosisText(*why)}});
    }
    text += ",\n  \"report\": [";
    std::vector<std::string> report = ReportLines(a, sep, language);
    // The extra lines follow the analysis's own in the same array, so a reader of "report" gets
    // the whole text in order.
    report.insert(report.end(), extraReportLines.begin(), extraReportLines.end());
    for (std::size_t i = 0; i < report.size(); ++i) {
        text += i == 0 ? "\n    " : ",\n    ";
        text += Dump(json(report[i]));
    }
    text += report.empty() ? "]" : "\n  ]";
    // Both this text and indicesJson are inserted as they are, so they must already be valid JSON;
    // an empty text or a null pointer leaves out the key.
    if (!artefactsJson.empty()) {
        text += ",\n  \"artefacts\": ";
        text += artefactsJson;
    }
    if (indicesJson != nullptr) {
        text += ",\n  \"indices\": ";
        text += *indicesJson;
    }
    text += "\n}\n";
}

void WriteJsonFailure(OutputBuffer& out, std::string_view file, std::size_t line,
                      std::string_view message) {
    const json error = {{"line", line == 0 ? json(nullptr) : json(line)}, {"message", message}};
    std::string& text = out.text();
    text += "{\n  \"file\": ";
    text += Dump(json(file));
    text += ",\n  \"error\": ";
    text += Dump(error);
    text += "\n}\n";
}

}  // namespace kest::cli
