/*
 * Carries out the `subject` and `exam` commands on the database of examinations. After
 * IsStoreCommand has recognised such a command line, RunStoreCommand has SplitCommand take out
 * --db and the two command words, and Dispatch calls the handler, which parses its own options and
 * opens the store. Handlers report trouble by throwing, and RunStoreCommand alone turns that into
 * a message and an exit status. `exam save` and, for examinations without stored output, `exam
 * show` run the normal analysis through RunCli.
 */
#include "cli/store_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "cli/cli.h"
#include "cli/indices_output.h"
#include "cli/json_output.h"
#include "cli/output_buffer.h"
#include "cli/summary_csv.h"
#include "cli/text_output.h"
#include "core/base/number_format.h"
#include "core/base/text_safety.h"
#include "core/model/no_diagnosis.h"
#include "core/store/analysis_results.h"
#include "core/store/examination_export.h"
#include "core/store/history.h"
#include "core/base/sha256.h"
#include "core/record/run_settings.h"
#include "core/store/sqlite_store.h"

#ifndef KEST_VERSION
// Stored with each saved examination and compared by ShowAgain, which mentions a differing
// version.
#define KEST_VERSION "0.0.0"
#endif

namespace kest::cli {

namespace {

using nlohmann::json;

// Begins the error messages; the exception texts therefore carry no program name of their own.
constexpr const char* kProgram = "kest-hrv-cli: error: ";

/// A usage error: exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// Refused input or a failure: exit status 1; the message is whole.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr std::string_view kUsage =
    "Examinations: subjects and their analysed records, kept in one database\n"
    "($XDG_DATA_HOME/kest-hrv/examinations.sqlite unless --db PATH names another).\n"
    "  subject add --name \"Surname Given [Patronymic]\" --birth-date YYYY-MM-DD --sex f|m [--group G] [--notes N]\n"
    "  subject list [--json]\n"
    "  subject export FILE.json [--subject ID]...\n"
    "  subject import FILE.json\n"
    "  subject delete ID\n"
    "  exam save --subject ID [--date YYYY-MM-DD[THH:MM[:SS]]] [--conditions C] [--examiner E] [--notes N]\n"
    "            [analysis options] FILE...\n"
    "  exam list [--subject ID] [--json]\n"
    "  exam show ID [--json]\n"
    "  exam history --subject ID [--conditions C] [--usual-days 30|60] [--usual-sd 0.5|1] [--csv|--json]\n"
    "  exam delete ID\n"
    "C is lying, sitting, standing, orthostatic, or any other text.\n";

// Words a store failure for stderr, with the location first. The switch has no default, so a
// compiler can warn when a new StoreProblem is not handled; Failed breaks out to the general text
// at the end.
std::string StoreErrorText(const StoreError& e) {
    const std::string& p = e.path;
    switch (e.problem) {
        case StoreProblem::CannotCreate:
            return p + ": cannot create the database: " + e.detail;
        case StoreProblem::CannotOpen:
            return p + ": cannot open the database: " + e.detail;
        case StoreProblem::NotADatabase:
            return p + ": not a database of examinations (the file is not an SQLite database); it is left "
                       "unchanged; name another file with --db";
        case StoreProblem::Truncated:
            return p + ": the database is damaged: the file is shorter than its header says (cut off); it is "
                       "left unchanged; restore it from a copy or name another file with --db";
        case StoreProblem::Damaged:
            return p + ": the database is damaged (" + e.detail + "); it is left unchanged; restore it from a "
                       "copy or name another file with --db";
        case StoreProblem::OtherProgram:
            // A server has schemas and tables where a file has neither, so the wording and the
            // advice differ.
            if (IsServerLocation(p)) {
                return p + ": the schema holds tables of another program, not an examinations store of kest-hrv; "
                           "it is left unchanged; name another database or schema with --db";
            }
            return p + ": an SQLite database of another program, not an examinations database of kest-hrv; it "
                       "is left unchanged; name another file with --db";
        case StoreProblem::NewerSchema:
            return p + ": made by a newer version of kest-hrv (schema version " + std::to_string(e.version) +
                   ", this program knows up to " + std::to_string(e.known) +
                   "); it is left unchanged; open it with the newer version";
        case StoreProblem::BackupFailed:
            return p + ": cannot write the copy kept before the database is updated (" + e.detail +
                   "); nothing was changed";
        case StoreProblem::Busy:
            return p + ": another program kept the database locked too long; nothing was written; try again";
        case StoreProblem::UnknownSubject:
            return p + ": no subject has id " + std::to_string(e.id) + " (see: subject list)";
        case StoreProblem::UnknownExamination:
            return p + ": no examination has id " + std::to_string(e.id) + " (see: exam list)";
        case StoreProblem::DuplicateImport:
            return p + ": the database holds a subject of the file already (subject " + std::to_string(e.id) +
                   "); nothing was imported";
        // Unlike its neighbours this one reports a deletion that has taken effect. It still
        // arrives as a StoreError, so the command ends with status 1.
        case StoreProblem::ScrubPending:
            if (IsServerLocation(p)) {
                return p + ": deleted, but what was deleted stays in the server's pages for now (" + e.detail +
                       "); the tables' owner removes it with VACUUM FULL subject, examination, examination_index";
            }
            return p + ": deleted, but another program has the database open: what was deleted leaves the "
                       "file's pages only when that program closes it";
        case StoreProblem::BadData:
            return p + ": a value was refused (" + e.detail + "); nothing was written";
        case StoreProblem::Failed:
            break;
    }
    return p + ": " + e.detail + "; nothing was written";
}

// --- arguments ------------------------------------------------------------------------------

/// The command's words and options once --db is taken out.
struct Command {
    // Empty when --db was not given; the default path is then used.
    std::optional<std::string> db;
    std::vector<std::string> rest;  ///< everything after the two command words
    std::string group;              ///< subject | exam
    std::string verb;
};

// A lone "-" is not an option and counts as an ordinary word. "-5" is one, so a negative ID is
// refused as an unknown option before it is read as a number.
bool IsOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// The first two words that are not options become group and verb; --db is taken out wherever it
// stands. "--db x.sqlite exam list --json" gives db "x.sqlite", group "exam", verb "list" and rest
// {"--json"}.
Command SplitCommand(const std::vector<std::string>& args) {
    Command c;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--db") {
            if (i + 1 >= args.size()) throw UsageError("--db needs the database file: --db PATH");
            if (c.db) throw UsageError("--db is given twice");
            // The next word is the value whatever it looks like, and it is skipped so that it
            // cannot be taken for a command word.
            c.db = args[++i];
            continue;
        }
        if (a.rfind("--db=", 0) == 0) {
            if (c.db) throw UsageError("--db is given twice");
            // 5 is the length of "--db=".
            c.db = a.substr(5);
            continue;
        }
        if (c.group.empty() && !IsOption(a)) {
            c.group = a;
            continue;
        }
        if (!c.group.empty() && c.verb.empty() && !IsOption(a)) {
            c.verb = a;
            continue;
        }
        c.rest.push_back(a);
    }
    // Tested after the loop so that both `--db ""` and `--db=` are refused.
    if (c.db && c.db->empty()) throw UsageError("--db needs the database file: --db PATH");
    return c;
}

