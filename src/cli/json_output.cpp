#include "cli/json_output.h"

#include <nlohmann/json.hpp>
#include <ostream>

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

}  // namespace

void WriteJsonReport(std::ostream& out, const RecordInfo& record, const Analysis& a,
                     std::string_view sep) {
    json doc;
    doc["record"] = {{"source", record.source},
                     {"intervals", a.intervals},
                     {"duration_s", a.durationSeconds}};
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
    const std::string text = doc.dump(2);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.put('\n');
}

}  // namespace kest::cli
