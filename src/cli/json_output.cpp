#include "cli/json_output.h"

#include <nlohmann/json.hpp>

#include "core/class_texts.h"
#include "core/report.h"
#include "core/results_grid.h"

namespace kest::cli {

namespace {

// Keys keep the order in which they are written: record, windows, summary, report.
using json = nlohmann::ordered_json;

// Factors leave the extended format here: JSON numbers are doubles, printed so that they read
// back to the same double.
json Number(Extended v) { return static_cast<double>(v); }

json Levels(const LevelProfile& l) {
    return {{"mean", l.nMean}, {"sdnn", l.nSDNN}, {"b1", l.nb1}};
}

json Window(const WindowResult& w, std::string_view sep) {
    json j = {{"number", w.number},
              {"runs", w.runs},
              {"stationary", w.stationary},
              {"degenerate", w.degenerate},
              {"mean", Number(w.factors.Mean)},
              {"sdnn", Number(w.factors.SDNN)},
              {"b1", Number(w.factors.b1)},
              {"levels", w.functionalClass != 0 ? Levels(w.levels) : json(nullptr)},
              {"class", w.functionalClass},
              {"score", w.score},
              {"percent", Number(w.percent)}};
    json cells = json::array();
    for (std::string& cell : GridRowCells(w, sep)) {
        cells.push_back(std::move(cell));
    }
    j["cells"] = std::move(cells);
    return j;
}

const char* UnitName(RRUnit unit) { return unit == RRUnit::Seconds ? "s" : "ms"; }

json Record(std::string_view source, const RRSeries* series, const Analysis& a) {
    json r = {{"source", source}, {"intervals", a.intervals}, {"duration_s", a.durationSeconds}};
    if (series == nullptr) {
        return r;
    }
    r["unit"] = UnitName(series->unit);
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
    return r;
}

}  // namespace

std::string JsonReport(std::string_view source, const RRSeries* series, const Analysis& a,
                       std::string_view sep) {
    json doc;
    doc["record"] = Record(source, series, a);
    json windows = json::array();
    for (const WindowResult& w : a.windows) {
        windows.push_back(Window(w, sep));
    }
    doc["windows"] = std::move(windows);
    if (a.summary) {
        const Summary& s = *a.summary;
        doc["summary"] = {{"stationary", s.stationaryCount},
                          {"mean", Number(s.averages.Mean)},
                          {"sdnn", Number(s.averages.SDNN)},
                          {"b1", Number(s.averages.b1)},
                          {"levels", Levels(s.levels)},
                          {"class", s.functionalClass},
                          {"score", s.score},
                          {"percent", s.percent},
                          {"title", ClassNames[s.functionalClass]},
                          {"description", ClassDescriptions[s.functionalClass]},
                          {"remark", s.remark ? json(*s.remark) : json(nullptr)}};
    } else {
        doc["summary"] = nullptr;
    }
    doc["report"] = ReportLines(a, sep);
    return doc.dump(2) + "\n";
}

std::string JsonArray(const std::vector<std::string>& documents) {
    std::string out = "[\n";
    for (std::size_t i = 0; i < documents.size(); ++i) {
        std::string_view doc = documents[i];
        if (!doc.empty() && doc.back() == '\n') doc.remove_suffix(1);
        out += doc;
        out += i + 1 < documents.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

}  // namespace kest::cli