/// The options of one command: each name takes a value or is a flag; the other words are its
/// positional arguments.
struct Parsed {
    // Each occurrence of an option adds one entry, an empty one for a flag. A name that is present
    // therefore has at least one value, which One relies on when it takes the front.
    std::map<std::string, std::vector<std::string>> values;
    std::vector<std::string> positional;
    bool Has(const std::string& name) const { return values.count(name) != 0; }
    // For options that may be given once: a repeated one is a usage error, found only when it is
    // asked for. `subject export` reads `values` directly, since its --subject may be repeated.
    std::optional<std::string> One(const std::string& name) const {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        if (it->second.size() > 1) throw UsageError(name + " is given more than once");
        return it->second.front();
    }
};

// Sorts the words left by SplitCommand against the two lists of names the command accepts;
// `command` only begins the error messages. An option in neither list is refused, so a misspelt
// one is not silently ignored.
Parsed ParseOptions(const std::string& command, const std::vector<std::string>& rest,
                    std::initializer_list<std::string_view> withValue, std::initializer_list<std::string_view> flags) {
    Parsed p;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        std::string a = rest[i];
        if (!IsOption(a)) {
            p.positional.push_back(a);
            continue;
        }
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--notes=a=b" has the value "a=b". Words with a single
        // dash are not split.
        if (const auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
            if (inlineValue) {
                p.values[a].push_back(*inlineValue);
            } else {
                if (i + 1 >= rest.size()) throw UsageError(command + ": " + a + " needs a value");
                // The following word is taken even if it begins with a dash, so a note may be
                // "-x".
                p.values[a].push_back(rest[++i]);
            }
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end() && !inlineValue) {
            // A flag takes no value: "--json=1" does not match here and is refused below.
            p.values[a].push_back({});
        } else {
            throw UsageError(command + ": unknown option " + a);
        }
    }
    return p;
}

// The whole text must be a number: from_chars stops at the "a" of "12a", so the end is compared
// too. It accepts no leading blank or '+', and it reports overflow through `ec`. Zero and negative
// numbers are refused as well.
std::int64_t ParseId(const std::string& command, const std::string& what, const std::string& text) {
    std::int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v <= 0) {
        throw UsageError(command + ": " + what + " expects a positive whole number, got '" + text + "'");
    }
    return v;
}

std::int64_t OneId(const std::string& command, const Parsed& p) {
    if (p.positional.size() != 1) throw UsageError(command + ": give one ID");
    return ParseId(command, "ID", p.positional[0]);
}

/// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS", as stored: the date alone, or the
/// date and time with seconds. Refused with the option's name.
std::string ParseDate(const std::string& option, const std::string& text, bool timeAllowed) {
    const std::string expected = timeAllowed ? "YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS" : "YYYY-MM-DD";
    // Only builds the exception; the callers throw it, so the compiler sees where the function
    // ends.
    const auto bad = [&](const std::string& why) {
        return Refused(option + " " + text + ": " + why + " (expected " + expected + ")");
    };
    // The length is tested first, so the fixed positions read further down exist. A time after the
    // date is refused here when the option takes a date only, as --birth-date does.
    if (text.size() < 10 || !CivilDay(text) || (text.size() > 10 && !timeAllowed)) {
        // Text of the right shape that CivilDay refuses is "no such date"; "2024/05/01" or a wrong
        // length is "not a date".
        throw bad(text.size() >= 10 && text[4] == '-' && text[7] == '-' && text.size() == 10 ? "no such date"
                                                                                               : "not a date");
    }
    if (text.size() == 10) return text;
    // Reads the two digits at a position. A missing or wrong character gives -1, which the range
    // check below refuses together with hours above 23.
    const auto two = [&](std::size_t at) -> int {
        if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9') return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    // Only 16 characters (to the minute) or 19 (to the second) are accepted. The length is tested
    // before positions 13 and 16 are read, so these tests must keep their order.
    if (text[10] != 'T' || (text.size() != 16 && text.size() != 19) || text[13] != ':' ||
        (text.size() == 19 && text[16] != ':')) {
        throw bad("not a date and time");
    }
    const int h = two(11), m = two(14), s = text.size() == 19 ? two(17) : 0;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) throw bad("no such time");
    // Adding the seconds gives stored times one form: "2024-05-01T09:30" becomes
    // "2024-05-01T09:30:00".
    return text.size() == 19 ? text : text + ":00";
}

// Refuses text typed in that is not valid UTF-8 (the store and its JSON hold UTF-8 only).
void RequireUtf8(const std::string& option, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // A byte below 0x80 is a character by itself; for others Utf8Length gives the length, 0
        // meaning invalid. That 0 must throw, or the loop would not move on. The message counts
        // bytes from 1.
        const std::size_t n = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8Length(text, i);
        if (n == 0) throw Refused(option + " is not valid UTF-8 (byte " + std::to_string(i + 1) + ")");
        i += n;
    }
}

