/*
 * Tests the time-domain indices, the histogram peak search and the stress index on short series
 * whose answers can be worked out by hand. Series and wanted outcomes sit in tables; a loop
 * computes each series once and hands the listed fields to ExpectIndex, with series and field
 * names joined as the failure message. Other tests follow the record as it shrinks to two, one and
 * no intervals, and check how values on bin edges and tied bins are counted.
 */
#include "core/indices/time_domain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/indices/stress_index.h"
#include "index_expectations.h"

namespace {

using kest::IndexValue;
using kest::TimeDomainIndices;
using kest::Undefined;
using kest::testing::ExpectIndex;
using kest::testing::Is;
using kest::testing::Not;
using kest::testing::Want;

using Field = IndexValue TimeDomainIndices::*;
// One row of a table: the member pointer picks which index of the result to check, so each series
// can list just the fields it has an answer for.
struct FieldWant {
    const char* name;
    Field field;
    Want want;
};

struct Case {
    const char* name;
    std::vector<double> rr;
    std::vector<FieldWant> wants;
};

// Starts with a. An even n gives both values equally often, which the closed forms below rely on.
std::vector<double> Alternating(double a, double b, std::size_t n) {
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i) x.push_back(i % 2 == 0 ? a : b);
    return x;
}

// Alternating a, b over N = 10: SDNN = |b-a|/2 sqrt(N/(N-1)); every |d| = |b-a|; the signed d
// alternate starting with +c, so their mean is c/(N-1) and SDSD = sqrt(((N-1)c^2 - c^2/(N-1))/(N-2)).
const double kAltSdnn = 50.0 * std::sqrt(10.0 / 9.0);
// With c = 100 the signed differences have mean 100 / 9, so this is sqrt((90000 - 1111.1) / 8),
// about 105.41. It exceeds the RMSSD of 100 because the divisor is 8 rather than 9.
const double kAltSdsd = std::sqrt((9.0 * 100 * 100 - 100.0 * 100 / 9) / 8);

TEST(TimeDomain, ClosedFormSeries) {
    // Mean HR averages the rates of the single intervals and is not the rate of the mean interval:
    // 800/900 wants (75 + 66.67) / 2 = 70.83, while 60000 / 850 would give 70.59. The pNN values
    // are percentages of the differences, not of the intervals: in the mixed series 3 of 6 gives
    // 50.
    const std::vector<Case> cases = {
        {"constant", std::vector<double>(5, 1000.0),
         {{"mean", &TimeDomainIndices::meanRR, Is(1000)}, {"median", &TimeDomainIndices::medianRR, Is(1000)},
          {"sdnn", &TimeDomainIndices::sdnn, Is(0)}, {"rmssd", &TimeDomainIndices::rmssd, Is(0)},
          {"sdsd", &TimeDomainIndices::sdsd, Is(0)}, {"nn50", &TimeDomainIndices::nn50, Is(0)},
          {"pnn20", &TimeDomainIndices::pnn20, Is(0)}, {"mean hr", &TimeDomainIndices::meanHR, Is(60)},
          {"sd hr", &TimeDomainIndices::sdHR, Is(0)}, {"cvnn", &TimeDomainIndices::cvnn, Is(0)},
          {"triangular", &TimeDomainIndices::triangularIndex, Is(1)}}},
        {"alternating 800/900", Alternating(800, 900, 10),
         {{"mean", &TimeDomainIndices::meanRR, Is(850)}, {"median", &TimeDomainIndices::medianRR, Is(850)},
          {"min", &TimeDomainIndices::minRR, Is(800)}, {"max", &TimeDomainIndices::maxRR, Is(900)},
          {"sdnn", &TimeDomainIndices::sdnn, Is(kAltSdnn)}, {"rmssd", &TimeDomainIndices::rmssd, Is(100)},
          {"sdsd", &TimeDomainIndices::sdsd, Is(kAltSdsd)}, {"nn50", &TimeDomainIndices::nn50, Is(9)},
          {"pnn50", &TimeDomainIndices::pnn50, Is(100)}, {"nn20", &TimeDomainIndices::nn20, Is(9)},
          {"mean hr", &TimeDomainIndices::meanHR, Is((75.0 + 60000.0 / 900) / 2)},
          {"min hr", &TimeDomainIndices::minHR, Is(60000.0 / 900)}, {"max hr", &TimeDomainIndices::maxHR, Is(75)},
          {"cvnn", &TimeDomainIndices::cvnn, Is(100 * kAltSdnn / 850)},
          // 800 ms falls in bin 102, 900 ms in bin 115 of 7.8125 ms: five each.
          {"triangular", &TimeDomainIndices::triangularIndex, Is(2)}}},
        // Differences 50, -70, 120, 10, -80, 20: exactly 50 and 20 do not count.
        {"mixed", {800, 850, 780, 900, 910, 830, 850},
         {{"mean", &TimeDomainIndices::meanRR, Is(845.7142857142857)},
          {"median", &TimeDomainIndices::medianRR, Is(850)},
          {"sdnn", &TimeDomainIndices::sdnn, Is(47.90864322059325)},
          {"rmssd", &TimeDomainIndices::rmssd, Is(69.16164640415477)},
          {"sdsd", &TimeDomainIndices::sdsd, Is(75.21081482517435)},
          {"nn50", &TimeDomainIndices::nn50, Is(3)}, {"pnn50", &TimeDomainIndices::pnn50, Is(50)},
          {"nn20", &TimeDomainIndices::nn20, Is(4)}, {"pnn20", &TimeDomainIndices::pnn20, Is(400.0 / 6)},
          {"mean hr", &TimeDomainIndices::meanHR, Is(71.14134810550728)},
          {"sd hr", &TimeDomainIndices::sdHR, Is(4.0287606886822145)},
          {"cvnn", &TimeDomainIndices::cvnn, Is(5.664873353786364)},
          // 850 ms twice in bin 108; every other bin once.
          {"triangular", &TimeDomainIndices::triangularIndex, Is(3.5)}}},
    };
    for (const Case& c : cases) {
        const TimeDomainIndices t = kest::ComputeTimeDomain(c.rr);
        // The dot in f.field binds before .*, so this reads the member of t that the row points
        // at.
        for (const FieldWant& f : c.wants) ExpectIndex(t.*f.field, f.want, std::string(c.name) + ": " + f.name);
    }
}

