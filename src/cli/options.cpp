#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "cli/output_buffer.h"
#include "cli/part_options.h"
#include "core/base/number_format.h"

#ifndef KEST_VERSION
#define KEST_VERSION "0.0.0"
#endif

namespace kest::cli {

namespace {

constexpr const char* kDescription =
    "KEST.HRV: three-factor heart rate variability analysis of RR records.\n"
    "Without FILE it analyses the built-in record. For each record it prints the results\n"
    "grid (tab-separated: headers, one line per window of 256 intervals), an empty line and\n"
    "the report. A FILE holds RR intervals in ms (or s), one or more values per line,\n"
    "separated by blanks, ',', ';' or tabs; '-' reads standard input. How each file was\n"
    "read, and any suspicious values, are reported on stderr. A FILE may also be a signal\n"
    "record (a WFDB record, EDF/EDF+/BDF, ISHNE Holter, a FIT file, or an ECG text with\n"
    "--input ecg): its beats are found by the detector, or taken from its annotations.";

/// The options as the command line gives them, before their checks.
struct OptionValues {
    std::vector<std::string> files;
    bool json = false;
    bool csv = false;
    std::string unit = "auto";
    std::string column;
    std::string rowType;
    std::string separator;
    std::string decimalComma;
    bool skipLines = false;
    bool thousandsComma = false;
    std::string input;
    std::string sampleRate;
    bool force = false;
    unsigned threads = 0;
    std::string artefactMode;
    std::string artefactMethod;
    std::string artefactThreshold;
    bool indices = false;
    double welchWindow = SpectrumOptions{}.welchWindowSeconds;
    std::string bands;
    PartValues parts;
    std::string edits;
    std::string lang;
    std::string channel;
    std::string annotations;
    std::string exportBeats;
};

/// The options that say how a FILE is read: without a FILE they have nothing to apply to.
constexpr const char* kReadingOptions[] = {"--unit",  "--column", "--row-type", "--separator", "--decimal-comma",
                                           "--input", "--sample-rate", "--force",
                                           "--skip-lines-without-value", "--thousands-comma",
                                           "--channel", "--annotations", "--export-beats"};

// Most worker threads: far more than any machine has CPUs, and few enough that a slip of the
// keyboard (--threads 100000000) cannot ask for the memory of millions of threads.
constexpr unsigned kMaxThreads = 1024;

// Checks --threads before it is converted, so that a number too large for any type gets the same
// message as one above the limit.
CLI::Validator ThreadCount() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            unsigned value = 0;
            const char* last = text.data() + text.size();
            const auto [end, ec] = std::from_chars(text.data(), last, value);
            if (ec != std::errc{} || end != last || value > kMaxThreads) {
                return "expects a whole number from 0 to " + std::to_string(kMaxThreads) +
                       ", got '" + text + "'";
            }
            return {};
        },
        "0.." + std::to_string(kMaxThreads));
}

// Refuses an empty value (--column ""), which would otherwise read as the option not given. It
// has no description, so that the help shows the option as it is.
CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) -> std::string { return text.empty() ? "expects a value, got an empty one (leave the option out for its default)" : ""; }, "");
}

// An option that takes a value; an empty value is a usage error, checked before any other check.
template <typename T>
CLI::Option* AddValue(CLI::App& app, const char* name, T& value, const char* description) {
    return app.add_option(name, value, description)->check(NotEmpty());
}