// The shortest digits that read back to the same double, always with a decimal point whatever the
// locale, so tables stay readable by other programs.
std::string Number(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// --- opening the store ----------------------------------------------------------------------

// --db names a file, or a server by a postgresql:// URI.
std::unique_ptr<ExaminationStore> Open(const Command& c) { return OpenStore(c.db ? *c.db : DefaultStorePath().string()); }

// As messages name it: a server's password masked.
std::string StorePath(const Command& c) { return ShownLocation(c.db ? *c.db : DefaultStorePath().string()); }

// Flushes at once, so that a write failure held back by the stream's buffer still turns into an
// error and an exit status.
void WriteOut(std::ostream& out, const std::string& text) {
    WriteChecked(out, text);
    FlushChecked(out);
}

// --- subject ------------------------------------------------------------------------------

json SubjectJson(const Subject& s) {
    // The keys are the same for each subject: a missing patronymic or group is null, not left out.
    return {{"id", s.id}, {"surname", s.surname}, {"given_name", s.givenName},
            {"patronymic", s.patronymic ? json(*s.patronymic) : json(nullptr)}, {"birth_date", s.birthDate},
            {"sex", s.sex == Sex::Male ? "m" : "f"}, {"group", s.group ? json(*s.group) : json(nullptr)},
            {"notes", s.notes}, {"created_at", s.createdAt}, {"changed_at", s.changedAt}};
}

// One cell of a tab-separated table: tabs and line ends in free text become blanks.
std::string Cell(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; }, ' ');
    return text;
}

int SubjectAdd(const Command& c, std::ostream& out) {
    const Parsed p = ParseOptions("subject add", c.rest, {"--name", "--birth-date", "--sex", "--group", "--notes"}, {});
    if (!p.positional.empty()) throw UsageError("subject add: unexpected argument '" + p.positional[0] + "'");
    // These checks make the later dereferences of One() valid for the three required options.
    for (const char* required : {"--name", "--birth-date", "--sex"}) {
        if (!p.Has(required)) throw UsageError(std::string("subject add: ") + required + " is required");
    }
    const std::string sex = *p.One("--sex");
    if (sex != "f" && sex != "m") throw UsageError("subject add: --sex expects f or m, got '" + sex + "'");
    // Only free text needs this; sex and birth date are held to fixed forms by their own checks.
    for (const char* option : {"--name", "--group", "--notes"}) {
        if (const auto v = p.One(option)) RequireUtf8(option, *v);
    }
    // Splits at white space, so extra blanks between or around the words do not count. The order
    // is fixed: surname, given name, then an optional patronymic.
    std::istringstream words(*p.One("--name"));
    std::vector<std::string> parts{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (parts.empty()) throw Refused("subject add: --name is empty: give \"Surname Given [Patronymic]\"");
    if (parts.size() < 2 || parts.size() > 3) {
        throw Refused("subject add: --name has " + std::to_string(parts.size()) +
                      (parts.size() == 1 ? " word" : " words") +
                      ": give \"Surname Given [Patronymic]\" (join the parts of a compound name with '-')");
    }
    Subject s;
    s.surname = parts[0];
    s.givenName = parts[1];
    if (parts.size() == 3) s.patronymic = parts[2];
    s.birthDate = ParseDate("--birth-date", *p.One("--birth-date"), false);
    s.sex = sex == "m" ? Sex::Male : Sex::Female;
    // An empty --group is stored as no group, so JSON shows null and not "".
    if (const auto g = p.One("--group"); g && !g->empty()) s.group = *g;
    s.notes = p.One("--notes").value_or("");
    // The store is opened only now, so a refused argument leaves the database untouched. The new
    // ID is the only output, for a script to pick up.
    const Subject added = Open(c)->AddSubject(s);
    WriteOut(out, std::to_string(added.id) + '\n');
    return 0;
}

int SubjectList(const Command& c, std::ostream& out) {
    const Parsed p = ParseOptions("subject list", c.rest, {}, {"--json"});
    if (!p.positional.empty()) throw UsageError("subject list: unexpected argument '" + p.positional[0] + "'");
    const std::vector<Subject> subjects = Open(c)->Subjects();
    std::string text;
    if (p.Has("--json")) {
        json all = json::array();
        for (const Subject& s : subjects) all.push_back(SubjectJson(s));
        // With the `replace` handler, bytes that are not valid UTF-8 become the replacement
        // character; by default dump would throw and the whole list would be lost.
        text = all.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
    } else {
        text = "id\tsurname\tgiven_name\tpatronymic\tbirth_date\tsex\tgroup\n";
        for (const Subject& s : subjects) {
            text += std::to_string(s.id) + '\t' + Cell(s.surname) + '\t' + Cell(s.givenName) + '\t' +
                    Cell(s.patronymic.value_or("")) + '\t' + s.birthDate + '\t' + (s.sex == Sex::Male ? "m" : "f") +
                    '\t' + Cell(s.group.value_or("")) + '\n';
        }
    }
    WriteOut(out, text);
    return 0;
}

int SubjectDelete(const Command& c) {
    const Parsed p = ParseOptions("subject delete", c.rest, {}, {});
    const std::int64_t id = OneId("subject delete", p);
    Open(c)->DeleteSubject(id);
    return 0;
}

// Writes `text` to a new file (mode 0600); an existing file is never replaced.
void WriteNewFile(const std::string& path, const std::string& text) {
    // O_EXCL makes the test for an existing file and its creation one step, so no other program
    // can slip a file in between.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Kept at once, since building the message could change errno.
        const int e = errno;
        throw Refused(path + ": " + (e == EEXIST ? std::string("the file exists; give a new file name")
                                                 : "cannot create it: " + std::generic_category().message(e)));
    }
    std::size_t done = 0;
    int e = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from `done`; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            e = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some failures show only at fsync or close. Both are checked, close is called in either case,
    // and the first error is the one reported.
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    // The file can be removed because O_EXCL made sure that this call created it; no half-written
    // export stays behind.
    if (e != 0) {
        ::unlink(path.c_str());
        throw Refused(path + ": cannot write it: " + std::generic_category().message(e) + "; nothing was written");
    }
}

