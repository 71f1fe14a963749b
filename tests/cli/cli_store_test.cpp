#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/store_commands.h"
#include "cli_run.h"
#include "core/store/sqlite_store.h"
#include "test_folder.h"

namespace {

using kest::cli::test::CliRun;
using kest::cli::test::Lines;
using kest::cli::test::RunWith;

const std::string kRecord = std::string(KEST_TEST_DATA) + "/records/plain_ms.txt";
const std::string kSeconds = std::string(KEST_TEST_DATA) + "/records/seconds.txt";
constexpr const char* kName = "Qwertova Anna Petrovna";

CliRun Store(const std::vector<std::string>& args) {
    std::setlocale(LC_ALL, "C");
    std::ostringstream out, err;
    const int status = kest::cli::RunStoreCommand(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CliStore : public kest::cli::test::TestFolder {
protected:
    std::string Db() const { return (dir_ / "exams.sqlite").string(); }
    CliRun S(const std::vector<std::string>& args) {
        CliRun r = Store(Joined(args, {"--db", Db()}));
        stderrSeen_ += r.err;
        return r;
    }
    std::string AddSubject() {
        const CliRun r = S({"subject", "add", "--name", kName, "--birth-date", "1990-02-03", "--sex", "f"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(0, r.out.size() - 1);
    }
    std::size_t Count(const std::string& what) {
        const auto store = kest::OpenSqliteStore(Db());
        return what == "subject" ? store->Subjects().size() : store->ListExaminations(std::nullopt).size();
    }
    std::string stderrSeen_;
};

TEST(CliStoreWords, OnlyTheStoreWordsLeadToTheStore) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"subject", "list"}, true},          {{"--db", "x.sqlite", "exam", "list"}, true},
        {{"exam"}, true},                     {{"--json", "exam", "show", "1"}, true},
        {{"rr.txt"}, false},                  {{"--column", "2", "exam"}, false},
        {{}, false},                          {{"--json"}, false},
        {{"--db", "subject"}, false},
    };
    for (const auto& [args, store] : cases) {
        EXPECT_EQ(kest::cli::IsStoreCommand(args), store) << (args.empty() ? "" : args[0]);
    }
}

// As a script uses it: the saved examination prints, and shows later, as the normal run prints.
TEST_F(CliStore, SavedExaminationShowsAsTheNormalRun) {
    const std::string id = AddSubject();
    EXPECT_EQ(id, "1");
    const std::vector<std::vector<std::string>> options = {{}, {"--indices", "--artefacts", "correct"}, {"--json"},
                                                           {"--json", "--indices", "--artefacts", "off"}};
    int exam = 0;
    for (const auto& o : options) {
        SCOPED_TRACE(o.empty() ? "plain" : o[0] + (o.size() > 1 ? " " + o[1] : ""));
        const CliRun normal = RunWith(Joined(o, {kRecord}));
        ASSERT_EQ(normal.status, 0);
        const CliRun saved = S(Joined(Joined({"exam", "save", "--subject", id, "--date", "2026-11-03T07:15",
                                              "--conditions", "Lying"}, o), {kRecord}));
        ASSERT_EQ(saved.status, 0) << saved.err;
        EXPECT_EQ(saved.out, normal.out);
        EXPECT_EQ(saved.err.substr(0, normal.err.size()), normal.err);
        ++exam;
        EXPECT_NE(saved.err.find("saved as examination " + std::to_string(exam)), std::string::npos);
        const bool json = !o.empty() && o[0] == "--json";
        const CliRun shown = S(json ? std::vector<std::string>{"exam", "show", std::to_string(exam), "--json"}
                                    : std::vector<std::string>{"exam", "show", std::to_string(exam)});
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.out, normal.out);
    }
    const CliRun list = S({"exam", "list", "--subject", id});
    ASSERT_EQ(Lines(list.out).size(), 5u);
    EXPECT_EQ(Lines(list.out)[1].substr(0, 30), "1\t1\t2026-11-03T07:15:00\tlying\t");
    const CliRun history = S({"exam", "history", "--subject", id, "--csv"});
    ASSERT_EQ(history.status, 0);
    EXPECT_EQ(Lines(history.out)[0], "exam,date,conditions,class,percent,mean_ms,sdnn_ms,b1,rmssd_ms,ln_rmssd,"
                                     "ln_rmssd_7d,ln_rmssd_7d_cv,usual_low,usual_high,outside");
    EXPECT_EQ(Lines(history.out).size(), 5u);
    EXPECT_EQ(stderrSeen_.find("Qwertova"), std::string::npos);
}