// The option table: each option, its value and its help, in the order the help lists them.
void DeclareOptions(CLI::App& app, OptionValues& v) {
    app.add_option("FILE", v.files, "RR record files ('-' = standard input)");
    app.add_flag("--json", v.json, "Print one JSON document (an array of them for several files)");
    app.add_flag("--summary-csv", v.csv,
                 "Print one CSV row per file (study summary) instead of grids and reports");
    AddValue(app, "--unit", v.unit, "Unit of the values: auto (s when the median is below 10), ms, s, us")
        ->check(CLI::IsMember({"auto", "ms", "s", "us"}));
    AddValue(app, "--column", v.column,
             "Take the values from field N (1-based) or from the column the header names NAME");
    AddValue(app, "--row-type", v.rowType,
             "In an event log whose rows name their type, read the rows of type NAME (else the one type "
             "that names beat intervals, such as RR or IBI)");
    AddValue(app, "--separator", v.separator, "Field separator: blank, tab, comma (or ','), semicolon (or ';')")
        ->check(CLI::IsMember({"blank", "space", "tab", "comma", ",", "semicolon", ";"}));
    AddValue(app, "--decimal-comma", v.decimalComma, "Whether a comma in a number is a decimal comma: yes, no")
        ->check(CLI::IsMember({"yes", "no"}));
    app.add_flag("--skip-lines-without-value", v.skipLines,
                 "Leave out, each with a note, lines after the first value without an RR value: lines of "
                 "words (a footer, a label) and rows with an empty RR field (a beat the device did not measure)");
    app.add_flag("--thousands-comma", v.thousandsComma,
                 "A comma between digits groups thousands (1,012 = 1012), never a decimal comma nor a separator");
    AddValue(app, "--input", v.input,
             "What the values are: intervals (default), beat-times (rising times of the beats), "
             "peaks (rising sample indices of R peaks; needs the sample rate), ecg (samples of an ECG "
             "lead, one per line or in --column; needs --sample-rate or a time column; the beats are detected)")
        ->check(CLI::IsMember({"intervals", "beat-times", "peaks", "ecg"}));
    AddValue(app, "--sample-rate", v.sampleRate,
             "Sample rate of peak indices or ECG samples, Hz (else taken from a header such as 'Fs: 500', "
             "or an ECG's time column)");
    AddValue(app, "--channel", v.channel,
             "Channel of a signal record (WFDB, EDF/BDF, ISHNE) to find the beats on: N (from 1) or its "
             "label (case ignored); default: the first labelled as an ECG lead");
    AddValue(app, "--annotations", v.annotations,
             "Take the beats of a signal record from its annotation file NAME.EXT (WFDB: atr, qrs ...; "
             "ISHNE: ann; EDF+: edf, the file's own) instead of the detector");
    AddValue(app, "--export-beats", v.exportBeats,
             "Write every beat of the one signal record FILE to this CSV: time_s,rr_ms,kind");
    app.add_flag("--force", v.force,
                 "Analyse a record although more than a fifth of it lies outside 250-2500 ms (with warnings)");
    AddValue(app, "--threads", v.threads, "Worker threads (0 = one per CPU)")->check(ThreadCount());
    AddValue(app, "--artefacts", v.artefactMode,
             "Artefacts (missed, extra, ectopic beats): detect (default: reported on stderr, the "
             "analysis unchanged), correct (the corrected series is analysed), off")
        ->check(CLI::IsMember({"detect", "correct", "off"}));
    AddValue(app, "--artefact-method", v.artefactMethod,
             "How artefacts are found: lipponen (Lipponen & Tarvainen 2019, default) or threshold")
        ->check(CLI::IsMember({"lipponen", "threshold"}));
    AddValue(app, "--artefact-threshold", v.artefactThreshold,
             "Threshold filter: very-low (450 ms), low (350), medium (250, default), strong (150), "
             "very-strong (50), or a number of ms; implies --artefact-method threshold");
    app.add_flag("--indices", v.indices,
                 "Also compute the standard HRV indices (time domain, stress index, spectra, "
                 "nonlinear) of each record: a block after the report, an \"indices\" object in "
                 "JSON, columns in the summary CSV");
    AddValue(app, "--welch-window", v.welchWindow, "Welch segment length for --indices, s (default 256)");
    AddValue(app, "--bands", v.bands, "Band edges for --indices, Hz: VLF,LF,HF,END (default 0,0.04,0.15,0.4)");
    DeclarePartOptions(app, v.parts);
    AddValue(app, "--lang", v.lang,
             "Language of the report and its blocks (indices, segments, orthostatic test) and of the JSON's "
             "report texts: ru (default) or en; the grid's header, the JSON keys and these messages stay as they are")
        ->check(CLI::IsMember({"ru", "en"}));
    AddValue(app, "--edits", v.edits,
             "Apply the hand edits saved in FILE.kest-edits.json to the one FILE (its SHA-256 is checked; "
             "--force applies them to a changed record)");
    app.set_version_flag("--version", std::string("kest-hrv-cli ") + KEST_VERSION);
}

