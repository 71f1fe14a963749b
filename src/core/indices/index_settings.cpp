/*
 * Gathers the spectrum options of a computation and the fixed constants of the index algorithms
 * into one flat settings structure, so a reader of it sees both what the caller chose and what is
 * built in.
 */
#include "core/indices/index_settings.h"

#include "core/indices/frequency_domain.h"
#include "core/indices/nonlinear.h"
#include "core/indices/sample_entropy.h"
#include "core/indices/stress_index.h"
#include "core/indices/time_domain.h"

namespace kest {

RunSettings::Indices IndexSettingsOf(const IndexOptions& o) {
    RunSettings::Indices i;
    i.welchWindowSeconds = o.spectrum.welchWindowSeconds;
    const FrequencyBands& b = o.spectrum.bands;
    // Rising order; neighbouring bands share an edge, so bandsHz[1] ends VLF and starts LF.
    i.bandsHz[0] = b.vlfLow;
    i.bandsHz[1] = b.lfLow;
    i.bandsHz[2] = b.hfLow;
    i.bandsHz[3] = b.hfHigh;
    i.resamplingHz = kResampleHz;
    i.welchOverlap = 0.5;  // WelchSpectrum's segments overlap by half
    i.sampleEntropyM = kSampleEntropyM;
    i.sampleEntropyR = kSampleEntropyTolerance;
    i.dfaAlpha1[0] = kDfaShortFrom;
    i.dfaAlpha1[1] = kDfaShortTo;
    i.dfaAlpha2[0] = kDfaLongFrom;
    i.dfaAlpha2[1] = kDfaLongTo;
    i.stressBinMs = kStressBinWidth;
    i.triangularBinMs = kTriangularBinWidth;
    return i;
}

}  // namespace kest