// Several files analysed on several threads at once: each saved, in the order given.
TEST_F(CliStore, SeveralFilesAreSavedInTheirOrder) {
    AddSubject();
    const std::vector<std::string> files = {kRecord, kSeconds, kRecord, kSeconds};
    const std::vector<std::string> options = {"--json", "--threads", "4"};
    const CliRun normal = RunWith(Joined(options, files));
    const CliRun saved = S(Joined(Joined({"exam", "save", "--subject", "1"}, options), files));
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, normal.out);
    const std::vector<std::string> rows = Lines(S({"exam", "list"}).out);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(rows[i + 1].substr(rows[i + 1].rfind('\t') + 1), files[i]);
        EXPECT_EQ(S({"exam", "show", std::to_string(i + 1), "--json"}).out, RunWith({"--json", files[i]}).out);
    }
}

TEST_F(CliStore, DbWorksBeforeAndAfterTheWords) {
    AddSubject();
    const CliRun before = Store({"--db", Db(), "subject", "list", "--json"});
    const CliRun after = Store({"subject", "list", "--json", "--db", Db()});
    const CliRun between = Store({"subject", "--db=" + Db(), "list", "--json"});
    EXPECT_EQ(before.status, 0);
    EXPECT_EQ(before.out, after.out);
    EXPECT_EQ(before.out, between.out);
    EXPECT_NE(before.out.find("\"surname\": \"Qwertova\""), std::string::npos);
}

struct Refusal {
    std::vector<std::string> args;
    int status;
    std::string says;
};