int SubjectExport(const Command& c) {
    const Parsed p = ParseOptions("subject export", c.rest, {"--subject"}, {});
    if (p.positional.size() != 1) throw UsageError("subject export: give one FILE.json");
    // One store is kept open for all the reads below.
    const auto store = Open(c);
    std::vector<std::int64_t> ids;
    if (p.Has("--subject")) {
        for (const std::string& v : p.values.at("--subject")) ids.push_back(ParseId("subject export", "--subject", v));
    } else {
        // Without --subject all subjects are exported.
        for (const Subject& s : store->Subjects()) ids.push_back(s.id);
    }
    std::vector<SubjectRecord> records;
    for (const std::int64_t id : ids) {
        SubjectRecord r;
        const auto s = store->FindSubject(id);
        // Thrown before the file is created, so an unknown ID leaves no export behind.
        if (!s) throw StoreError(StoreProblem::UnknownSubject, StorePath(c), {}, id);
        r.subject = *s;
        for (const ExamListing& l : store->ListExaminations(id)) {
            // An examination that is listed but no longer found, for example deleted in the
            // meantime by another program, is left out without an error.
            if (auto e = store->LoadExamination(l.id)) r.examinations.push_back(std::move(*e));
        }
        records.push_back(std::move(r));
    }
    // Everything is gathered in memory first; the file is created as the last step.
    WriteNewFile(p.positional[0], ExportSubjects(records));
    return 0;
}

int SubjectImport(const Command& c, std::ostream& out) {
    const Parsed p = ParseOptions("subject import", c.rest, {}, {});
    if (p.positional.size() != 1) throw UsageError("subject import: give one FILE.json");
    const std::string& file = p.positional[0];
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Refused(file + ": cannot open it: " + std::generic_category().message(errno));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<SubjectRecord> records;
    try {
        // The whole file is parsed before the store is opened, so a malformed one cannot be
        // imported in part.
        records = ParseSubjects(text);
    } catch (const ExportFormatError& e) {
        throw Refused(file + ": " + e.what() + "; nothing was imported");
    }
    std::string ids;
    // Prints the IDs returned by the store, one a line; these are what later commands need, not
    // IDs from the file.
    for (const std::int64_t id : Open(c)->ImportSubjects(records)) ids += std::to_string(id) + '\n';
    WriteOut(out, ids);
    return 0;
}

// --- exam save ----------------------------------------------------------------------------

struct SaveRequest {
    std::int64_t subject = 0;
    // When empty, ExamOf takes the time from the record, or else from its file.
    std::optional<std::string> date;
    std::string conditions;
    std::string examiner;
    std::string notes;
    // The text of a JSON array. ExamSave must fill it before the run, because ExamOf copies it
    // while the records are being analysed.
    std::string readOptions;
};

/// The examination of one analysed record, with the outputs a normal run gives for it.
Examination ExamOf(const RecordAnalysed& r, const SaveRequest& q, std::string& notes) {
    // Fills everything but the file's SHA-256, which ExamSave adds after the run. Remarks about
    // the time of the recording are added to `notes`, not printed, since it is not yet known
    // whether anything will be saved.
    Examination e;
    e.subjectId = q.subject;
    e.conditions = q.conditions;
    e.examiner = q.examiner;
    e.notes = q.notes;
    e.sourceName = std::string(r.source);
    const ArtefactRun& a = r.artefacts;
    // A correction brings its own list of artefacts, which belongs to the corrected series.
    // Without one `corrected` stays empty, unless hand edits fill it below.
    if (a.correction) {
        e.corrected = a.correction->intervals;
        e.artefacts = a.correction->artefacts;
    } else {
        e.artefacts = a.artefacts;
    }
    e.gaps = a.gaps;
    if (r.series != nullptr && r.series->edits) {
        // As the window keeps them: the record as read, the edits, and the series they gave.
        const AppliedEdits& edits = *r.series->edits;
        // With hand edits `rr` holds the record as it was read, so the edited series that was
        // analysed needs this other place. If artefacts were corrected too, that later series is
        // already there.
        if (!a.correction) e.corrected.assign(r.rr.begin(), r.rr.end());  // else corrected above
        e.rr = edits.recordIntervals;
        e.edits = edits.edits;
        e.editsBy = edits.by;
        e.editsAt = edits.at;
    } else {
        e.rr.assign(r.rr.begin(), r.rr.end());
    }
    e.settingsJson = RunSettingsJson(r.runSettings);
    ResultSettings& st = e.settings;
    st.artefactMode = a.mode == ArtefactMode::Off      ? StoredArtefactMode::Off
                      : a.mode == ArtefactMode::Correct ? StoredArtefactMode::Correct
                                                        : StoredArtefactMode::Detect;
    // Off in the requested settings wins over the mode that the artefact run carries.
    if (r.artefactSettings.mode == ArtefactMode::Off) st.artefactMode = StoredArtefactMode::Off;
    st.artefactsExplicit = r.artefactSettings.explicitly;
    st.artefacts = r.artefactSettings.options;
    st.indices = r.indexOptions;
    st.readOptions = q.readOptions;
    e.programVersion = KEST_VERSION;
    const Analysis& an = r.analysis;
    e.results = ResultsOfAnalysis(an, a.Analysed(r.rr), r.indices);

    // The outputs, as a run of this one record prints them.
    const std::string sep(r.decimalSeparator);
    const std::span<const std::string> extra = r.extraReportLines;
    {
        // The text is collected in memory instead of streamed and then moved into the examination.
        // `exam show` prints it later just as it is stored here.
        OutputBuffer text;
        WriteTextReport(text, an, sep, false, extra, r.language);
        if (r.indices) {
            // Indices and settings follow the report only when indices were asked for, in this
            // order.
            AppendIndicesText(text.text(), *r.indices, sep, r.language);
            AppendSettingsText(text.text(), r.runSettings, sep, r.language);
        }
        e.outputText = std::move(text.text());
    }
    {
        // Without a series an empty list of gaps is passed.
        const std::optional<NoDiagnosis> why =
            WhyNoDiagnosis(an, r.series != nullptr ? std::span<const RecordGap>(r.series->gaps) : std::span<const RecordGap>());
        const std::string indicesJson = r.indices ? IndicesJson(*r.indices, *r.indexOptions) : std::string();
        OutputBuffer doc;
        // The optional parts are switched off by null or empty arguments: no indices when none
        // were computed, and artefacts only when their options were given explicitly.
        WriteJsonReport(doc, r.source, r.series, an, sep, false, r.indices ? &indicesJson : nullptr, extra,
                        r.artefactSettings.explicitly ? ArtefactsJson(r.series, a, r.artefactSettings) : "",
                        why ? &*why : nullptr, r.language, RunSettingsJson(r.runSettings));
        e.outputJson = std::move(doc.text());
    }

    // When it was recorded.
    const std::optional<std::string> stated = r.series != nullptr ? RecordedTimeInRecord(*r.series) : std::nullopt;
    const std::string name(r.source);
    // The time comes from --date first, then from the record itself, then from the file's
    // modification time; timeSource keeps which one it was.
    if (q.date) {
        e.recordedAt = *q.date;
        e.timeSource = TimeSource::Entered;
        // The texts are compared as they stand, so a --date of "2024-05-01" differs from a stated
        // "2024-05-01T09:30:00" and gives the note.
        if (stated && *stated != *q.date) {
            notes += name + ": note: the record says it was made at " + *stated + "; --date " + *q.date + " is taken\n";
        }
    } else if (stated) {
        e.recordedAt = *stated;
        e.timeSource = TimeSource::File;
    } else {
        struct stat st2 {};
        // If this fails too, recordedAt stays empty and ExamSave refuses to save.
        if (::stat(name.c_str(), &st2) == 0) {
            e.recordedAt = LocalTimeText(st2.st_mtime);
            e.timeSource = TimeSource::FileTime;
            notes += name + ": note: the record does not say when it was made; the file's time " + e.recordedAt +
                     " is taken (--date sets it)\n";
        }
    }
    return e;
}

