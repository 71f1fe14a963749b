#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/record/rr_record.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

using kest::cli::test::CliRun;
using kest::cli::test::Lines;
using kest::cli::test::RunWith;

class CliFiles : public kest::cli::test::TestFolder {
protected:
    std::string BuiltInAsFile(const std::string& name, std::size_t count = kest::kBuiltInIntervals) {
        std::string text = "RR (ms)\n";
        for (std::size_t i = 0; i < count; ++i) {
            text += std::to_string(static_cast<int>(kest::RRRecord[i])) + "\n";
        }
        return Write(name, text);
    }
};

TEST_F(CliFiles, BuiltInRecordFromAFilePrintsTheSameGridAndReport) {
    const std::string file = BuiltInAsFile("rr.txt");
    const CliRun fromFile = RunWith({file});
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, RunWith({}).out);
    EXPECT_NE(fromFile.err.find(file + ": 625 intervals from lines 2-626"), std::string::npos)
        << fromFile.err;
    EXPECT_NE(fromFile.err.find("skipped 1 header line"), std::string::npos) << fromFile.err;
}

TEST_F(CliFiles, JsonNamesTheSourceUnitAndWarnings) {
    std::string text = "0.8\n";
    for (int i = 0; i < 299; ++i) text += i % 2 ? "0.82\n" : "0.79\n";
    text += "3.1\n";  // 3100 ms: kept, but a likely artefact
    const std::string file = Write("seconds.txt", text);
    const CliRun r = RunWith({"--json", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["record"]["source"], file);
    EXPECT_EQ(doc["record"]["intervals"], 301);
    EXPECT_EQ(doc["record"]["unit"], "s");
    EXPECT_EQ(doc["record"]["unit_detected"], true);
    ASSERT_EQ(doc["record"]["warnings"].size(), 1u);
    EXPECT_EQ(doc["record"]["warnings"][0]["line"], 301);
    EXPECT_EQ(doc["windows"].size(), 5u);
    EXPECT_NE(r.err.find(file + ":301: warning:"), std::string::npos) << r.err;
}

TEST_F(CliFiles, FailingFilesKeepTheirPlaceInEveryForm) {
    const std::string good = BuiltInAsFile("good.txt");
    const std::string shortFile = BuiltInAsFile("short.txt", 255);
    const std::string bad = Write("bad.txt", "RR\n800\n810\nabc\n");
    const std::string missing = (dir_ / "missing.txt").string();
    const struct {
        std::string file;
        std::size_t line;  // 0: the reason concerns the whole file
        std::string message;
    } cases[] = {
        {shortFile, 0, "256"},
        {bad, 4, "not a number: 'abc'"},
        {missing, 0, "cannot open"},
        {dir_.string(), 0, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string where = c.file + (c.line ? ":" + std::to_string(c.line) : "") + ": ";

        // Text: both good files print their grid and report; the failed one says why under its name.
        const CliRun text = RunWith({good, c.file, good});
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.err.find("kest-hrv-cli: error: " + where), std::string::npos) << text.err;
        EXPECT_NE(text.err.find(c.message), std::string::npos) << text.err;
        const std::string grid = RunWith({good}).out;
        const std::string section = "\n==> " + c.file + " <==\nerror: " + where;
        ASSERT_NE(text.out.find(section), std::string::npos) << text.out;
        EXPECT_EQ(text.out.substr(0, text.out.find(section)), "==> " + good + " <==\n" + grid);
        EXPECT_EQ(text.out.substr(text.out.rfind("==> ")), "==> " + good + " <==\n" + grid);

        // JSON: the failed file is an element of its own, in its place.
        const CliRun json = RunWith({"--json", good, c.file, good});
        EXPECT_EQ(json.status, 1);
        const auto doc = nlohmann::json::parse(json.out);
        ASSERT_EQ(doc.size(), 3u);
        EXPECT_EQ(doc[0]["record"]["source"], good);
        EXPECT_EQ(doc[2]["record"]["source"], good);
        const auto& failed = doc[1];
        EXPECT_EQ(failed.size(), 2u) << failed;
        EXPECT_EQ(failed["file"], c.file);
        EXPECT_EQ(failed["error"]["line"], c.line ? nlohmann::json(c.line) : nlohmann::json(nullptr));
        EXPECT_NE(failed["error"]["message"].get<std::string>().find(c.message), std::string::npos)
            << failed;
        EXPECT_EQ(json.err, text.err);

        // Alone, the failed file is still one valid document.
        const CliRun alone = RunWith({"--json", c.file});
        EXPECT_EQ(alone.status, 1);
        EXPECT_EQ(nlohmann::json::parse(alone.out), failed);

        // Summary: a row with empty results and the reason in the last column.
        const CliRun csv = RunWith({"--summary-csv", good, c.file, good});
        EXPECT_EQ(csv.status, 1);
        std::istringstream lines(csv.out);
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        ASSERT_EQ(rows.size(), 4u) << csv.out;
        const std::string start = c.file + ",,,,,,,,,,,,,,";
        EXPECT_EQ(rows[2].compare(0, start.size(), start), 0) << rows[2];
        EXPECT_NE(rows[2].find(c.message, start.size()), std::string::npos) << rows[2];
        EXPECT_EQ(rows[1].rfind(good + ",625,", 0), 0u) << rows[1];
        EXPECT_EQ(rows[3], rows[1]);
    }
}

TEST_F(CliFiles, SummaryCsvHasOneRowPerFileInTheOrderGiven) {
    std::vector<std::string> args = {"--summary-csv", "--threads", "4"};
    for (int i = 0; i < 12; ++i) {
        args.push_back(i == 5 ? BuiltInAsFile("f,05.txt", 255) : BuiltInAsFile("f" + std::to_string(i) + ".txt"));
    }
    const CliRun r = RunWith(args);
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "file,intervals,windows,stationary_windows,mean_ms,sdnn_ms,b1,n_mean,n_sdnn,n_b1,"
              "class,score,percent,remark,error");
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 5) {
            // A name with a comma is quoted; so is a reason with one.
            EXPECT_EQ(rows[i].rfind("\"" + (dir_ / "f,05.txt").string() + "\",,", 0), 0u) << rows[i];
            continue;
        }
        const fs::path file = dir_ / ("f" + std::to_string(i) + ".txt");
        const std::string start = file.string() + ",625,37,37,";
        EXPECT_EQ(rows[i].compare(0, start.size(), start), 0) << rows[i];
        const std::string end = ",9,8,9,1,13,93,yes,";
        EXPECT_EQ(rows[i].substr(rows[i].size() - end.size()), end) << rows[i];
    }
    EXPECT_NE(r.err.find("f,05.txt"), std::string::npos);
}