// Each refusal says why, with its exit status, and writes nothing.
TEST_F(CliStore, RefusalsSayWhyAndWriteNothing) {
    AddSubject();
    S({"exam", "save", "--subject", "1", kRecord});
    const std::vector<Refusal> cases = {
        {{"subject", "add", "--name", "  ", "--birth-date", "1990-01-01", "--sex", "m"}, 1, "--name is empty"},
        {{"subject", "add", "--name", "One", "--birth-date", "1990-01-01", "--sex", "m"}, 1, "Surname Given"},
        {{"subject", "add", "--name", "A \xff\xfe", "--birth-date", "1990-01-01", "--sex", "m"}, 1, "--name is not valid UTF-8"},
        {{"subject", "add", "--name", "A B", "--birth-date", "1990-02-30", "--sex", "m"}, 1, "--birth-date 1990-02-30: no such date"},
        {{"subject", "add", "--name", "A B", "--birth-date", "01.02.1990", "--sex", "m"}, 1, "not a date"},
        {{"subject", "add", "--name", "A B", "--birth-date", "1990-01-01", "--sex", "x"}, 2, "--sex expects f or m"},
        {{"subject", "add", "--name", "A B", "--sex", "m"}, 2, "--birth-date is required"},
        {{"subject", "add", "--name", "A B", "--birth-date", "1990-01-01", "--sex", "m", "--colour", "red"}, 2, "unknown option --colour"},
        {{"exam", "save", "--subject", "7", kRecord}, 1, "no subject has id 7"},
        {{"exam", "save", "--subject", "1", "--date", "2026-13-01", kRecord}, 1, "--date 2026-13-01"},
        {{"exam", "save", "--subject", "1", "--date", "2026-01-01T25:00", kRecord}, 1, "no such time"},
        {{"exam", "save", kRecord}, 2, "--subject ID is required"},
        {{"exam", "save", "--subject", "1"}, 2, "give the record FILE"},
        {{"exam", "save", "--subject", "1", "-"}, 2, "not standard input"},
        {{"exam", "save", "--subject", "1", kRecord, (dir_ / "missing.txt").string()}, 1, "nothing was saved"},
        {{"exam", "save", "--subject", "1", "--unit", "furlongs", kRecord}, 2, "--unit"},
        {{"exam", "save", "--subject", "abc", kRecord}, 2, "positive whole number"},
        {{"exam", "show", "99"}, 1, "no examination has id 99"},
        {{"exam", "history", "--subject", "1", "--usual-days", "45"}, 2, "30 or 60"},
        {{"exam", "history", "--subject", "1", "--usual-sd", "2"}, 2, "0.5 or 1"},
        {{"exam", "history", "--subject", "5"}, 1, "no subject has id 5"},
        {{"exam", "frobnicate"}, 2, "unknown command"},
        {{"subject", "delete", "8"}, 1, "no subject has id 8"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " ... " + c.args.back());
        const CliRun r = S(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(Count("subject"), 1u);
        EXPECT_EQ(Count("exam"), 1u);
    }
    EXPECT_EQ(stderrSeen_.find("Qwertova"), std::string::npos);
}

// When it was recorded: from the record where it says so, else --date, else the file's time;
// --date over a record's own time says so.
TEST_F(CliStore, TimeOfTheRecordingAndWhereItCameFrom) {
    AddSubject();
    std::string hrm = "[Params]\nVersion=106\nDate=20230314\nStartTime=09:26:53.0\nInterval=238\n\n[HRData]\n";
    const std::vector<double> rr = [] {
        std::vector<double> v;
        for (int i = 0; i < 400; ++i) v.push_back(800 + (i * 37 % 61) - 30);
        return v;
    }();
    for (const double v : rr) hrm += std::to_string(static_cast<int>(v)) + "\n";
    const std::string file = Write("morning.hrm", hrm);
    struct Case {
        std::vector<std::string> date;
        std::string recorded, from, note;
    };
    const Case cases[] = {
        {{}, "2023-03-14T09:26:53", "file", ""},
        {{"--date", "2023-03-15"}, "2023-03-15", "entered", "the record says it was made at 2023-03-14T09:26:53"},
    };
    int exam = 0;
    for (const Case& c : cases) {
        const CliRun r = S(Joined(Joined({"exam", "save", "--subject", "1"}, c.date), {file}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        const std::string list = S({"exam", "list", "--json"}).out;
        EXPECT_NE(list.find("\"date\": \"" + c.recorded + "\""), std::string::npos) << list;
        EXPECT_NE(list.find("\"date_from\": \"" + c.from + "\""), std::string::npos) << list;
        ++exam;
    }
    const CliRun plain = S({"exam", "save", "--subject", "1", kRecord});
    EXPECT_NE(plain.err.find("the file's time"), std::string::npos) << plain.err;
    EXPECT_NE(S({"exam", "list", "--json"}).out.find("\"date_from\": \"file_time\""), std::string::npos);
}

TEST_F(CliStore, RefusesADatabaseOfAnotherKindNamingIt) {
    const std::string path = Write("notes.sqlite", "not a database at all\n");
    const CliRun r = Store({"--db", path, "subject", "list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(path + ": not a database of examinations"), std::string::npos) << r.err;
}

TEST_F(CliStore, HistoryFollowsTheDefinitions) {
    AddSubject();
    // Five lying examinations on five days, then a standing one: the standing one has a history of its own.
    for (int day = 1; day <= 6; ++day) {
        const std::string date = "2026-10-0" + std::to_string(day);
        const CliRun r = S({"exam", "save", "--subject", "1", "--date", date, "--conditions",
                            day == 6 ? "standing" : "lying", "--artefacts", "off", day % 2 ? kRecord : kSeconds});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::vector<std::string> rows = Lines(S({"exam", "history", "--subject", "1", "--csv"}).out);
    ASSERT_EQ(rows.size(), 7u);
    std::vector<double> logs;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> cells;
        std::stringstream line(rows[i]);
        for (std::string cell; std::getline(line, cell, ',');) cells.push_back(cell);
        cells.resize(15);
        const double rmssd = std::stod(cells[8]);
        EXPECT_DOUBLE_EQ(std::stod(cells[9]), std::log(rmssd));
        if (i <= 5) logs.push_back(std::log(rmssd));
        double mean = 0;
        for (const double x : logs) mean += x;
        mean /= static_cast<double>(logs.size());
        if (i <= 5) {
            EXPECT_NEAR(std::stod(cells[10]), mean, 1e-12);
            EXPECT_EQ(cells[11].empty(), i == 1);
        } else {
            EXPECT_EQ(cells[2], "standing");
            EXPECT_DOUBLE_EQ(std::stod(cells[10]), std::log(rmssd));  // its own conditions only
            EXPECT_TRUE(cells[11].empty());
        }
        EXPECT_TRUE(cells[12].empty());  // no five days before any of them
    }
    const CliRun lying = S({"exam", "history", "--subject", "1", "--conditions", "LYING"});
    EXPECT_EQ(Lines(lying.out).size(), 6u);
    EXPECT_EQ(Lines(lying.out)[0].substr(0, 10), "exam\tdate\t");
}

TEST_F(CliStore, ExportImportAndDelete) {
    AddSubject();
    S({"exam", "save", "--subject", "1", "--indices", kRecord});
    const std::string file = (dir_ / "moved.json").string();
    ASSERT_EQ(S({"subject", "export", file}).status, 0);
    EXPECT_EQ(S({"subject", "export", file}).status, 1);  // never over a file that is there
    const std::string other = (dir_ / "other.sqlite").string();
    const CliRun imported = Store({"subject", "import", file, "--db", other});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "1\n");
    EXPECT_EQ(Store({"exam", "show", "1", "--json", "--db", other}).out, S({"exam", "show", "1", "--json"}).out);
    EXPECT_EQ(Store({"exam", "history", "--subject", "1", "--db", other}).out, S({"exam", "history", "--subject", "1"}).out);
    const CliRun again = Store({"subject", "import", file, "--db", other});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("nothing was imported"), std::string::npos);
    EXPECT_EQ(kest::OpenSqliteStore(other)->Subjects().size(), 1u);

    ASSERT_EQ(S({"subject", "delete", "1"}).status, 0);
    std::string bytes;
    for (const char* side : {"", "-wal", "-shm"}) {
        std::ifstream in(Db() + side, std::ios::binary);
        bytes += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(bytes.find("Qwertova"), std::string::npos);
    EXPECT_EQ(bytes.find("plain_ms"), std::string::npos);
    EXPECT_EQ(S({"subject", "list"}).out, "id\tsurname\tgiven_name\tpatronymic\tbirth_date\tsex\tgroup\n");
}

}  // namespace
