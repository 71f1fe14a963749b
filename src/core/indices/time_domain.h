#pragma once

#include <cstdint>
#include <span>

#include "core/indices/index_value.h"

namespace kest {

/// Time-domain indices of a series of RR intervals (ms).
struct TimeDomainIndices {
    IndexValue meanRR;     ///< ms
    IndexValue medianRR;   ///< ms
    IndexValue minRR;      ///< ms
    IndexValue maxRR;      ///< ms
    IndexValue sdnn;       ///< ms, sample SD (divisor N-1)
    IndexValue rmssd;      ///< ms, sqrt(mean(d^2)) of the N-1 successive differences d
    IndexValue sdsd;       ///< ms, sample SD of the signed d
    IndexValue nn50;       ///< count of |d| > 50 ms
    IndexValue pnn50;      ///< %, 100*NN50/(N-1)
    IndexValue nn20;       ///< count of |d| > 20 ms
    IndexValue pnn20;      ///< %, 100*NN20/(N-1)
    IndexValue meanHR;     ///< beats/min, mean of 60000/RR beat by beat
    IndexValue minHR;      ///< beats/min
    IndexValue maxHR;      ///< beats/min
    IndexValue sdHR;       ///< beats/min, sample SD of 60000/RR
    IndexValue cvnn;       ///< %, 100*SDNN/mean RR
    IndexValue triangularIndex;  ///< N / the highest count of a histogram with 1000/128 ms bins
};

/// Width of the histogram bins of the HRV triangular index, ms (the 128 Hz clock of the
/// recommendation: Task Force of the ESC and NASPE, Circulation 93:1043-1065, 1996).
inline constexpr double kTriangularBinWidth = 1000.0 / 128.0;

/// The modal bin of a histogram of bins [k*width, (k+1)*width): its number k and its count; ties
/// go to the lower bin. `x` must not be empty.
struct ModalBin {
    std::int64_t bin;
    std::int64_t count;
};
ModalBin FindModalBin(std::span<const double> x, double width);

/// Mean of the series (ms) in extended precision, rounded to double; the series is not empty.
double SeriesMean(std::span<const double> x);

/// Sample SD (divisor N-1) by two passes about the mean, in extended precision; needs N >= 2.
double SampleSD(std::span<const double> x);

/// The time-domain indices of RR intervals (ms); an index the record is too short for is undefined.
TimeDomainIndices ComputeTimeDomain(std::span<const double> rr);

}  // namespace kest