TEST_F(CliFiles, SeveralFilesAsJsonMakeOneArray) {
    const std::string a = BuiltInAsFile("a.txt");
    const std::string b = BuiltInAsFile("b.txt", 300);
    const CliRun r = RunWith({"--json", a, b});
    ASSERT_EQ(r.status, 0);
    const auto doc = nlohmann::json::parse(r.out);
    ASSERT_TRUE(doc.is_array());
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc[0]["record"]["source"], a);
    EXPECT_EQ(doc[1]["record"]["intervals"], 300);
}

TEST_F(CliFiles, UsageErrors) {
    const std::string file = BuiltInAsFile("rr.txt");
    const std::vector<std::vector<std::string>> cases = {
        {"--json", "--summary-csv", file},
        {"--unit", "min", file},
        {"--column", "0", file},
        {"--unit", "s"},
        // Up to 1024 threads; a number too large for any type is no wrap-around.
        {"--threads", "1025", file},
        {"--threads", "100000000", file},
        {"--threads", "99999999999999999999", file},
        {"--threads", "-1", file},
    };
    for (const auto& args : cases) {
        const CliRun r = RunWith(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Run with --help for more information."), std::string::npos);
    }
}

TEST_F(CliFiles, EmptyValuesAndStandardInputTwiceAreUsageErrors) {
    const std::string file = BuiltInAsFile("rr.txt");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        // An empty value once read as the option not given.
        {{"--column", "", file}, "--column: expects a value, got an empty one"},
        {{"--sample-rate", "", file}, "--sample-rate: expects a value"},
        {{"--bands", "", "--indices", file}, "--bands: expects a value"},
        {{"--artefact-threshold", "", file}, "--artefact-threshold: expects a value"},
        {{"--unit", "", file}, "--unit: expects a value"},
        {{"--separator", "", file}, "--separator: expects a value"},
        {{"--decimal-comma", "", file}, "--decimal-comma: expects a value"},
        {{"--input", "", file}, "--input: expects a value"},
        {{"--threads", "", file}, "--threads: expects a value"},
        {{"--artefacts", "", file}, "--artefacts: expects a value"},
        {{"--artefact-method", "", file}, "--artefact-method: expects a value"},
        {{"--welch-window", "", "--indices", file}, "--welch-window: expects a value"},
        // Two readers of one standard input would split its lines between them.
        {{"-", "-"}, "FILE -: standard input is given more than once, and can be read only once; give '-' once"},
        {{"--summary-csv", "-", file, "-"}, "FILE -: standard input is given more than once"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunWith(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("kest-hrv-cli: error: " + c.says), std::string::npos) << r.err;
    }
}

TEST_F(CliFiles, PipesSocketsAndDevicesAreRefusedWithoutWaiting) {
    // A FIFO that no one writes: opening it to read would wait for a writer for ever.
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (dir_ / "socket").string();
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {fifo, ": is a named pipe (FIFO), not a file: give a record file, or '-' and pipe the data into standard input"},
        {socketPath, ": is a socket, not a file"},
        {"/dev/null", ": is a device, not a file"},
    };
    const std::string file = BuiltInAsFile("rr.txt");
    for (const auto& c : cases) {
        const CliRun r = RunWith({"--summary-csv", c.path, file});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.err.find("kest-hrv-cli: error: " + c.path + c.says), std::string::npos) << r.err;
        // The file after it is analysed all the same.
        EXPECT_EQ(Lines(r.out).size(), 3u) << r.out;
    }
    ::close(s);
}

