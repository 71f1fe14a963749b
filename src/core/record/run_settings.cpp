/*
 * Turns the settings of one analysis run into three forms: a JSON object, the command-line
 * arguments that ask for the same run, and the lines of a report in English or Russian. The
 * arguments are not built from the struct directly: RunSettingsArguments writes the JSON and hands
 * it to SettingsToArguments, so stored and live settings take one path. The report gets its last
 * line the same way. A key renamed in the JSON writer must therefore be renamed in the argument
 * reader too, which takes a missing key for null and would drop the option without a word.
 */
#include "core/record/run_settings.h"

#include <charconv>
#include <utility>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kest {

namespace {

using json = nlohmann::ordered_json;

// Empty text is written as null, and Text reads null back as empty text, so both directions agree.
json OrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }
// An absent, infinite or NaN number becomes null, since JSON has no form for the last two; Real
// then reads it as absent.
json OrNull(const std::optional<double>& v) { return v && std::isfinite(*v) ? json(*v) : json(nullptr); }

// Shortest text that reads back to the same double; `fixed` without an exponent (the time forms
// take no exponent).
std::string Number(double v, bool fixed = false) {
    // The longest outputs come from fixed notation: the largest double has 309 digits before the
    // point, and the tiniest ones need some 330 characters. With 400 bytes the conversion cannot
    // run out of room, so its error code needs no test.
    char buf[400];
    const auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero; the end of the text is known only from r.ptr.
    return std::string(buf, r.ptr);
}

// A number for a report line, with the report's decimal separator.
std::string Shown(double v, std::string_view sep) {
    // Number writes at most one dot, so replacing the first is enough: with "," as separator 0.15
    // becomes 0,15, and 250 stays as it is.
    std::string s = Number(v);
    const std::size_t dot = s.find('.');
    if (dot != std::string::npos) s.replace(dot, 1, sep);
    return s;
}

