#include "cli/indices_output.h"

#include <charconv>
#include <cmath>

#include "core/indices/index_texts.h"

namespace kest::cli {

namespace {

// Shortest text that reads back to the same double.
void AppendShortest(std::string& out, double v) {
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

}  // namespace

void AppendIndicesText(std::string& out, const HrvIndices& indices, std::string_view sep, Language language) {
    out += '\n';
    for (const std::string& line : IndexReportLines(indices, sep, language)) {
        out += line;
        out += '\n';
    }
}

std::string IndicesJson(const HrvIndices& indices, const IndexOptions& options) {
    // The keys and reasons are plain ASCII snake case: no escaping needed.
    std::string j = "{";
    std::string undefined;
    for (std::size_t i = 0; i < kIndexCount; ++i) {
        const IndexValue& v = indices.values[i];
        j += i == 0 ? "\"" : ", \"";
        j += IndexInfos[i].key;
        j += "\": ";
        if (v.defined() && std::isfinite(*v.value)) {
            AppendShortest(j, *v.value);
        } else {
            j += "null";
            undefined += undefined.empty() ? "\"" : ", \"";
            undefined += IndexInfos[i].key;
            undefined += "\": \"";
            undefined += UndefinedKey(v.reason);
            undefined += '"';
        }
    }
    j += ", \"undefined\": {" + undefined + "}";
    const FrequencyBands& b = options.spectrum.bands;
    j += ", \"spectrum\": {\"welch_window_s\": ";
    AppendShortest(j, options.spectrum.welchWindowSeconds);
    j += ", \"bands_hz\": [";
    AppendShortest(j, b.vlfLow);
    for (const double edge : {b.lfLow, b.hfLow, b.hfHigh}) {
        j += ", ";
        AppendShortest(j, edge);
    }
    j += "], \"resampling_hz\": ";
    AppendShortest(j, kResampleHz);
    j += "}}";
    return j;
}

std::string IndicesCsvHeader() {
    std::string h;
    for (const IndexInfo& info : IndexInfos) {
        h += ',';
        h += info.key;
    }
    h += ",undefined_indices";
    return h;
}

std::string IndicesCsvFields(const HrvIndices& indices) {
    std::string row;
    std::string undefined;
    for (std::size_t i = 0; i < kIndexCount; ++i) {
        const IndexValue& v = indices.values[i];
        row += ',';
        if (v.defined() && std::isfinite(*v.value)) {
            AppendShortest(row, *v.value);
        } else {
            if (!undefined.empty()) undefined += ';';
            undefined += IndexInfos[i].key;
            undefined += ':';
            undefined += UndefinedKey(v.reason);
        }
    }
    row += ',';
    row += undefined;
    return row;
}

std::string IndicesCsvEmptyFields() { return std::string(kIndexCount + 1, ','); }

}  // namespace kest::cli
