/*
 * Checks how two device file layouts are recognised from single lines: the sections and interval
 * key of one, the first line of the other.
 */
#include "core/reading/device_formats.h"

#include <gtest/gtest.h>

namespace kest {
namespace {

TEST(HrmFormat, SectionsAndTheIntervalKey) {
    EXPECT_EQ(HrmSectionOf("[Params]"), HrmSection::Params);
    EXPECT_EQ(HrmSectionOf("[HRData]"), HrmSection::HRData);
    EXPECT_EQ(HrmSectionOf("[IntTimes]"), HrmSection::Other);
    EXPECT_EQ(HrmSectionOf("[ms]"), HrmSection::Other);
    // Brackets later in the line do not make it a section.
    EXPECT_EQ(HrmSectionOf("RR [ms]"), std::nullopt);
    EXPECT_EQ(HrmIntervalValue("Interval=238"), kHrmRRInterval);
    EXPECT_EQ(HrmIntervalValue("Interval=5"), 5);
    // An unreadable value gives -1, while another key gives nullopt, so the two can be told apart.
    EXPECT_EQ(HrmIntervalValue("Interval=x"), -1);
    EXPECT_EQ(HrmIntervalValue("SMode=000"), std::nullopt);
}

TEST(WristbandFormat, StartTimeOnTheFirstLine) {
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(WristbandFirstLine("1680686620.000000, IBI"));
    EXPECT_TRUE(WristbandFirstLine("1680686620.000000, IBI")->intervals);
    ASSERT_TRUE(WristbandFirstLine("1680686620.000000"));
    EXPECT_FALSE(WristbandFirstLine("1680686620.000000")->intervals);
    EXPECT_EQ(WristbandFirstLine("812"), std::nullopt);                      // an interval
    EXPECT_EQ(WristbandFirstLine("1680686620, 1680686620"), std::nullopt);   // several channels
    EXPECT_EQ(WristbandFirstLine("1e9"), std::nullopt);
    EXPECT_EQ(LoneNumber(" 1.000000 "), 1.0);
    EXPECT_EQ(LoneNumber("1 2"), std::nullopt);
}

}  // namespace
}  // namespace kest