// "VLF,LF,HF,END": four plain decimal numbers (Hz); nullopt for anything else.
std::optional<FrequencyBands> ParseBands(const std::string& text) {
    double edges[4];
    const char* at = text.data();
    const char* const last = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        const auto [end, ec] = std::from_chars(at, last, edges[i]);
        if (ec != std::errc{} || end == at) return std::nullopt;
        at = end;
        if (i < 3) {
            if (at == last || *at != ',') return std::nullopt;
            ++at;
        }
    }
    if (at != last) return std::nullopt;
    return FrequencyBands{edges[0], edges[1], edges[2], edges[3]};
}

OutputForm OutputFormFrom(const OptionValues& v) {
    if (v.json && v.csv) {
        throw CLI::ValidationError("--json and --summary-csv", "choose one of them");
    }
    return v.json ? OutputForm::Json : v.csv ? OutputForm::SummaryCsv : OutputForm::Text;
}

ArtefactSettings ArtefactSettingsFrom(const OptionValues& v) {
    ArtefactSettings artefacts;
    if (!v.artefactThreshold.empty()) {
        if (v.artefactMethod == "lipponen") {
            throw CLI::ValidationError("--artefact-threshold", "applies to --artefact-method threshold, not lipponen");
        }
        const std::optional<double> ms = ParseArtefactThreshold(v.artefactThreshold);
        if (!ms) {
            throw CLI::ValidationError("--artefact-threshold " + v.artefactThreshold,
                                       "expects very-low, low, medium, strong, very-strong or a "
                                       "positive number of ms");
        }
        artefacts.options.thresholdMs = *ms;
        artefacts.options.method = ArtefactMethod::Threshold;
    }
    if (v.artefactMethod == "threshold") artefacts.options.method = ArtefactMethod::Threshold;
    artefacts.mode = v.artefactMode == "correct" ? ArtefactMode::Correct
                     : v.artefactMode == "off"   ? ArtefactMode::Off
                                                 : ArtefactMode::Detect;
    artefacts.explicitly = !v.artefactMode.empty() || !v.artefactMethod.empty() || !v.artefactThreshold.empty();
    return artefacts;
}

// The options of the indices; nullopt without --indices, where their own options are refused.
std::optional<IndexOptions> IndexOptionsFrom(const CLI::App& app, const OptionValues& v) {
    const bool welchGiven = app.count("--welch-window") != 0;
    if (!v.indices) {
        if (welchGiven || !v.bands.empty()) {
            const bool both = welchGiven && !v.bands.empty();
            throw CLI::ValidationError(both ? "--welch-window and --bands" : v.bands.empty() ? "--welch-window" : "--bands",
                                       both ? "apply with --indices only" : "applies with --indices only");
        }
        return std::nullopt;
    }
    IndexOptions options;
    options.spectrum.welchWindowSeconds = v.welchWindow;
    if (!v.bands.empty()) {
        const std::optional<FrequencyBands> edges = ParseBands(v.bands);
        if (!edges) {
            throw CLI::ValidationError("--bands", "expects four numbers in Hz separated by ',', got '" + v.bands + "'");
        }
        options.spectrum.bands = *edges;
    }
    try {
        ValidateSpectrumOptions(options.spectrum);
    } catch (const std::invalid_argument& e) {
        throw CLI::ValidationError("--welch-window/--bands", e.what());
    }
    return options;
}

// Standard input can be read once: given twice, two readers would split its lines between them.
void CheckStandardInputOnce(const std::vector<std::string>& files) {
    if (std::count(files.begin(), files.end(), "-") > 1) {
        throw CLI::ValidationError("FILE -", "standard input is given more than once, and can be read only once; "
                                             "give '-' once");
    }
}

bool IsCommaSeparator(const std::string& separator) { return separator == "comma" || separator == ","; }

