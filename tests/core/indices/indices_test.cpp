/*
 * Checks the full index set that ComputeIndices builds from a list of intervals, and the report
 * text made from it. A constant series pins which indices become 0 and which become undefined, the
 * built-in record must leave none undefined, and a three-interval series goes on through
 * IndexReportLines to exact output lines. Indices are reached both by IndexId and by plain
 * position, so the two orders must agree.
 */
#include "core/indices/indices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/indices/index_texts.h"
#include "core/record/rr_record.h"
#include "index_expectations.h"

namespace {

using kest::IndexId;
using kest::Undefined;
using kest::testing::ExpectIndex;
using kest::testing::Is;
using kest::testing::Not;
using kest::testing::Want;

// A constant record has no variation: every spread is 0, and what divides by it is undefined.
TEST(Indices, ConstantRecord) {
    const std::vector<double> rr(600, 1000.0);
    const kest::HrvIndices x = kest::ComputeIndices(rr);
    // Mo is the centre of the 50 ms bin [1000, 1050), given in seconds: 1.025. The triangular
    // index is 600 intervals over a fullest bin of 600, so 1.
    const std::map<IndexId, Want> wants = {
        {IndexId::MeanRR, Is(1000)}, {IndexId::SDNN, Is(0)}, {IndexId::RMSSD, Is(0)},
        {IndexId::PNN50, Is(0)}, {IndexId::MeanHR, Is(60)}, {IndexId::TriangularIndex, Is(1)},
        {IndexId::Mo, Is(1.025)}, {IndexId::AMo, Is(100)}, {IndexId::MxDMn, Is(0)},
        {IndexId::StressIndex, Not(Undefined::ConstantSeries)},
        {IndexId::WelchTotal, Is(0)}, {IndexId::WelchLFHF, Not(Undefined::ZeroPower)},
        {IndexId::WelchHFnu, Not(Undefined::ZeroPower)}, {IndexId::WelchHFPeak, Not(Undefined::ZeroPower)},
        {IndexId::LombTotal, Is(0)}, {IndexId::LombLFnu, Not(Undefined::ZeroPower)},
        {IndexId::SD1, Is(0)}, {IndexId::SD2, Is(0)}, {IndexId::SD1SD2, Not(Undefined::ConstantSeries)},
        {IndexId::SampleEntropy, Not(Undefined::ConstantSeries)},
        {IndexId::DfaAlpha1, Not(Undefined::ConstantSeries)}, {IndexId::DfaAlpha2, Not(Undefined::ConstantSeries)},
    };
    for (const auto& [id, want] : wants) ExpectIndex(x[id], want, std::string(kest::IndexInfos[static_cast<std::size_t>(id)].key));
}

// The one record every build carries: every index has a value, and the spectra agree in kind.
TEST(Indices, BuiltInRecordIsFullyDefined) {
    const kest::HrvIndices x = kest::ComputeIndices(kest::RRRecord);
    for (std::size_t i = 0; i < kest::kIndexCount; ++i) {
        EXPECT_TRUE(x.values[i].defined()) << kest::IndexInfos[i].key;
    }
    // Resting record: HF dominates in both estimators.
    EXPECT_LT(*x[IndexId::WelchLFHF].value, 1);
    EXPECT_LT(*x[IndexId::LombLFHF].value, 1);
}

TEST(IndexTexts, ReportLinesWordValuesAndReasons) {
    // Differences 100 and -50: one above 50 ms; too short for sample entropy.
    const std::vector<double> rr = {800, 900, 850};
    const std::vector<std::string> lines = kest::IndexReportLines(kest::ComputeIndices(rr), ",");
    // Stops the test here on an empty report, because front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), kest::kIndicesTitle);
    // Compares whole lines, so the tab, the unit and the number of decimals must fit too.
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    // 2550 / 3 = 850, written with the separator passed in above.
    EXPECT_TRUE(has("Средний RR-интервал (Mean RR)\t = 850,0 мс"));
    EXPECT_TRUE(has("Число разностей соседних RR-интервалов более 50 мс (NN50)\t = 1"));
    EXPECT_TRUE(has("Выборочная энтропия (SampEn)\t = н/д (запись слишком коротка)"));
    EXPECT_TRUE(has(std::string(kest::IndexGroupTitles[static_cast<std::size_t>(kest::IndexGroup::Nonlinear)])));
}

}  // namespace