int ExamSave(const Command& c, std::ostream& out, std::ostream& err) {
    // Separates its own options from those of the analysis, runs the analysis with an observer
    // that keeps an Examination for each record, and saves them only when the run has succeeded.
    // ParseOptions is not used here because it would refuse the analysis options.
    SaveRequest q;
    std::vector<std::string> analysis;  // passed on to the normal run
    std::optional<std::string> subject;
    bool subjectGiven = false;
    // Gives the value of "--name=value" or of "--name value"; in the second form it moves `i` on,
    // so that the value is not taken for a file.
    const auto take = [&](std::size_t& i, const std::string& name) -> std::string {
        const std::string& a = c.rest[i];
        if (a.size() > name.size() && a[name.size()] == '=') return a.substr(name.size() + 1);
        if (i + 1 >= c.rest.size()) throw UsageError("exam save: " + name + " needs a value");
        return c.rest[++i];
    };
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < c.rest.size(); ++i) {
        const std::string& a = c.rest[i];
        // Without '=' find gives npos, and the whole word is the name.
        const std::string name = a.substr(0, a.find('='));
        if (name == "--subject" || name == "--date" || name == "--conditions" || name == "--examiner" || name == "--notes") {
            if (++seen[name] > 1) throw UsageError("exam save: " + name + " is given more than once");
            const std::string v = take(i, name);
            if (name == "--subject") {
                subject = v;
                subjectGiven = true;
            } else if (name == "--date") {
                q.date = v;
            } else if (name == "--conditions") {
                // ExamHistory puts its filter through the same function, so both sides compare in
                // the same spelling.
                q.conditions = CanonicalConditions(v);
            } else if (name == "--examiner") {
                q.examiner = v;
            } else {
                q.notes = v;
            }
            continue;
        }
        if (a == "--summary-csv") throw UsageError("exam save: prints the text or the JSON of a run (--json), not --summary-csv");
        if (a == "-") throw UsageError("exam save: reads record files, not standard input ('-')");
        // Dispatch leaves --help to this loop for `exam save`, because here the word may also be
        // the value of an option, as in `--notes --help`.
        if (a == "--help" || a == "-h") {
            WriteOut(out, std::string(kUsage));
            return 0;
        }
        // Not judged here: RunCli checks these words and reports the wrong ones itself.
        analysis.push_back(a);
    }
    if (!subjectGiven) throw UsageError("exam save: --subject ID is required");
    RequireUtf8("--conditions", q.conditions);
    RequireUtf8("--examiner", q.examiner);
    RequireUtf8("--notes", q.notes);
    q.subject = ParseId("exam save", "--subject", *subject);
    if (q.date) q.date = ParseDate("--date", *q.date, true);
    // The value of an analysis option counts as a file here, such as the "ecg" of `--input ecg`. A
    // run left without a real file is caught by `builtIn` below.
    const bool anyFile = std::any_of(analysis.begin(), analysis.end(), [](const std::string& a) { return !IsOption(a); });
    if (!anyFile) throw UsageError("exam save: give the record FILE... to analyse and save");

    const auto store = Open(c);
    // Asked before the analysis, so that a wrong ID does not cost a whole run.
    if (!store->FindSubject(q.subject)) throw StoreError(StoreProblem::UnknownSubject, StorePath(c), {}, q.subject);

    std::mutex mutex;
    // What the observer keeps of one record until the run is over.
    struct Kept {
        std::size_t position;  // among the arguments
        Examination exam;
        std::string notes;
    };
    std::vector<Kept> exams;
    std::map<std::string, std::size_t> occurrences;
    std::string notes;
    bool builtIn = false;
    const RecordObserver observer = [&](const RecordAnalysed& r) {
        // Guards the list, the counts and `builtIn`. The examination is also built under the lock,
        // so records pass through here one at a time.
        const std::lock_guard lock(mutex);
        // No series means the built-in record, which has no file to save or hash.
        if (r.series == nullptr) {
            builtIn = true;
            return;
        }
        // The k-th record of a name is the k-th time the name was given (a file may be given twice).
        std::size_t k = occurrences[std::string(r.source)]++;
        // k goes down only where the name matches. For "a.rr --x b.rr a.rr" the second "a.rr" has
        // k = 1: index 0 matches and lowers it to 0, and the search stops at index 3.
        std::size_t at = 0;
        while (at < analysis.size() && (analysis[at] != r.source || k-- != 0)) ++at;
        std::string said;
        Examination e = ExamOf(r, q, said);
        exams.push_back({at, std::move(e), std::move(said)});
    };
    // The reading options as given: the analysis arguments but the files.
    json given = json::array();
    for (const std::string& a : analysis) {
        std::error_code ec;
        // Words that are option values stay in the list unless a regular file has that name. The
        // error_code form gives false instead of throwing on a path that cannot be examined.
        if (IsOption(a) || !std::filesystem::is_regular_file(a, ec)) given.push_back(a);
    }
    q.readOptions = given.dump(-1, ' ', false, json::error_handler_t::replace);
    // Prints the run's normal output as it goes; the observer has seen the records by the time
    // this returns.
    const int status = RunCli(analysis, out, err, observer);
    if (status != 0 || builtIn) {
        // Status 1 gets this line in addition to the run's own messages; another failure status is
        // passed on without it. The built-in record gives status 2, as a usage error does.
        if (status == 1 || builtIn) err << kProgram << "exam save: nothing was saved, as not every record could be analysed\n";
        return builtIn ? 2 : status;
    }
    // On several threads records can finish in any order; sorting by argument position makes the
    // new IDs follow the command line.
    std::stable_sort(exams.begin(), exams.end(), [](const Kept& a, const Kept& b) { return a.position < b.position; });
    std::vector<Examination> ordered;
    for (Kept& kept : exams) {
        notes += kept.notes;
        Examination& e = kept.exam;
        int error = 0;
        const std::string sha = Sha256HexOfFile(e.sourceName, error);
        // Hashes and times are settled for all records before the store is written, so a refusal
        // here leaves nothing saved, not even the records before it.
        if (error != 0) throw Refused(e.sourceName + ": cannot read it again for its SHA-256; nothing was saved");
        e.sourceSha256 = sha;
        if (e.recordedAt.empty()) throw Refused(e.sourceName + ": no time of the recording (give --date); nothing was saved");
        ordered.push_back(std::move(e));
    }
    // Saved in one call. The IDs must come back in the order of `ordered`, since the loop below
    // pairs them by index.
    const std::vector<std::int64_t> ids = store->SaveExaminations(ordered);
    std::string said = notes;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        said += ordered[i].sourceName + ": saved as examination " + std::to_string(ids[i]) + '\n';
    }
    // Printed only after the save has succeeded, so the notes on dates do not appear for
    // examinations that were not stored.
    err << said;
    return 0;
}

