#include "core/analysis.h"

#include <gtest/gtest.h>

#include "core/rr_record.h"

TEST(AnalyseRecord, BuiltInRecordHas37StationaryWindows) {
    const kest::Analysis a = kest::AnalyseRecord(kest::RRRecord);
    ASSERT_EQ(a.windows.size(), 37u);
    ASSERT_TRUE(a.summary.has_value());
    EXPECT_EQ(a.summary->stationaryCount, 37);
}
