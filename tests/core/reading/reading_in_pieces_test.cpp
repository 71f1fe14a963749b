// A large record's data lines are read in pieces on several threads once the first lines have
// shown the layout. Whatever the number of threads, the reading must be the serial one: the same
// values and file lines, counts, warnings, gaps and notes, and the same first error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/reading/reading_messages.h"
#include "core/reading/rr_reader.h"

namespace {

// What a reading gave, as text: equal texts mean equal readings.
std::string Reading(const kest::RRSeries& s) {
    std::string t;
    // Shortest round-trip texts: exact, and far quicker than printf's for 100,000 values.
    const auto add = [&t](auto v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        t.append(buf, r.ptr).push_back(' ');
    };
    for (std::size_t i = 0; i < s.intervals.size(); ++i) {
        add(s.intervals[i]);
        add(s.lines[i]);
    }
    t += "| ";
    for (const std::size_t v : {s.lineCount, s.firstDataLine, s.lastDataLine, s.commentLines, s.headerLines,
                                s.emptyLines, s.warningCount, s.column}) {
        add(v);
    }
    add(static_cast<int>(s.unit));
    add(static_cast<int>(s.decimalComma));
    for (const kest::ReadWarning& w : s.warnings) t += std::to_string(w.line) + ": " + w.message + '\n';
    for (const kest::RecordGap& g : s.gaps) {
        add(g.before);
        add(g.line);
        add(g.seconds);
    }
    for (const kest::ReadNote& n : s.notes) t += std::to_string(n.line) + ": " + kest::ReadNoteText(n) + '\n';
    return t;
}

// The reading, or the error's text: of `text` in memory, or of the file at `path` when given.
std::string ReadOrError(const std::string& text, unsigned threads, const std::string& path = {}) {
    kest::ReadOptions options;
    options.threads = threads;
    try {
        return Reading(path.empty() ? kest::ReadRRText(text, "piece.txt", options) : kest::ReadRRFile(path, options));
    } catch (const kest::RRReadError& e) {
        return std::string("error: ") + e.what();
    }
}

// A file holding `text` for as long as it lives.
class TextFile {
public:
    explicit TextFile(const std::string& text)
        : path_(std::filesystem::temp_directory_path() /
                ("kest_pieces_" + std::to_string(::getpid()) + "_" + std::to_string(next_++) + ".txt")) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    static inline unsigned next_ = 0;
    std::filesystem::path path_;
};

// `lines` lines made by `line(i)`, each ended by `end(i)`, after `head`.
template <typename Line, typename End>
std::string Text(const std::string& head, std::size_t lines, Line line, End end) {
    std::string t = head;
    for (std::size_t i = 0; i < lines; ++i) {
        t += line(i);
        t += end(i);
    }
    return t;
}

std::string Ms(std::size_t i) { return std::to_string(700 + (i * 7919) % 400); }
const char* Lf(std::size_t) { return "\n"; }

struct PieceCase {
    const char* name;
    std::string text;
};

std::vector<PieceCase> Cases() {
    const std::size_t n = 80'000;  // some 400 KB: read in pieces
    std::vector<PieceCase> cases;
    cases.push_back({"one value a line, comments, empty lines, CR LF, more warnings than are kept",
                     Text("# recorder 1\r\nRR (ms)\r\n", n,
                          [](std::size_t i) {
                              if (i % 997 == 5) return std::string("# marker");
                              if (i % 1201 == 7) return std::string("  ");
                              if (i % 300 == 11) return std::string("3100");
                              return i % 7 == 0 ? Ms(i) + ".5" : Ms(i);
                          },
                          [](std::size_t) { return "\r\n"; })});
    cases.push_back({"lone CR line ends with an LF now and then",
                     Text("", n, Ms, [](std::size_t i) { return i % 1000 == 999 ? "\n" : "\r"; })});
    cases.push_back({"seconds, found by the median",
                     Text("", n, [](std::size_t i) { return "0." + Ms(i) + (i % 5 == 0 ? "1e0" : ""); }, Lf)});
    cases.push_back({"semicolons and decimal commas, a time column with gaps",
                     Text("time;rr\n", n,
                          [](std::size_t i) {
                              const std::size_t gap = i >= 50'000 ? 30 : i >= 20'000 ? 10 : 0;
                              return std::to_string(static_cast<double>(i) * 0.8 + static_cast<double>(gap)).substr(0, 10) + ";" +
                                     std::to_string(800 + i % 3) + ",0";
                          },
                          Lf)});
    // The time of each beat in ms, from 0, with 30 s without beats after beat 40,000.
    std::vector<std::size_t> beatTimes(n, 0);
    for (std::size_t i = 1; i < n; ++i) beatTimes[i] = beatTimes[i - 1] + 800 + (i - 1) % 7 + (i == 40'001 ? 30'000 : 0);
    cases.push_back({"a beat time from 0 and its interval, in s, with a pause and a gap",
                     Text("", n,
                          [&](std::size_t i) {
                              const std::size_t t = beatTimes[i];
                              const std::string time = std::to_string(t / 1000) + "." + std::to_string(1000 + t % 1000).substr(1);
                              return time + (i == 60'000 ? ",95.5" : ",0." + std::to_string(800 + i % 7));
                          },
                          Lf)});
    cases.push_back({"a word deep in the file, and another later",
                     Text("", n,
                          [](std::size_t i) { return i == 61'234 ? "oops" : i == 70'000 ? "later" : Ms(i); }, Lf)});
    cases.push_back({"a control byte deep in the file",
                     Text("", n, [](std::size_t i) { return i == 45'678 ? std::string("81\x01" "2") : Ms(i); }, Lf)});
    cases.push_back({"a line too long for the reader",
                     Text("", n,
                          [](std::size_t i) {
                              return i == 52'000 ? std::string(kest::kMaxLineLength + 1, '9') : Ms(i);
                          },
                          Lf)});
    // The first lines are read a few KiB at a time until they show the layout, up to 64 KiB.
    for (const std::size_t comments : {150, 2000}) {
        std::string head;
        for (std::size_t i = 0; i < comments; ++i) head += "# a comment line of the recorder's header\n";
        cases.push_back({comments == 150 ? "comments over the first few KiB" : "comments over the first 64 KiB",
                         Text(head, n, Ms, Lf)});
    }
    cases.push_back({"an event log of several types, the intervals one of them",
                     Text("", n,
                          [](std::size_t i) {
                              const char* type = i % 5 == 1 ? "HEART_RATE" : i % 11 == 2 ? "STEPS" : "RR";
                              return std::to_string(i) + ";" + type + ";" + Ms(i);
                          },
                          Lf)});
    cases.push_back({"a report's results, then its table of intervals",
                     Text("Results\n1 Mean RR 812\nTime,RR interval\n", n,
                          [](std::size_t i) { return std::to_string(i) + "," + Ms(i); }, Lf)});
    cases.push_back({"an error in the first lines and one in the last",
                     Text("", n, [](std::size_t i) { return i == 3 || i == n - 2 ? "x" : Ms(i); }, Lf)});
    return cases;
}

TEST(ReadRRText, InPiecesOnThreadsAsOnOne) {
    for (const PieceCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string serial = ReadOrError(c.text, 1);
        for (const unsigned threads : {2u, 5u, 16u}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(ReadOrError(c.text, threads), serial);
        }
    }
}

// A large file is read whole on several threads, and in reads of a few hundred KiB on one: the
// two give the same reading.
TEST(ReadRRFile, WholeOnThreadsAsInReadsOnOne) {
    for (const PieceCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const TextFile file(c.text);
        const std::string serial = ReadOrError(c.text, 1, file.path());
        for (const unsigned threads : {2u, 16u}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(ReadOrError(c.text, threads, file.path()), serial);
        }
    }
}

// Every line end, with and without a final one, and a last line that is long (longer than a
// piece's share of the text, so that no cut falls after it): the last line is read on threads as
// on one, in memory and from a file (in UTF-16 too, with CR line ends). A bad last line is
// refused on each.
TEST(ReadRRText, LastLineReadOnThreadsWhateverItsEnd) {
    const std::size_t n = 45'000;  // some 270 KB: read in pieces
    const struct {
        const char* name;
        const char* end;
    } ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    const std::string longBlank(100'000, ' ');
    // An error names the file it read.
    const auto unnamed = [](const std::string& r) {
        return r.starts_with("error: ") ? "error" + r.substr(r.find(':', 7)) : r;
    };
    for (const auto& e : ends) {
        for (const bool finalEnd : {true, false}) {
            for (const std::string& last : {std::string("812"), "812" + longBlank, "81x" + longBlank}) {
                SCOPED_TRACE(std::string(e.name) + (finalEnd ? ", final line end" : ", none") + ", last line of " +
                             std::to_string(last.size()) + " bytes");
                std::string text =
                    Text("", n - 1, [](std::size_t i) { return Ms(i) + ".5"; }, [&](std::size_t) { return e.end; }) + last;
                if (finalEnd) text += e.end;
                const std::string serial = ReadOrError(text, 1);
                if (last.starts_with("81x")) {
                    EXPECT_TRUE(serial.starts_with("error: piece.txt:" + std::to_string(n) + ": not a number")) << serial;
                } else {
                    EXPECT_NE(serial.find("| " + std::to_string(n) + " 1 " + std::to_string(n) + " "), std::string::npos)
                        << "lines, first and last data line";
                }
                EXPECT_EQ(ReadOrError(text, 4), serial);
                const TextFile file(text);
                EXPECT_EQ(unnamed(ReadOrError(text, 4, file.path())), unnamed(serial));
                if (std::string_view(e.end) == "\r") {
                    std::string utf16 = "\xFF\xFE";
                    utf16.reserve(2 * text.size() + 2);
                    for (const char c : text) {
                        utf16.push_back(c);
                        utf16.push_back('\0');
                    }
                    const TextFile wide(utf16);
                    EXPECT_EQ(unnamed(ReadOrError(utf16, 4, wide.path())), unnamed(serial));
                }
            }
        }
    }
}

}  // namespace