// --- exam list, show, history -------------------------------------------------------------

const char* SourceName(TimeSource s) {
    return s == TimeSource::File ? "file" : s == TimeSource::Entered ? "entered" : "file_time";
}

int ExamList(const Command& c, std::ostream& out) {
    const Parsed p = ParseOptions("exam list", c.rest, {"--subject"}, {"--json"});
    if (!p.positional.empty()) throw UsageError("exam list: unexpected argument '" + p.positional[0] + "'");
    std::optional<std::int64_t> subject;
    if (const auto s = p.One("--subject")) subject = ParseId("exam list", "--subject", *s);
    const auto store = Open(c);
    // Without this check an unknown ID would look like a subject who has no examinations yet.
    if (subject && !store->FindSubject(*subject)) throw StoreError(StoreProblem::UnknownSubject, StorePath(c), {}, *subject);
    const std::vector<ExamListing> exams = store->ListExaminations(subject);
    std::string text;
    if (p.Has("--json")) {
        json all = json::array();
        for (const ExamListing& l : exams) {
            json j{{"id", l.id}, {"subject", l.subjectId}, {"date", l.recordedAt}, {"date_from", SourceName(l.timeSource)},
                   {"conditions", l.conditions}, {"examiner", l.examiner}, {"source", l.sourceName}};
            // Without a summary these keys are still there, as null, so each entry has the same
            // shape.
            j["class"] = l.summary ? json(l.summary->functionalClass) : json(nullptr);
            j["percent"] = l.summary ? json(l.summary->percent) : json(nullptr);
            j["mean_ms"] = l.summary ? json(l.summary->meanMs) : json(nullptr);
            j["sdnn_ms"] = l.summary ? json(l.summary->sdnnMs) : json(nullptr);
            j["b1"] = l.summary ? json(l.summary->b1) : json(nullptr);
            j["rmssd_ms"] = l.rmssdMs ? json(*l.rmssdMs) : json(nullptr);
            all.push_back(j);
        }
        text = all.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
    } else {
        text = "exam\tsubject\tdate\tconditions\tclass\tpercent\tmean_ms\tsdnn_ms\tb1\trmssd_ms\tsource\n";
        for (const ExamListing& l : exams) {
            text += std::to_string(l.id) + '\t' + std::to_string(l.subjectId) + '\t' + l.recordedAt + '\t' +
                    Cell(l.conditions) + '\t';
            if (l.summary) {
                text += std::to_string(l.summary->functionalClass) + '\t' + std::to_string(l.summary->percent) + '\t' +
                        Number(l.summary->meanMs) + '\t' + Number(l.summary->sdnnMs) + '\t' + Number(l.summary->b1) + '\t';
            } else {
                // Five tabs stand for the five empty cells from class to b1, which keeps rmssd_ms
                // and source in their columns.
                text += "\t\t\t\t\t";
            }
            text += (l.rmssdMs ? Number(*l.rmssdMs) : std::string()) + '\t' + Cell(l.sourceName) + '\n';
        }
    }
    WriteOut(out, text);
    return 0;
}

