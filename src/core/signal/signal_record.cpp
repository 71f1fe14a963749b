#include "core/signal/signal_record.h"

namespace kest {

BeatKind ClassifyBeatCode(std::string_view code) {
    if (code.size() != 1) return BeatKind::NotBeat;
    switch (code[0]) {
        case 'N': case 'L': case 'R': case 'e': case 'j':
            return BeatKind::Normal;
        case 'V': case 'A': case 'a': case 'J': case 'S': case 'E': case 'F': case '/': case 'f': case 'Q':
        // WFDB counts these as beats too (R-on-T, supraventricular escape, bundle branch block
        // beat); leaving them out would join the two intervals around each into one.
        case 'r': case 'n': case 'B':
            return BeatKind::Other;
        default:
            return BeatKind::NotBeat;
    }
}

}  // namespace kest
