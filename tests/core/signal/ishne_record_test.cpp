// ISHNE 1.0 Holter files: the header's checksum, a file cut short, the annotations.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/signal/ishne_record.h"
#include "core/signal/signal_reasons.h"
#include "signal_test_files.h"

namespace {

using kest::SignalErrorKind;
using kest::SignalReadError;

// Writes little-endian over bytes that are already there; the string must be long enough, as
// nothing is appended.
void Put16(std::string& b, std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// A header of two leads (II, V5) at 200 Hz and 1000 nV a unit, promising `samples` per lead.
std::string Header(const char* magic, std::int32_t samples, bool crc = true) {
    // Zero-filled, so whatever is not set below, the checksum included, stays 0. The two offsets
    // of 522 make the data start right after the header.
    std::string b(522, '\0');
    std::memcpy(b.data(), magic, 8);
    Put32(b, 14, samples);
    Put32(b, 18, 522);
    Put32(b, 22, 522);
    Put16(b, 138, 5);     // 5 November 2008
    Put16(b, 140, 11);
    Put16(b, 142, 2008);
    Put16(b, 150, 7);     // 07:08:09
    Put16(b, 152, 8);
    Put16(b, 154, 9);
    Put16(b, 156, 2);
    Put16(b, 158, 6);     // II
    Put16(b, 160, 15);    // V5
    // Each lead has its own scale in nV a unit, 1000 for II and 2000 for V5, so that mixing them
    // up shows in the values.
    Put16(b, 206, 1000);
    Put16(b, 208, 2000);
    Put16(b, 272, 200);
    // Has to come last: the checksum covers the bytes from 10 on, just after its own field, and
    // any later change there makes it wrong.
    if (crc) Put16(b, 8, kest::IshneCrc(std::string_view(b).substr(10)));
    return b;
}

// Samples are given frame by frame, one value for each lead in turn.
std::string Samples(std::initializer_list<int> v) {
    std::string b(2 * v.size(), '\0');
    std::size_t i = 0;
    for (const int x : v) Put16(b, 2 * i++, x);
    return b;
}

TEST(IshneCrc, IsTheCcittCheckOfTheStandard) {
    EXPECT_EQ(kest::IshneCrc("123456789"), 0x29B1);  // the CRC-16/CCITT check value
}

TEST(IshneRecord, ReadsLeadsScaleStartAndNotesAShortFile) {
    const auto r = kest::ParseIshneEcg(Header("ISHNE1.0", 3) + Samples({1000, -500, 2000, 10, -1, 0}), "h.ecg");
    ASSERT_EQ(r.channels.size(), 2u);
    EXPECT_EQ(r.channels[0].label, "ECG II");
    EXPECT_EQ(r.channels[1].label, "ECG V5");
    // II takes the values at even places: 1000, 2000 and -1 at 1000 nV are 1, 2 and -0.001 mV. V5
    // takes the others at 2000 nV, so -500 is -1 mV.
    EXPECT_EQ(r.channels[0].samples, (std::vector<float>{1.f, 2.f, -0.001f}));
    EXPECT_EQ(r.channels[1].samples, (std::vector<float>{-1.f, 0.02f, 0.f}));
    EXPECT_EQ(r.channels[0].unit, "mV");
    ASSERT_TRUE(r.start && r.start->date);
    EXPECT_EQ(r.start->hour, 7);
    EXPECT_EQ(r.start->date->year, 2008);
    // No note means that the stored checksum matched and the promised length was there.
    EXPECT_TRUE(r.notes.empty());

    // Promising 10 samples, holding 2 and a half frames: the whole frames are read, with a note.
    const auto cut = kest::ParseIshneEcg(Header("ISHNE1.0", 10) + Samples({1, 2, 3, 4, 5}), "h.ecg");
    EXPECT_EQ(cut.channels[0].samples.size(), 2u);
    ASSERT_EQ(cut.notes.size(), 1u);
    EXPECT_EQ(cut.notes[0].kind, kest::SignalNoteKind::TruncatedSignal);
    EXPECT_EQ(cut.notes[0].count, 2u);
    EXPECT_EQ(cut.notes[0].expected, 10u);

    // A checksum stored as 0 is not checked, and said so.
    const auto unchecked = kest::ParseIshneEcg(Header("ISHNE1.0", 1, false) + Samples({1, 2}), "h.ecg");
    ASSERT_EQ(unchecked.notes.size(), 1u);
    EXPECT_EQ(unchecked.notes[0].kind, kest::SignalNoteKind::HeaderCrcNotStored);
}

TEST(IshneRecord, DamagedFilesAreRefused) {
    std::string flipped = Header("ISHNE1.0", 1) + Samples({1, 2});
    // Changed after the checksum was stored, and within the bytes it covers.
    flipped[300] ^= 1;
    // Built without a checksum, so that the lead count itself is refused and not the mismatch the
    // edit would cause.
    std::string leads = Header("ISHNE1.0", 1, false) + Samples({1, 2});
    Put16(leads, 156, 13);
    struct Case {
        const char* name;
        std::string bytes;
        SignalErrorKind kind;
    };
    // The foreign file is padded to 607 bytes, longer than a header, so that only its magic can be
    // at fault. A file with no frame at all is refused, unlike one cut short, which is read with a
    // note.
    const std::vector<Case> cases = {
        {"a byte of the header changed", flipped, SignalErrorKind::IshneCrc},
        {"another magic", "EDF 1.0" + std::string(600, '\0'), SignalErrorKind::NotIshne},
        {"header cut", Header("ISHNE1.0", 1).substr(0, 300), SignalErrorKind::IshneBadHeader},
        {"13 leads", leads, SignalErrorKind::IshneBadHeader},
        {"no samples at all", Header("ISHNE1.0", 1), SignalErrorKind::SignalFileTooShort},
    };
    for (const auto& c : cases) {
        try {
            kest::ParseIshneEcg(c.bytes, "h.ecg");
            ADD_FAILURE() << c.name;
        } catch (const SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("h.ecg"), std::string::npos) << e.what();
        }
    }
}

TEST(IshneAnnotations, LabelsAndStepsFromTheFirstSample) {
    std::string b = Header("ANN  1.0", 0) + std::string("\x64\x00\x00\x00", 4);  // first at sample 100
    // An annotation takes 4 bytes, its last two being the step from the one before: 100 + 10 =
    // 110, + 200 = 310, + 1 = 311. Explicit lengths keep the NUL bytes in.
    b += std::string("N\0\x0A\x00", 4) + std::string("V\0\xC8\x00", 4) + std::string("P\0\x01\x00", 4);
    const auto a = kest::ParseIshneAnnotations(b, "h.ann", 200);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].sample, 110);
    EXPECT_EQ(a[1].sample, 310);
    EXPECT_EQ(a[1].code, "V");
    EXPECT_EQ(a[2].code, "/");  // paced
    EXPECT_EQ(a[2].time_s, 311 / 200.0);
    try {
        kest::ParseIshneAnnotations(b + "N", "h.ann", 200);
        ADD_FAILURE();
    } catch (const SignalReadError& e) {
        EXPECT_EQ(e.problem().kind, SignalErrorKind::AnnotationCut);
        // The stray byte begins an annotation that lacks its other three bytes, and the offset is
        // that annotation's start: 522 + 4 + 12 = 538.
        EXPECT_EQ(e.problem().offset, b.size());
    }
}