// The output of an examination saved from the window, which keeps its series, settings and
// results but no terminal output: its record file analysed again with the settings it was saved
// with, where the file is still what was analysed (its SHA-256) and the settings name every input.
std::string ShowAgain(const Examination& e, std::int64_t id, bool asJson, std::ostream& err) {
    // `head` begins and `results` ends the refusals below, so each says what is the matter and
    // where the results can still be had.
    const std::string head = "exam show " + std::to_string(id) + ": saved from the window, without a terminal's output";
    const std::string results = "; 'exam history' and 'subject export' give its results";
    if (e.settingsJson.empty() || e.sourceName.empty()) throw Refused(head + results);
    std::vector<std::string> args;
    try {
        args = SettingsToArguments(e.settingsJson);
    } catch (const std::invalid_argument& x) {
        throw Refused(head + ", and its settings cannot be re-run (" + x.what() + ")" + results);
    }
    // The series depended on hand edits, and a new run can get them only through --edits; without
    // it the output would belong to a different series.
    if (!e.edits.empty() && std::find(args.begin(), args.end(), "--edits") == args.end()) {
        throw Refused(head + "; its hand edits are in no edits file beside the record, so it cannot be analysed "
                             "again" + results);
    }
    int error = 0;
    const std::string sha = Sha256HexOfFile(e.sourceName, error);
    // The hash decides, not the date or size of the file: with any change of content the new
    // output might not match the saved results.
    if (error != 0 || sha != e.sourceSha256) {
        throw Refused(head + "; its record file " + e.sourceName +
                      (error != 0 ? " cannot be read (" + std::generic_category().message(error) + ")"
                                  : " has changed since (SHA-256 " + sha + ", saved " + e.sourceSha256 + ")") +
                      ", so it cannot be analysed again" + results);
    }
    // The file goes last, after the options taken from the settings.
    if (asJson) args.insert(args.begin(), "--json");
    args.push_back(e.sourceName);
    // Both streams are collected, so a failing run prints nothing of its own; its notes are not
    // passed on even when it succeeds.
    std::ostringstream again, notes;
    // No observer is passed, so this run stores nothing.
    if (RunCli(args, again, notes) != 0) {
        throw Refused(head + "; analysing its record file again failed" + results);
    }
    err << "kest-hrv-cli: exam show " << id << ": saved from the window; its record file, unchanged, analysed "
        << "again with the settings it was saved with" +
               (e.programVersion != KEST_VERSION ? " (saved by version " + e.programVersion + ")" : std::string())
        << '\n';
    return again.str();
}

int ExamShow(const Command& c, std::ostream& out, std::ostream& err) {
    const Parsed p = ParseOptions("exam show", c.rest, {}, {"--json"});
    const std::int64_t id = OneId("exam show", p);
    const auto e = Open(c)->LoadExamination(id);
    if (!e) throw StoreError(StoreProblem::UnknownExamination, StorePath(c), {}, id);
    // Refers into `e`, which lives until the end of the function. Only an empty stored output
    // leads to a new analysis.
    const std::string& shown = p.Has("--json") ? e->outputJson : e->outputText;
    WriteOut(out, shown.empty() ? ShowAgain(*e, id, p.Has("--json"), err) : shown);
    return 0;
}

int ExamDelete(const Command& c) {
    const Parsed p = ParseOptions("exam delete", c.rest, {}, {});
    Open(c)->DeleteExamination(OneId("exam delete", p));
    return 0;
}

// The order must match `cells` in ExamHistory, 15 entries each, because header and rows are
// written separately.
constexpr std::string_view kHistoryColumns[] = {
    "exam", "date", "conditions", "class", "percent", "mean_ms", "sdnn_ms", "b1", "rmssd_ms",
    "ln_rmssd", "ln_rmssd_7d", "ln_rmssd_7d_cv", "usual_low", "usual_high", "outside"};

