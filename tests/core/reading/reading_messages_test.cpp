#include "core/reading/reading_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kest {
namespace {

// Every reason and note has English words of its own (none falls through to the fallback), and
// every note a kind name of its own for JSON.
TEST(ReadingMessages, EveryReasonAndNoteIsWorded) {
    for (int k = 0; k <= static_cast<int>(kLastReadErrorKind); ++k) {
        ReadProblem p;
        p.kind = static_cast<ReadErrorKind>(k);
        EXPECT_NE(ReadProblemText(p), "cannot be read") << k;
    }
    std::set<std::string> names;
    for (int k = 0; k <= static_cast<int>(kLastReadNoteKind); ++k) {
        ReadNote n;
        n.kind = static_cast<ReadNoteKind>(k);
        EXPECT_FALSE(ReadNoteText(n).empty()) << k;
        EXPECT_TRUE(names.insert(std::string(ReadNoteKindText(n.kind))).second) << k;
    }
}

}  // namespace
}  // namespace kest