// Without a FILE the reading options apply to nothing: name those given, so that one that took a
// file name as its value ("--column rr.txt") is plain to see.
void CheckReadingOptionsHaveFiles(const CLI::App& app, const OptionValues& v) {
    if (!v.files.empty()) return;
    std::error_code ec;
    if (!v.column.empty() && std::filesystem::is_regular_file(v.column, ec)) {
        throw CLI::ValidationError("--column " + v.column, "took the file as its value; give the field first: "
                                                           "--column N FILE or --column NAME FILE");
    }
    std::string given;
    for (const char* name : kReadingOptions) {
        if (app.count(name) != 0) given += (given.empty() ? "" : ", ") + std::string(name);
    }
    if (!given.empty()) {
        throw CLI::ValidationError(given, std::string(given.find(',') == std::string::npos ? "applies" : "apply") +
                                              " to FILE arguments only, and no FILE is given");
    }
}

// --column N (a field number from 1) or --column NAME (a header's name).
void ColumnFrom(const std::string& column, ReadOptions& read) {
    if (column.empty()) return;
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((column[0] == '-' || column[0] == '+') && digits(std::string_view(column).substr(1))) {
        throw CLI::ValidationError("--column " + column, "fields are numbered from 1, without a sign");
    }
    if (!digits(column)) {
        read.columnName = column;
        return;
    }
    std::size_t n = 0;
    const auto r = std::from_chars(column.data(), column.data() + column.size(), n);
    if (r.ec != std::errc{} || n > kMaxLineLength) {
        throw CLI::ValidationError("--column " + column, "no line has that many fields");
    }
    if (n == 0) {
        throw CLI::ValidationError("--column 0", "fields are numbered from 1");
    }
    read.column = n;
}

std::optional<double> SampleRateFrom(const std::string& sampleRate) {
    if (sampleRate.empty()) return std::nullopt;
    double hz = 0;
    const auto r = std::from_chars(sampleRate.data(), sampleRate.data() + sampleRate.size(), hz);
    if (r.ec != std::errc{} || r.ptr != sampleRate.data() + sampleRate.size() || !(hz > 0) || !std::isfinite(hz)) {
        throw CLI::ValidationError("--sample-rate " + sampleRate, "give a positive number of Hz");
    }
    return hz;
}

ReadOptions ReadOptionsFrom(const CLI::App& app, const OptionValues& v) {
    if (v.thousandsComma && (!v.decimalComma.empty() || IsCommaSeparator(v.separator))) {
        throw CLI::ValidationError("--thousands-comma", "a comma cannot also be a decimal comma or the separator");
    }
    CheckReadingOptionsHaveFiles(app, v);
    if (v.decimalComma == "yes" && IsCommaSeparator(v.separator)) {
        throw CLI::ValidationError("--decimal-comma yes and --separator comma",
                                   "a comma cannot be both; choose one of them");
    }
    ReadOptions read;
    read.groupingComma = v.thousandsComma;
    read.skipLines = v.skipLines;
    ColumnFrom(v.column, read);
    read.rowType = v.rowType;
    read.sampleRate = SampleRateFrom(v.sampleRate);
    read.unit = v.unit == "ms"   ? RRUnit::Milliseconds
                : v.unit == "s"  ? RRUnit::Seconds
                : v.unit == "us" ? RRUnit::Microseconds
                                 : RRUnit::Auto;
    if (!v.separator.empty()) {
        read.separator = v.separator == "tab"                                     ? FieldSeparator::Tab
                         : IsCommaSeparator(v.separator)                          ? FieldSeparator::Comma
                         : v.separator == "semicolon" || v.separator == ";"       ? FieldSeparator::Semicolon
                                                                                  : FieldSeparator::Blank;
    }
    if (!v.decimalComma.empty()) {
        read.decimalComma = v.decimalComma == "yes";
    }
    read.input = v.input == "beat-times" ? InputKind::BeatTimes
                 : v.input == "peaks"    ? InputKind::Peaks
                                         : InputKind::Intervals;
    read.force = v.force;
    return read;
}

