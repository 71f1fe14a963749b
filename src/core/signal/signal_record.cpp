#include "core/signal/signal_record.h"

namespace kest {

BeatKind ClassifyBeatCode(std::string_view code) {
    if (code.size() != 1) return BeatKind::NotBeat;
    switch (code[0]) {
        case 'N': case 'L': case 'R': case 'e': case 'j':
            return BeatKind::Normal;
        case 'V': case 'A': case 'a': case 'J': case 'S': case 'E': case 'F': case '/': case 'f': case 'Q':
            return BeatKind::Other;
        default:
            return BeatKind::NotBeat;
    }
}

}  // namespace kest
