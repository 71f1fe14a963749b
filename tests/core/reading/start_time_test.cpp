/*
 * Passes header texts through ReadStartTime and checks that StartTimeText turns each accepted
 * notation into the same year-first form, then checks which header keys announce a start time.
 */
#include "core/reading/start_time.h"

#include <gtest/gtest.h>

namespace kest {
namespace {

TEST(StartTime, DatesAndTimesAsHeadersWriteThem) {
    const struct {
        const char* text;
        bool read;
        // Missing seconds become 00 and single digits are padded, so 1.2.2024 8:30 gives
        // 2024-02-01 08:30:00, while a fraction such as .25 is kept. Refused rows leave this
        // empty, and it is not compared.
        const char* as;  // StartTimeText of what was read
    } cases[] = {
        {"13.10.2025 19:46.16", true, "2025-10-13 19:46:16"},
        {"2025-10-13 19:46:16", true, "2025-10-13 19:46:16"},
        {"2025-10-13T07:05:09.25", true, "2025-10-13 07:05:09.25"},
        {" 1.2.2024  8:30 ", true, "2024-02-01 08:30:00"},
        {"29.02.2024 00:00:00", true, "2024-02-29 00:00:00"},
        {"29.02.2023 00:00:00", false, ""},  // no such day
        {"2025-13-01 10:00:00", false, ""},
        {"2025-10-13 24:00:00", false, ""},
        {"2025-10-13", false, ""},           // no time of day
        {"19:46:16", false, ""},
        {"13.10.2025 19:46:16 CET", false, ""},
    };
    for (const auto& c : cases) {
        const std::optional<RecordStart> s = ReadStartTime(c.text);
        ASSERT_EQ(s.has_value(), c.read) << c.text;
        if (s) {
            EXPECT_EQ(StartTimeText(*s), c.as) << c.text;
        }
    }
    EXPECT_TRUE(IsStartKey("STARTTIME"));
    EXPECT_TRUE(IsStartKey("Start time"));
    EXPECT_TRUE(IsStartKey("start_date_time"));
    EXPECT_FALSE(IsStartKey("DEVICE"));
}

}  // namespace
}  // namespace kest