// A stream that takes `room` bytes, then fails as a full disk does.
class FullBuffer : public std::streambuf {
public:
    explicit FullBuffer(std::size_t room) : room_(room) {}
    std::size_t taken() const { return taken_; }

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const auto take = std::min(static_cast<std::size_t>(n), room_ - taken_);
        taken_ += take;
        if (take < static_cast<std::size_t>(n)) errno = ENOSPC;
        return static_cast<std::streamsize>(take);
    }
    int_type overflow(int_type c) override {
        if (taken_ == room_) {
            errno = ENOSPC;
            return traits_type::eof();
        }
        ++taken_;
        return traits_type::not_eof(c);
    }

private:
    std::size_t room_;
    std::size_t taken_ = 0;
};

TEST_F(CliFiles, AFailedWriteIsAnErrorWhereverItHappens) {
    const std::string record = BuiltInAsFile("rr.txt");
    std::string longText;  // output of several blocks
    for (int i = 0; i < 20; ++i) {
        for (const double rr : kest::RRRecord) longText += std::to_string(static_cast<int>(rr)) + "\n";
    }
    const std::string longRecord = Write("long.txt", longText);
    std::vector<std::string> batch = {"--summary-csv"};
    for (int i = 0; i < 30; ++i) batch.push_back(record);
    const std::vector<std::vector<std::string>> runs = {
        {}, {"--json", longRecord}, {"--json", record, record}, batch, {"--help"}, {record, record}};
    for (const auto& args : runs) {
        const std::size_t all = RunWith(args).out.size();
        // Before the first byte, within the first block, and after several blocks.
        for (const std::size_t room : {std::size_t{0}, std::size_t{100}, all - 1}) {
            SCOPED_TRACE((args.empty() ? "(built-in)" : args[0]) + " with room for " +
                         std::to_string(room) + " of " + std::to_string(all) + " bytes");
            FullBuffer full(room);
            std::ostream out(&full);
            std::ostringstream err;
            EXPECT_EQ(kest::cli::RunCli(args, out, err), 1);
            const std::string message =
                "kest-hrv-cli: error: cannot write to standard output: No space left on device\n";
            EXPECT_EQ(err.str().find(message), err.str().size() - message.size()) << err.str();
            EXPECT_EQ(full.taken(), room);
        }
    }
}

TEST_F(CliFiles, OutputIsTheSameOnAnyNumberOfThreads) {
    // Long enough for several blocks of rows and several blocks of windows; the second record has
    // a time column with two gaps, and missed and extra beats whose correction changes the number
    // of intervals.
    std::string plain;
    std::string timed = "time;rr\n";
    std::uint32_t state = 12345;
    double time = 0;
    for (int i = 0; i < 12000; ++i) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t rr = 700 + (state >> 24) % 300;
        plain += std::to_string(rr) + "\n";
        const std::uint32_t beat = i % 397 == 3 ? 2 * rr : i % 571 == 5 ? rr / 2 : rr;
        time += beat / 1000.0 + (i == 3000 || i == 8000 ? 40 : 0);
        timed += std::to_string(time) + ";" + std::to_string(beat) + "\n";
    }
    const std::string files[] = {Write("long.txt", plain), Write("timed.txt", timed)};
    for (const std::string& file : files) {
        for (const std::vector<std::string>& form :
             {std::vector<std::string>{}, {"--json"}, {"--summary-csv"}, {"--json", "--artefacts", "correct"}}) {
            auto args = form;
            args.insert(args.end(), {"--threads", "1", file});
            const CliRun serial = RunWith(args);
            ASSERT_EQ(serial.status, 0) << serial.err;
            for (const char* threads : {"2", "5", "16"}) {
                args[args.size() - 2] = threads;
                const CliRun run = RunWith(args);
                EXPECT_EQ(run.out, serial.out) << file << ' ' << args[0] << " on " << threads << " threads";
                EXPECT_EQ(run.err, serial.err) << file << ' ' << args[0] << " on " << threads << " threads";
            }
        }
    }
}

}  // namespace