int ExamHistory(const Command& c, std::ostream& out) {
    const Parsed p = ParseOptions("exam history", c.rest, {"--subject", "--conditions", "--usual-days", "--usual-sd"},
                                  {"--csv", "--json"});
    if (!p.positional.empty()) throw UsageError("exam history: unexpected argument '" + p.positional[0] + "'");
    if (!p.Has("--subject")) throw UsageError("exam history: --subject ID is required");
    if (p.Has("--csv") && p.Has("--json")) throw UsageError("exam history: --csv and --json: choose one of them");
    const std::int64_t subject = ParseId("exam history", "--subject", *p.One("--subject"));
    // Keeps its own defaults for what the options do not set.
    UsualRange usual;
    if (const auto d = p.One("--usual-days")) {
        // Compared as text, so only these spellings pass: "1.0" for --usual-sd is refused although
        // it equals 1.
        if (*d != "30" && *d != "60") throw UsageError("exam history: --usual-days expects 30 or 60, got '" + *d + "'");
        usual.days = *d == "30" ? 30 : 60;
    }
    if (const auto s = p.One("--usual-sd")) {
        if (*s != "0.5" && *s != "1") throw UsageError("exam history: --usual-sd expects 0.5 or 1, got '" + *s + "'");
        usual.sd = *s == "1" ? 1.0 : 0.5;
    }
    const std::optional<std::string> only = p.One("--conditions") ? std::optional(CanonicalConditions(*p.One("--conditions")))
                                                                   : std::nullopt;
    const auto store = Open(c);
    if (!store->FindSubject(subject)) throw StoreError(StoreProblem::UnknownSubject, StorePath(c), {}, subject);
    std::vector<ExamListing> exams = store->ListExaminations(subject);
    // Filtered before the history is computed, so running values and the usual range rest only on
    // examinations under these conditions.
    if (only) std::erase_if(exams, [&](const ExamListing& l) { return l.conditions != *only; });
    std::vector<HistoryPoint> points;
    for (const ExamListing& l : exams) {
        // One point for each examination, in the same order; the loops below read values[i] for
        // exams[i] and depend on it.
        points.push_back({CivilDay(l.recordedAt).value_or(0), l.conditions, l.rmssdMs});
    }
    const std::vector<HistoryValues> values = ComputeHistory(points, usual);
    const auto opt = [](const std::optional<double>& v) { return v ? Number(*v) : std::string(); };
    // A value within the range, or one not judged, gives an empty cell; the JSON branch writes
    // null for it.
    const auto outside = [](Outside o) { return o == Outside::Low ? "low" : o == Outside::High ? "high" : ""; };
    std::string text;
    if (p.Has("--json")) {
        json all = json::array();
        const auto num = [](const std::optional<double>& v) { return v ? json(*v) : json(nullptr); };
        for (std::size_t i = 0; i < exams.size(); ++i) {
            const ExamListing& l = exams[i];
            const HistoryValues& v = values[i];
            const auto& m = l.summary;
            all.push_back({{"exam", l.id}, {"date", l.recordedAt}, {"conditions", l.conditions},
                           {"class", m ? json(m->functionalClass) : json(nullptr)},
                           {"percent", m ? json(m->percent) : json(nullptr)},
                           {"mean_ms", m ? json(m->meanMs) : json(nullptr)},
                           {"sdnn_ms", m ? json(m->sdnnMs) : json(nullptr)}, {"b1", m ? json(m->b1) : json(nullptr)},
                           {"rmssd_ms", num(l.rmssdMs)}, {"ln_rmssd", num(v.lnRmssd)}, {"ln_rmssd_7d", num(v.lnRmssd7d)},
                           {"ln_rmssd_7d_cv", num(v.lnRmssd7dCv)}, {"usual_low", num(v.usualLow)},
                           {"usual_high", num(v.usualHigh)},
                           {"outside", v.outside == Outside::No ? json(nullptr) : json(outside(v.outside))}});
        }
        text = all.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
    } else {
        // CSV and the plain table share the code below. They differ in the separator and in the
        // conditions, the one free text here: CSV puts it through CsvField, the table blanks its
        // tabs and line ends.
        const bool csv = p.Has("--csv");
        const char sep = csv ? ',' : '\t';
        for (std::size_t k = 0; k < std::size(kHistoryColumns); ++k) {
            if (k != 0) text += sep;
            text += kHistoryColumns[k];
        }
        text += '\n';
        for (std::size_t i = 0; i < exams.size(); ++i) {
            const ExamListing& l = exams[i];
            const HistoryValues& v = values[i];
            const auto& m = l.summary;
            const std::string cells[] = {
                std::to_string(l.id), l.recordedAt, csv ? CsvField(l.conditions) : Cell(l.conditions),
                m ? std::to_string(m->functionalClass) : "", m ? std::to_string(m->percent) : "",
                m ? Number(m->meanMs) : "", m ? Number(m->sdnnMs) : "", m ? Number(m->b1) : "", opt(l.rmssdMs),
                opt(v.lnRmssd), opt(v.lnRmssd7d), opt(v.lnRmssd7dCv), opt(v.usualLow), opt(v.usualHigh),
                outside(v.outside)};
            for (std::size_t k = 0; k < std::size(cells); ++k) {
                if (k != 0) text += sep;
                text += cells[k];
            }
            text += '\n';
        }
    }
    WriteOut(out, text);
    return 0;
}

// Prints the usage or picks the handler; the handler's result is the exit status. The group is
// taken to be "exam" if it is not "subject", which holds after IsStoreCommand.
int Dispatch(const Command& c, std::ostream& out, std::ostream& err) {
    const std::string what = c.group + (c.verb.empty() ? "" : " " + c.verb);
    if (c.verb.empty() || c.verb == "--help" ||
        std::find(c.rest.begin(), c.rest.end(), "--help") != c.rest.end()) {
        // A bare `exam` is an error with status 2, while `exam --help` prints the usage with
        // status 0.
        if (c.verb.empty() && std::find(c.rest.begin(), c.rest.end(), "--help") == c.rest.end()) {
            throw UsageError(c.group + ": give a command (see --help)");
        }
        // `exam save` goes on to its handler even with --help among its words, since only its own
        // loop can tell an option's value from a request for help.
        if (c.group != "exam" || c.verb != "save") {
            WriteOut(out, std::string(kUsage));
            return 0;
        }
    }
    if (c.group == "subject") {
        if (c.verb == "add") return SubjectAdd(c, out);
        if (c.verb == "list") return SubjectList(c, out);
        if (c.verb == "delete") return SubjectDelete(c);
        if (c.verb == "export") return SubjectExport(c);
        if (c.verb == "import") return SubjectImport(c, out);
    } else {
        if (c.verb == "save") return ExamSave(c, out, err);
        if (c.verb == "list") return ExamList(c, out);
        if (c.verb == "show") return ExamShow(c, out, err);
        if (c.verb == "history") return ExamHistory(c, out);
        if (c.verb == "delete") return ExamDelete(c);
    }
    // Reached when neither group knows the verb.
    throw UsageError("unknown command '" + what + "'");
}

}  // namespace

// The first word that is not an option decides, as in SplitCommand, and the value of --db is
// skipped. "--db subject exam list" is thus an `exam` command on a database called "subject", and
// a file named "exam" after another file does not count.
bool IsStoreCommand(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--db") {
            ++i;
            continue;
        }
        if (IsOption(args[i])) continue;
        return args[i] == "subject" || args[i] == "exam";
    }
    return false;
}

// The one place where errors become text and status: 2 for wrong usage, 1 for the rest. The
// handlers for particular types must stand before the one for std::exception, which would
// otherwise take UsageError and Refused as well and lose the difference in status.
int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return Dispatch(SplitCommand(args), out, err);
    } catch (const UsageError& e) {
        err << kProgram << e.what() << "\nRun with --help for more information.\n";
        return 2;
    } catch (const Refused& e) {
        err << kProgram << e.what() << '\n';
        return 1;
    } catch (const StoreError& e) {
        err << kProgram << StoreErrorText(e) << '\n';
        return 1;
    } catch (const OutputError& e) {
        err << kProgram << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << kProgram << "not enough memory\n";
        return 1;
    } catch (const std::exception& e) {
        err << kProgram << e.what() << '\n';
        return 1;
    }
}

}  // namespace kest::cli