TEST(IshneRecord, SharedHolterFileIsReadAsFarAsItGoes) {
    const std::string root = kest::test::SharedEcg();
    if (root.empty()) GTEST_SKIP() << "no ../shared/ecg beside the repository: the development records are absent";
    // The second argument is the extension of the annotation file read along with the signal.
    const auto r = kest::ReadIshneRecord(root + "/ishne/1-300m.ecg", "ann");
    ASSERT_EQ(r.channels.size(), 3u);
    // Far fewer than the 8056200 samples per lead the header promises, so the truncation note must
    // appear as well.
    EXPECT_EQ(r.channels[0].samples.size(), 300000u);
    bool truncated = false;
    for (const auto& n : r.notes)
        truncated = truncated || (n.kind == kest::SignalNoteKind::TruncatedSignal && n.expected == 8056200u);
    EXPECT_TRUE(truncated);
    std::size_t unchecked = 0;  // both headers store their checksum as 0
    for (const auto& n : r.notes) unchecked += n.kind == kest::SignalNoteKind::HeaderCrcNotStored;
    EXPECT_EQ(unchecked, 2u);
    std::map<std::string, std::size_t> codes;
    for (const auto& a : r.annotations) ++codes[a.code];
    EXPECT_EQ(r.annotations.size(), 1227u);
    // 1223 and 4 add up to the 1227 annotations, so no other code may turn up.
    EXPECT_EQ(codes["N"], 1223u);
    EXPECT_EQ(codes["S"], 4u);
}

}  // namespace