TEST(TimeDomain, TooShortRecordsLeaveIndicesUndefined) {
    const Want tooShort = Not(Undefined::TooShort);
    const TimeDomainIndices none = kest::ComputeTimeDomain({});
    ExpectIndex(none.meanRR, tooShort, "mean of none");
    ExpectIndex(none.triangularIndex, tooShort, "triangular index of none");
    const std::vector<double> one = {900};
    // One interval is enough for a mean and for heart rate extremes, but it has no difference and
    // no spread. The loop below therefore wants TooShort, not 0, from the indices that need a
    // second interval.
    const TimeDomainIndices single = kest::ComputeTimeDomain(one);
    ExpectIndex(single.meanRR, Is(900), "mean of one");
    ExpectIndex(single.maxHR, Is(60000.0 / 900), "max HR of one");
    for (const Field f : {&TimeDomainIndices::sdnn, &TimeDomainIndices::rmssd, &TimeDomainIndices::pnn50,
                          &TimeDomainIndices::sdHR, &TimeDomainIndices::cvnn}) {
        ExpectIndex(single.*f, tooShort, "one interval");
    }
    const std::vector<double> two = {900, 1000};
    // Two intervals give one difference, 100. RMSSD needs no more than that, but SDSD divides by
    // the number of differences less one, which is 0 here, so it needs three intervals.
    const TimeDomainIndices pair = kest::ComputeTimeDomain(two);
    ExpectIndex(pair.rmssd, Is(100), "RMSSD of two");
    ExpectIndex(pair.sdsd, tooShort, "SDSD of one difference");
}

// Bins are [k w, (k+1) w): a value on an edge belongs to the upper bin, even where the quotient
// v / w rounds across it.
TEST(TimeDomain, HistogramBinsAreHalfOpen) {
    // 781.25 is exactly 100 * 7.8125 and opens bin 100, which runs up to 789.0625 and so takes
    // 789.0 as well. The value just under the edge stays in bin 99, leaving a count of three.
    const std::vector<double> edges = {781.25, 781.25, 781.2499999999999, 789.0};
    const kest::ModalBin b = kest::FindModalBin(edges, kest::kTriangularBinWidth);
    EXPECT_EQ(b.bin, 100);
    EXPECT_EQ(b.count, 3);
    // Ties go to the lower bin; far-apart values take the sparse path.
    const std::vector<double> spread = {10, 1e9, 1e9 + 1, 20};
    // Bin 0 holds 10 and 20, bin 20000000 holds the two large values: two each, so the lower one
    // wins.
    const kest::ModalBin s = kest::FindModalBin(spread, 50);
    EXPECT_EQ(s.bin, 0);
    EXPECT_EQ(s.count, 2);
}

TEST(StressIndex, FromTheFiftyMillisecondHistogram) {
    struct StressCase {
        const char* name;
        std::vector<double> rr;
        // Mo and MxDMn are in seconds and AMo in percent; SI is AMo / (2 * Mo * MxDMn), so a slip
        // in units would show there.
        Want mo, amo, mxdmn, si;
    };
    // For the mixed series the fullest bin has 2 of 7 intervals, 28.57 %, and the range is 910 -
    // 780 = 130 ms, so SI is 28.57 / (2 * 0.825 * 0.13) = 133.2. The constant series has range 0,
    // which would be the divisor: SI alone is undefined there.
    const std::vector<StressCase> cases = {
        // Bins 16 and 18 five times each: the tie goes to bin 16, centre 825 ms.
        {"alternating", Alternating(800, 900, 10), Is(0.825), Is(50), Is(0.1), Is(50 / (2 * 0.825 * 0.1))},
        // Bins 16, 17, 18 twice, 15 once: the lowest of the tied bins.
        {"mixed", {800, 850, 780, 900, 910, 830, 850}, Is(0.825), Is(200.0 / 7), Is(0.13),
         Is(133.20013320013322)},
        {"constant", std::vector<double>(4, 1000.0), Is(1.025), Is(100), Is(0), Not(Undefined::ConstantSeries)},
        {"empty", {}, Not(Undefined::TooShort), Not(Undefined::TooShort), Not(Undefined::TooShort),
         Not(Undefined::TooShort)},
    };
    for (const StressCase& c : cases) {
        const kest::StressIndex s = kest::ComputeStressIndex(c.rr);
        ExpectIndex(s.mo, c.mo, std::string(c.name) + ": Mo");
        ExpectIndex(s.amo, c.amo, std::string(c.name) + ": AMo");
        ExpectIndex(s.mxdmn, c.mxdmn, std::string(c.name) + ": MxDMn");
        ExpectIndex(s.si, c.si, std::string(c.name) + ": SI");
    }
}

}  // namespace