// The options of signal records; --input ecg takes --column and --sample-rate for itself.
SignalSettings SignalSettingsFrom(const CLI::App& app, const OptionValues& v, ReadOptions& read) {
    SignalSettings s;
    s.ecgText = v.input == "ecg";
    if (s.ecgText) {
        for (const char* name : {"--unit", "--separator", "--decimal-comma", "--thousands-comma",
                                 "--skip-lines-without-value", "--force", "--channel", "--annotations"}) {
            if (app.count(name) != 0) {
                throw CLI::ValidationError(std::string(name) + " and --input ecg",
                                           std::string("do not go together: an ECG text has one lead, in --column, "
                                                       "and its beats are detected"));
            }
        }
        if (std::count(v.files.begin(), v.files.end(), "-") != 0) {
            throw CLI::ValidationError("--input ecg and FILE -", "an ECG is read from a file; give its name");
        }
        s.ecg.sampleRate = read.sampleRate;
        s.ecg.column = read.column.value_or(0);
        s.ecg.columnName = read.columnName;
        read = ReadOptions{};
    }
    if (!v.channel.empty()) s.channel = v.channel;
    s.annotations = v.annotations;
    if (!v.annotations.empty() && (v.annotations.find('/') != std::string::npos || v.annotations[0] == '.')) {
        throw CLI::ValidationError("--annotations " + v.annotations,
                                   "expects the annotation file's extension (atr, qrs, ann ...), without a dot or a folder");
    }
    if (app.count("--export-beats") != 0) {
        if (v.files.size() != 1 || v.files[0] == "-") {
            throw CLI::ValidationError("--export-beats", "applies to one signal record FILE, not standard input");
        }
        s.exportBeats = v.exportBeats;
    }
    return s;
}

// The settings of a run, once every option has passed its checks; throws CLI::ValidationError
// for one that does not.
Settings SettingsFrom(const CLI::App& app, const OptionValues& v) {
    CheckStandardInputOnce(v.files);
    Settings settings;
    settings.form = OutputFormFrom(v);
    settings.artefacts = ArtefactSettingsFrom(v);
    settings.indices = IndexOptionsFrom(app, v);
    settings.read = ReadOptionsFrom(app, v);
    settings.signal = SignalSettingsFrom(app, v, settings.read);
    settings.threads = v.threads;
    settings.decimalSeparator = LocaleDecimalSeparator();
    settings.sections = settings.form == OutputForm::Text && v.files.size() > 1;
    settings.parts = PartSettingsFrom(app, v.parts);
    settings.language = v.lang == "en" ? Language::English : Language::Russian;
    if (app.count("--edits") != 0) {
        if (v.files.size() != 1 || v.files[0] == "-") {
            throw CLI::ValidationError("--edits", "applies to one FILE, not standard input");
        }
        if (settings.artefacts.mode == ArtefactMode::Correct) {
            throw CLI::ValidationError("--edits and --artefacts correct",
                                       "the edits file accepts or rejects the corrections itself; leave out --artefacts correct");
        }
        settings.editsFile = v.edits;
    }
    if (settings.parts.orthostatic && settings.form == OutputForm::SummaryCsv) {
        throw CLI::ValidationError("--protocol orthostatic and --summary-csv", "the summary has no columns for the test; use --json");
    }
    return settings;
}

// Writes a text that is the whole output (help, version); 0 once it is written, 1 if it is not.
int WriteAll(std::ostream& out, std::ostream& err, std::string_view text) {
    try {
        WriteChecked(out, text);
        FlushChecked(out);
    } catch (const OutputError& e) {
        err << "kest-hrv-cli: error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{kDescription, "kest-hrv-cli"};
    OptionValues given;
    DeclareOptions(app, given);
    CommandLine line;
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
        line.settings = SettingsFrom(app, given);
    } catch (const CLI::CallForHelp&) {
        line.exitStatus = WriteAll(out, err, app.help());
    } catch (const CLI::CallForVersion&) {
        line.exitStatus = WriteAll(out, err, app.version() + '\n');
    } catch (const CLI::ParseError& e) {
        err << "kest-hrv-cli: error: " << e.what() << "\nRun with --help for more information.\n";
        line.exitStatus = 2;
    }
    line.files = std::move(given.files);
    return line;
}

}  // namespace kest::cli
