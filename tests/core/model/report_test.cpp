/*
 * Checks when a summary carries a class remark and how the report lines are laid out. Averages
 * pass through Summarise, which sets levels, class and remark, and ReportLines turns the filled
 * Analysis into text. The expected lines are fixed strings, including tabs, padding and the
 * decimal separator.
 */
#include "core/model/report.h"

#include <gtest/gtest.h>

#include "core/model/class_texts.h"

namespace {

using kest::Extended;

// One "stationary window" whose factors are the averages to classify.
kest::Summary SummaryOf(Extended mean, Extended sdnn, Extended b1) {
    return *kest::Summarise({mean, sdnn, b1}, 1);
}

// Cases come in pairs around a limit: SDNN 61 in class 3 gives no remark and 61.0001 does, while
// in class 5 SDNN 14 still gives one. In classes 5 and 6 a b1 of 0.92 is enough by itself; in
// class 7 a low b1 with SDNN 15 is not. The L suffix keeps a factor from being rounded to double
// before it meets its limit.
TEST(ClassRemark, LimitsAreStrictWhereTheConditionSaysSo) {
    const struct {
        Extended mean, sdnn, b1;
        std::uint8_t cls;
        bool remark;
    } cases[] = {
        {1400, 40, 0.7L, 1, false},    // levels 9 + 5 + 6 = 20
        {1400, 60, 0.7L, 1, true},     // 9 + 6 + 6 = 21
        {700, 60, 0.5L, 2, false},     // nSDNN 6
        {700, 90, 0.5L, 2, true},      // nSDNN 7
        {1000, 61, 0.8L, 3, false},
        {1000, 61.0001L, 0.8L, 3, true},
        {700, 54, 0.8L, 4, false},
        {700, 54.0001L, 0.8L, 4, true},
        {700, 14, 0.8L, 5, true},
        {700, 14.0001L, 0.8L, 5, false},
        {700, 20, 0.92L, 5, true},
        {700, 20, 0.9199L, 5, false},
        {1000, 14, 0.8L, 6, true},
        {1000, 20, 0.92L, 6, true},
        {1000, 20, 0.91L, 6, false},
        {700, 14, 0.30L, 7, true},
        {700, 14, 0.31L, 7, false},
        {700, 15, 0.10L, 7, false},
        {1000, 14, 0.5L, 8, true},
        {1000, 15, 0.5L, 8, false},
    };
    for (const auto& c : cases) {
        const kest::Summary s = SummaryOf(c.mean, c.sdnn, c.b1);
        // A remark belongs to a class, so a wrong class makes the check below meaningless.
        ASSERT_EQ(s.functionalClass, c.cls) << c.mean << " " << c.sdnn << " " << c.b1;
        EXPECT_EQ(s.remark.has_value(), c.remark) << "class " << int{c.cls} << " SDNN " << c.sdnn
                                                  << " b1 " << c.b1;
        if (c.remark) {
            EXPECT_EQ(*s.remark, kest::ClassRemarks[c.cls]);
        }
    }
}

TEST(ReportLines, NoStationaryWindowWritesNothing) {
    kest::Analysis a;
    a.intervals = 300;
    EXPECT_TRUE(kest::ReportLines(a, ".").empty());
}

TEST(ReportLines, LayoutWithoutRemark) {
    kest::Analysis a;
    a.intervals = 1000;
    a.durationSeconds = 812.4;
    a.windows.resize(75);
    // Levels 7, 6 and 5 score 3 + 2 + 1 = 6 of 15 in class 3, hence the 40 % below.
    a.summary = SummaryOf(1000, 61, 0.8L);  // class 3 at the limit: no remark
    const std::vector<std::string> lines = kest::ReportLines(a, ",");
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Общее количество RR-интервалов\t = 1000");
    EXPECT_EQ(lines[1], "Общая длительность записи (сек)\t = 812");
    EXPECT_EQ(lines[2], "Количество скользящих выборок\t = 75");
    EXPECT_EQ(lines[3], "Количество стационарных выборок\t = 1");
    EXPECT_EQ(lines[6], "Mean = 1000 (мс)\t SDNN =  61 (мс)\t b1 = 0,800");
    EXPECT_EQ(lines[8], "nMean = 7\t nSDNN = 6\t nb1 = 5");
    EXPECT_EQ(lines[11], std::string(kest::ClassNames[3]) + " (Выраженность 40 %)");
    EXPECT_EQ(lines[12], kest::ClassDescriptions[3]);
    EXPECT_EQ(lines[14], "Дополнительно:");
}

}  // namespace