// Gives a shared null when the key is missing, so callers test only is_null and treat "missing"
// and "null" alike. Otherwise the reference points into `object`, which must outlive it.
const json& Member(const json& object, const char* key) {
    static const json none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Null or missing gives empty text. A value of another type throws and is not converted: "column":
// 2 is refused where "column": "2" is read.
std::string Text(const json& object, const char* key) {
    const json& v = Member(object, key);
    if (v.is_null()) return {};
    if (!v.is_string()) throw std::invalid_argument(std::string("settings: \"") + key + "\" is not a text");
    return v.get<std::string>();
}

// Whole numbers pass as well, so 4 is read as 4.0. Null or missing gives nothing, which callers
// take as "leave the option out"; only a named segment insists on its numbers.
std::optional<double> Real(const json& object, const char* key) {
    const json& v = Member(object, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_number()) throw std::invalid_argument(std::string("settings: \"") + key + "\" is not a number");
    return v.get<double>();
}

// Null and missing both count as false. Where "not stated" differs from "no", the caller has to
// look at the member first, as is done for decimal_comma.
bool Flag(const json& object, const char* key) {
    const json& v = Member(object, key);
    if (v.is_null()) return false;
    if (!v.is_boolean()) throw std::invalid_argument(std::string("settings: \"") + key + "\" is not true or false");
    return v.get<bool>();
}

// Lets null through, so a caller can skip a section the run did not use, but throws for text,
// numbers or arrays in its place. Callers must test the result for null before reading members as
// settings.
const json& Object(const json& object, const char* key) {
    const json& v = Member(object, key);
    if (!v.is_null() && !v.is_object()) {
        throw std::invalid_argument(std::string("settings: \"") + key + "\" is not an object");
    }
    return v;
}

// Option and value become two elements of the list, so a value holding blanks stays in one piece
// without quoting.
void Add(std::vector<std::string>& args, const char* option, std::string value) {
    args.emplace_back(option);
    args.push_back(std::move(value));
}

// The outer keys tell what the reader ended up using; the nested "options" tell what was asked
// for. Only "options" is turned back into arguments, so a unit asked for as "auto" is chosen anew
// on the next run even when the outer "unit" says "ms".
json ReadingJson(const RunSettings::Reading& r) {
    json j = {{"input", r.input},
            {"unit", r.unit},
            {"unit_detected", r.unitDetected},
            {"column", r.column},
            {"column_name", OrNull(r.columnName)},
            {"separator", r.separator},
            {"decimal_comma", r.decimalComma},
            {"sample_rate_hz", r.sampleRateHz > 0 ? json(r.sampleRateHz) : json(nullptr)},
            {"options",
             {{"input", r.ecg ? std::string("ecg") : r.input},
              {"unit", r.unitOption},
              {"column", OrNull(r.columnOption)},
              {"separator", OrNull(r.separatorOption)},
              {"decimal_comma", r.decimalCommaOption ? json(*r.decimalCommaOption) : json(nullptr)},
              {"thousands_comma", r.thousandsComma},
              {"skip_lines_without_value", r.skipLinesWithoutValue},
              {"row_type", OrNull(r.rowType)},
              {"sample_rate_hz", OrNull(r.sampleRateOption)},
              {"force", r.force},
              {"channel", OrNull(r.channel)},
              {"annotations", OrNull(r.annotations)}}}};
    if (r.signal) {
        const RunSettings::Reading::Signal& g = *r.signal;
        // Channel 0 and a rate of 0 mean there is none, so both are written as null and not as
        // numbers. This block is for information: the channel and annotations for a new run are
        // taken from "options".
        j["signal"] = {{"format", g.format},
                       {"channel", g.channel != 0 ? json(g.channel) : json(nullptr)},
                       {"label", OrNull(g.label)},
                       {"rate_hz", g.rateHz > 0 ? json(g.rateHz) : json(nullptr)},
                       {"detector", OrNull(g.detector)},
                       {"annotations", OrNull(g.annotationFile)}};
    }
    return j;
}

json IndicesJson(const RunSettings::Indices& i) {
    // The library makes an object of a list whose entries are all pairs starting with a string,
    // and an array of a list of plain numbers. So "bands_hz" becomes an array of four edges, in
    // the order --bands needs them. Of these keys only "welch_window_s" and "bands_hz" are read
    // back; those under "fixed" have no option in SettingsToArguments.
    return {{"welch_window_s", i.welchWindowSeconds},
            {"bands_hz", {i.bandsHz[0], i.bandsHz[1], i.bandsHz[2], i.bandsHz[3]}},
            {"fixed",
             {{"resampling_hz", i.resamplingHz},
              {"resampling", "cubic_spline"},
              {"welch_taper", "hann"},
              {"welch_overlap", i.welchOverlap},
              {"lomb_scargle", "whole_record"},
              {"sample_entropy_m", i.sampleEntropyM},
              {"sample_entropy_r_sdnn", i.sampleEntropyR},
              {"dfa_alpha1_n", {i.dfaAlpha1[0], i.dfaAlpha1[1]}},
              {"dfa_alpha2_n", {i.dfaAlpha2[0], i.dfaAlpha2[1]}},
              {"stress_bin_ms", i.stressBinMs},
              {"triangular_bin_ms", i.triangularBinMs}}}};
}

// Any mode other than "correct" and "off" gets the wording for "detect", so a new mode needs a
// branch of its own in both languages.
std::string ModeText(const std::string& mode, Language language) {
    if (language == Language::English) {
        return mode == "correct" ? "corrected" : mode == "off" ? "not searched" : "found, not corrected";
    }
    return mode == "correct" ? "исправление" : mode == "off" ? "не выявляются" : "выявление без исправления";
}

// The reader's words (input kind, unit, separator) in the report's language.
std::string ReadingWord(const std::string& word, Language language) {
    // English needs only two words changed; the others are already fit to print.
    if (language == Language::English) {
        return word == "beat-times" ? "beat times" : word == "us" ? "µs" : word;
    }
    static constexpr std::pair<std::string_view, std::string_view> kRussian[] = {
        {"intervals", "интервалы"}, {"beat-times", "моменты ударов"}, {"peaks", "пики"},
        {"ms", "мс"}, {"s", "с"}, {"us", "мкс"},
        {"blank", "пробел"}, {"tab", "табуляция"}, {"comma", "запятая"}, {"semicolon", "точка с запятой"}};
    for (const auto& [key, text] : kRussian) {
        if (word == key) return std::string(text);
    }
    // A word without an entry in the table is shown unchanged, so a new input kind, unit or
    // separator appears in English until it is added there.
    return word;
}

std::string MethodText(const RunSettings::Artefacts& a, std::string_view sep, Language language) {
    // Only "threshold" is told apart; every other method name prints as this one.
    if (a.method != "threshold") return "Lipponen & Tarvainen";
    // A threshold method without its value prints "?", so the line still shows that something is
    // not known.
    const std::string ms = a.thresholdMs ? Shown(*a.thresholdMs, sep) : "?";
    return language == Language::English ? "threshold " + ms + " ms" : "порог " + ms + " мс";
}

// A segment named "rest" from 0 to 300 s reads "rest" 0–300 s, with the quotes; without a name
// only the range is left, and without an end the range closes with the word for "end".
std::string SegmentText(const RunSettings::Segment& s, std::string_view sep, Language language) {
    const bool en = language == Language::English;
    std::string text = s.name.empty() ? std::string() : (en ? "\"" + s.name + "\" " : "«" + s.name + "» ");
    text += Shown(s.fromSeconds, sep) + "–" + (s.toSeconds ? Shown(*s.toSeconds, sep) : en ? "end" : "конец");
    return text + (en ? " s" : " с");
}

}  // namespace

