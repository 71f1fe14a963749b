/*
 * Checks the splitting of text into lines when it arrives in pieces, with LF, CR LF or CR ends,
 * and the stops at binary content and overlong lines.
 */
#include "core/reading/line_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kest {
namespace {

// Scans `text` in two pieces split at `cut`, as a file read would give it.
std::vector<std::string> Lines(const std::string& text, std::size_t cut, ScanStop* stop = nullptr) {
    std::vector<std::string> lines;
    const auto add = [&](std::string_view l) { lines.emplace_back(l); };
    ScanResult r = ScanLines(text.data(), cut, false, 64, add);
    // What the first scan left unused, such as a line still without its end, goes in front of the
    // second piece.
    std::string rest = text.substr(r.used);
    if (r.stop == ScanStop::None) {
        r = ScanLines(rest.data(), rest.size(), true, 64, add);
    }
    if (stop != nullptr) {
        *stop = r.stop;
    }
    return lines;
}

TEST(ScanLines, LineEndsAnywhereBetweenPieces) {
    const std::vector<std::string> expected = {"812", "790", "", "805"};
    for (const std::string text : {"812\n790\n\n805", "812\r\n790\r\n\r\n805\r\n", "812\r790\r\r805\r"}) {
        // In the CR LF text some cuts fall between the two bytes, which must still count as one
        // line end.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            EXPECT_EQ(Lines(text, cut), expected) << cut;
        }
    }
}

TEST(ScanLines, StopsAtControlBytesAndLongLines) {
    ScanStop stop = ScanStop::None;
    // The literal is split so that the escape \x01 does not take in the digits after it.
    EXPECT_EQ(Lines(std::string("812\n8\x01" "12\n"), 0, &stop), std::vector<std::string>{"812"});
    EXPECT_EQ(stop, ScanStop::BinaryContent);
    // 65 characters, one over the limit of 64 given to the scan.
    EXPECT_EQ(Lines("812\n" + std::string(65, '8') + "\n", 0, &stop), std::vector<std::string>{"812"});
    EXPECT_EQ(stop, ScanStop::LineTooLong);
    EXPECT_EQ(Lines("812\t790\n", 0, &stop), std::vector<std::string>{"812\t790"});  // a tab is text
    EXPECT_EQ(stop, ScanStop::None);
}

}  // namespace
}  // namespace kest
