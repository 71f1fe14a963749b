// A signal record is read by its kind, found from its name and first bytes.
#include <gtest/gtest.h>

#include <string>

#include "core/signal/signal_reader.h"
#include "core/signal/signal_reasons.h"
#include "signal_test_files.h"

namespace {

// The kind comes from the name's ending or the file's first bytes. "r" has no extension and no
// file of that exact name, yet it is WFDB because r.hea is there. The text file and the absent
// name both give None.
TEST(SignalReader, KindFromNameAndFirstBytes) {
    kest::test::ScratchFolder dir;
    dir.Write("r.hea", "r 1 100 2\nr.dat 16 1 16 0 0 0 0 ECG\n");
    // The length of 4 is needed, as the literal holds zero bytes. In format 16 these are the
    // little-endian words 1 and 2, and gain 1 with baseline 0 leaves them as samples 1 and 2.
    dir.Write("r.dat", std::string("\x01\x00\x02\x00", 4));
    dir.Write("h.ecg", "ISHNE1.0" + std::string(600, '\0'));
    dir.Write("e.edf", "0       " + std::string(300, ' '));
    dir.Write("rr.txt", "812\n790\n");
    using K = kest::SignalFileKind;
    EXPECT_EQ(kest::SignalFileKindOf(dir.Path("r.hea")), K::Wfdb);
    EXPECT_EQ(kest::SignalFileKindOf(dir.Path("r")), K::Wfdb);
    EXPECT_EQ(kest::SignalFileKindOf(dir.Path("h.ecg")), K::Ishne);
    EXPECT_EQ(kest::SignalFileKindOf(dir.Path("e.edf")), K::Edf);
    EXPECT_EQ(kest::SignalFileKindOf(dir.Path("rr.txt")), K::None);
    EXPECT_EQ(kest::SignalFileKindOf(dir.Path("none")), K::None);

    const auto r = kest::ReadSignalRecord(dir.Path("r"));
    EXPECT_EQ(r.channels.at(0).samples, (std::vector<float>{1, 2}));
    const auto refused = [&](const std::string& name) {
        try {
            kest::ReadSignalRecord(dir.Path(name));
        } catch (const kest::SignalReadError& e) {
            return e.problem().kind;
        }
        return kest::SignalErrorKind::NoBeats;  // read: not expected
    };
    EXPECT_EQ(refused("rr.txt"), kest::SignalErrorKind::NotASignalRecord);
    EXPECT_EQ(refused("none"), kest::SignalErrorKind::CannotOpen);
    // Recognising a kind does not vouch for the rest: the first bytes of h.ecg and e.edf name
    // their kinds, and reading then refuses the header.
    EXPECT_EQ(refused("h.ecg"), kest::SignalErrorKind::IshneBadHeader);
    EXPECT_EQ(refused("e.edf"), kest::SignalErrorKind::EdfBadHeader);
}

}  // namespace