// Sections that the run did not use are written as null, not left out, so the top-level keys are
// the same for every run. The ordered JSON type keeps them in the order of insertion, which makes
// equal settings give equal text.
std::string RunSettingsJson(const RunSettings& s) {
    json j = {{"version", s.version}, {"window", {{"length", s.windowLength}, {"step", s.windowStep}}}};
    j["reading"] = s.reading ? ReadingJson(*s.reading) : json(nullptr);
    const RunSettings::Artefacts& a = s.artefacts;
    // Only the mode, the method and the threshold are read back as options. The other three values
    // are outcomes of the run and are kept for information.
    j["artefacts"] = {{"mode", a.mode},
                      {"method", a.method},
                      {"threshold_ms", OrNull(a.thresholdMs)},
                      {"corrected", a.corrected},
                      {"corrections", a.corrections},
                      {"changed_intervals", a.changedIntervals}};
    j["indices"] = s.indices ? IndicesJson(*s.indices) : json(nullptr);
    if (s.segment) {
        const RunSettings::Segment& g = *s.segment;
        // Both forms of the limits are kept: "from" and "to" as the user wrote them, "from_s" and
        // "to_s" in seconds. Whether "name" is null decides which pair SettingsToArguments uses.
        j["segment"] = {{"name", OrNull(g.name)},
                        {"from", OrNull(g.fromOption)},
                        {"to", OrNull(g.toOption)},
                        {"from_s", g.fromSeconds},
                        {"to_s", OrNull(g.toSeconds)}};
    } else {
        j["segment"] = nullptr;
    }
    if (s.orthostatic) {
        const RunSettings::Orthostatic& o = *s.orthostatic;
        // The standing phase may be absent and is then null, which later yields no --stand-phase;
        // the other two durations are plain numbers here.
        j["orthostatic"] = {{"stand_at", OrNull(o.standAtOption)},
                            {"lying_phase_s", o.lyingSeconds},
                            {"transition_s", o.transitionSeconds},
                            {"stand_phase_s", OrNull(o.standingSeconds)}};
    } else {
        j["orthostatic"] = nullptr;
    }
    j["edits"] = s.edits ? json{{"file", s.edits->file}, {"sha256", OrNull(s.edits->sha256)}} : json(nullptr);
    j["lang"] = s.lang;
    // Writes one line and leaves non-ASCII characters as UTF-8. The last argument matters: by
    // default dump throws on text that is not valid UTF-8, such as a channel label in another
    // encoding, while here the bad bytes are replaced.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Builds the arguments section by section, in a fixed order. Values such as "intervals", "auto",
// "detect" and "ru" yield no option, so the list stays short. Keys it does not ask for, "version"
// and "window" among them, are ignored. Throws std::invalid_argument when the text is not a JSON
// object or a member it reads has the wrong type.
std::vector<std::string> SettingsToArguments(std::string_view settingsJson) {
    // With exceptions switched off, broken text gives a discarded value, which is not an object
    // either, so the one test below covers both cases.
    const json s = json::parse(settingsJson, nullptr, false);
    if (!s.is_object()) throw std::invalid_argument("settings: not a JSON object");
    std::vector<std::string> args;
    if (const json& r = Object(s, "reading"); !r.is_null()) {
        const json& o = Object(r, "options");
        // Unlike other absent keys this one is an error: skipping it would lose all reading
        // choices and yield arguments for a different reading.
        if (o.is_null()) throw std::invalid_argument("settings: \"reading\" has no \"options\"");
        // A signal record is read as one by its file's kind, with no --input.
        if (const std::string input = Text(o, "input"); !input.empty() && input != "intervals" && input != "signal") {
            Add(args, "--input", input);
        }
        if (const std::string unit = Text(o, "unit"); !unit.empty() && unit != "auto") Add(args, "--unit", unit);
        if (const std::string column = Text(o, "column"); !column.empty()) Add(args, "--column", column);
        if (const std::string rowType = Text(o, "row_type"); !rowType.empty()) Add(args, "--row-type", rowType);
        if (const std::string sep = Text(o, "separator"); !sep.empty()) Add(args, "--separator", sep);
        // Three cases are told apart: null gives no option, true gives "yes" and false gives "no".
        // Flag alone would merge null with false and force "no" on a run that left the choice to
        // the reader.
        if (const json& dc = Member(o, "decimal_comma"); !dc.is_null()) {
            Add(args, "--decimal-comma", Flag(o, "decimal_comma") ? "yes" : "no");
        }
        if (Flag(o, "thousands_comma")) args.emplace_back("--thousands-comma");
        if (Flag(o, "skip_lines_without_value")) args.emplace_back("--skip-lines-without-value");
        // Number writes the shortest text that gives the same double again, so no precision is
        // lost on the way through the arguments.
        if (const auto hz = Real(o, "sample_rate_hz")) Add(args, "--sample-rate", Number(*hz));
        if (Flag(o, "force")) args.emplace_back("--force");
        if (const std::string channel = Text(o, "channel"); !channel.empty()) Add(args, "--channel", channel);
        if (const std::string ext = Text(o, "annotations"); !ext.empty()) Add(args, "--annotations", ext);
    }
    if (const json& a = Object(s, "artefacts"); !a.is_null()) {
        if (const std::string mode = Text(a, "mode"); !mode.empty() && mode != "detect") Add(args, "--artefacts", mode);
        // Another method yields no option, and its threshold, if there is one, is not passed on. A
        // threshold method without a value passes only its name.
        if (Text(a, "method") == "threshold") {
            Add(args, "--artefact-method", "threshold");
            if (const auto ms = Real(a, "threshold_ms")) Add(args, "--artefact-threshold", Number(*ms));
        }
    }
    if (const json& i = Object(s, "indices"); !i.is_null()) {
        // The presence of the section is itself the setting: --indices is added even when neither
        // the window nor the bands are given.
        args.emplace_back("--indices");
        if (const auto w = Real(i, "welch_window_s")) Add(args, "--welch-window", Number(*w));
        if (const json& b = Member(i, "bands_hz"); !b.is_null()) {
            // An array of another length is refused here, before any part of it reaches the
            // arguments.
            if (!b.is_array() || b.size() != 4) throw std::invalid_argument("settings: \"bands_hz\" is not four numbers");
            std::string bands;
            for (const json& edge : b) {
                if (!edge.is_number()) throw std::invalid_argument("settings: \"bands_hz\" is not four numbers");
                // The comma goes before each edge but the first: [0, 0.04, 0.15, 0.4] becomes
                // "0,0.04,0.15,0.4". Number keeps the dot whatever the report's separator, so a
                // comma can only stand between edges.
                if (!bands.empty()) bands += ',';
                bands += Number(edge.get<double>());
            }
            Add(args, "--bands", bands);
        }
    }
    if (const json& g = Object(s, "segment"); !g.is_null()) {
        const std::string name = Text(g, "name");
        if (name.empty()) {
            // A range (--from/--to) as given: a clock time stays one.
            if (const std::string from = Text(g, "from"); !from.empty()) Add(args, "--from", from);
            // Each end stands alone: with only one of them given, only that option is added.
            if (const std::string to = Text(g, "to"); !to.empty()) Add(args, "--to", to);
        } else {
            // A named part (of --segments, or a phase of the orthostatic test) as a segment of its
            // own, in seconds from the first beat: a part too short for a window is one too.
            const auto from = Real(g, "from_s"), to = Real(g, "to_s");
            // An open end is written as null by RunSettingsJson, so a named segment must have its
            // end set. Otherwise this throws, also when reached from RunSettingsLines.
            if (!from || !to) throw std::invalid_argument("settings: a named \"segment\" needs \"from_s\" and \"to_s\"");
            // For "rest" from 0 to 300 s the value is "rest=+0-+300". Fixed notation is asked for
            // because the shortest form of 100000 is "1e+05", whose exponent brings in a further
            // sign.
            Add(args, "--segments", name + "=+" + Number(*from, true) + "-+" + Number(*to, true));
        }
    }
    if (const json& o = Object(s, "orthostatic"); !o.is_null()) {
        Add(args, "--protocol", "orthostatic");
        // The moment of standing up is passed on as the text the user gave, while the durations
        // below are numbers.
        if (const std::string at = Text(o, "stand_at"); !at.empty()) Add(args, "--stand-at", at);
        if (const auto v = Real(o, "lying_phase_s")) Add(args, "--lying-phase", Number(*v));
        if (const auto v = Real(o, "transition_s")) Add(args, "--transition", Number(*v));
        if (const auto v = Real(o, "stand_phase_s")) Add(args, "--stand-phase", Number(*v));
    }
    // An empty file name means there is no edits file to name, so such a run gives no --edits.
    if (const json& e = Object(s, "edits"); !e.is_null() && !Text(e, "file").empty()) Add(args, "--edits", Text(e, "file"));
    if (const std::string lang = Text(s, "lang"); !lang.empty() && lang != "ru") Add(args, "--lang", lang);
    return args;
}

// Throws under the same conditions as SettingsToArguments, because the JSON is read back in full.
std::vector<std::string> RunSettingsArguments(const RunSettings& settings) {
    return SettingsToArguments(RunSettingsJson(settings));
}

// The heading comes first and the options last; record, indices, segment and edits get a line only
// when they are set. `sep` goes into numbers printed for reading, not into the options, which keep
// the dot.
std::vector<std::string> RunSettingsLines(const RunSettings& s, std::string_view sep, Language language) {
    const bool en = language == Language::English;
    std::vector<std::string> lines;
    lines.emplace_back(en ? "Settings" : "Параметры расчёта");
    lines.push_back((en ? "Program: " : "Программа: ") + s.program + " " + s.version);
    lines.push_back(en ? "Windows: " + std::to_string(s.windowLength) + " intervals, step " + std::to_string(s.windowStep)
                       : "Окна: " + std::to_string(s.windowLength) + " интервалов, шаг " + std::to_string(s.windowStep));
    // A signal takes the place of the plain description: its line names the channel and the origin
    // of the beats, where the other names unit, column and separator.
    if (s.reading && s.reading->signal) {
        const RunSettings::Reading::Signal& g = *s.reading->signal;
        std::string line = (en ? "Record: signal (" : "Запись: сигнал (") + g.format + ")";
        if (g.channel != 0) {
            line += (en ? ", channel " : ", канал ") + std::to_string(g.channel);
            if (!g.label.empty()) line += en ? " '" + g.label + "'" : " «" + g.label + "»";
        }
        if (g.rateHz > 0) line += ", " + Shown(g.rateHz, sep) + (en ? " Hz" : " Гц");
        // The detector's name goes first, so an annotation file is mentioned only when no detector
        // is given.
        if (!g.detector.empty()) {
            line += (en ? "; beats found by the detector (" : "; удары найдены детектором (") + g.detector + ")";
        } else if (!g.annotationFile.empty()) {
            line += (en ? "; beats from the annotations " : "; удары из аннотаций ") + g.annotationFile;
        }
        lines.push_back(std::move(line));
    } else if (s.reading) {
        const RunSettings::Reading& r = *s.reading;
        std::string line = en ? "Record: " : "Запись: ";
        line += ReadingWord(r.input, language);
        line += en ? " in " : ", ";
        line += ReadingWord(r.unit, language);
        if (r.unitDetected) line += en ? " (unit found from the values)" : " (единица определена по значениям)";
        line += en ? ", column " : ", столбец ";
        line += std::to_string(r.column);
        if (!r.columnName.empty()) {
            line += " (";
            line += r.columnName;
            line += ')';
        }
        line += en ? ", separator: " : ", разделитель: ";
        line += ReadingWord(r.separator, language);
        lines.push_back(std::move(line));
    }
    const RunSettings::Artefacts& a = s.artefacts;
    std::string artefacts = (en ? "Artefacts: " : "Артефакты: ") + ModeText(a.mode, language) + ", " +
                            (en ? "method " : "метод ") + MethodText(a, sep, language);
    // The counts are shown only if corrections were in fact applied, whatever the mode says.
    if (a.corrected) {
        artefacts += en ? "; corrected: " + std::to_string(a.corrections) + " (intervals changed: " +
                              std::to_string(a.changedIntervals) + ")"
                        : "; исправлено: " + std::to_string(a.corrections) + " (изменено интервалов: " +
                              std::to_string(a.changedIntervals) + ")";
    }
    lines.push_back(artefacts);
    if (s.indices) {
        const RunSettings::Indices& i = *s.indices;
        const std::string bands = Shown(i.bandsHz[0], sep) + "–" + Shown(i.bandsHz[1], sep) + "–" +
                                  Shown(i.bandsHz[2], sep) + "–" + Shown(i.bandsHz[3], sep);
        // The overlap is held as a fraction, so 0.5 is printed as 50 with the percent sign added
        // below.
        const std::string overlap = Shown(i.welchOverlap * 100, sep);
        const std::string dfa = "DFA α1 n = " + std::to_string(i.dfaAlpha1[0]) + "–" + std::to_string(i.dfaAlpha1[1]) +
                                ", α2 n = " + std::to_string(i.dfaAlpha2[0]) + "–" + std::to_string(i.dfaAlpha2[1]);
        // The tolerance is a multiple of SDNN, not a time: 0.2 is printed as "r = 0.2 SDNN".
        const std::string sampEn = "SampEn m = " + std::to_string(i.sampleEntropyM) + ", r = " +
                                   Shown(i.sampleEntropyR, sep) + " SDNN";
        lines.push_back(en ? "Indices: resampling " + Shown(i.resamplingHz, sep) + " Hz (cubic spline), Welch window " +
                                 Shown(i.welchWindowSeconds, sep) + " s (Hann, " + overlap + "% overlap), bands " +
                                 bands + " Hz; " + sampEn + "; " + dfa
                           : "Показатели: передискретизация " + Shown(i.resamplingHz, sep) +
                                 " Гц (кубический сплайн), окно Уэлча " + Shown(i.welchWindowSeconds, sep) +
                                 " с (Ханна, перекрытие " + overlap + " %), диапазоны " + bands + " Гц; " + sampEn +
                                 "; " + dfa);
    }
    if (s.segment) lines.push_back((en ? "Segment: " : "Фрагмент: ") + SegmentText(*s.segment, sep, language));
    if (s.edits && s.edits->file.empty()) {
        // Edits made in the window and not saved: no file re-runs them.
        lines.emplace_back(en ? "Edits: made by hand, not saved in an edits file" : "Правки: внесены вручную, в файл правок не сохранены");
    } else if (s.edits) {
        lines.push_back((en ? "Edits: " : "Правки: ") + s.edits->file + " (SHA-256 " + s.edits->sha256 + ")");
    }
    std::string options;
    // Taken from the same function that yields the arguments, so the printed options cannot drift
    // from them. The elements are joined with single blanks for reading.
    for (const std::string& arg : RunSettingsArguments(s)) {
        if (!options.empty()) options += ' ';
        options += arg;
    }
    // From the window, the options that give the same results in the terminal.
    const std::string optionsHead = s.program == "kest-hrv-cli" ? (en ? "Options: " : "Параметры командной строки: ")
                                                                 : (en ? "Options of kest-hrv-cli: " : "Параметры командной строки kest-hrv-cli: ");
    // An empty list is no error: it means that no setting called for an option, and the line then
    // says "none" so that it does not end after the colon.
    lines.push_back(optionsHead + (options.empty() ? (en ? "none" : "нет") : options));
    return lines;
}

// Appends to `out` and keeps what it holds. The first newline sets the block apart from a
// preceding text that ends its own last line, and every line, the last included, is closed with
// one.
void AppendSettingsText(std::string& out, const RunSettings& settings, std::string_view sep, Language language) {
    out += '\n';
    for (const std::string& line : RunSettingsLines(settings, sep, language)) {
        out += line;
        out += '\n';
    }
}

}  // namespace kest
