// WFDB records: the development records' annotations against the counts published with them,
// each format's bit layout on hand-made bytes, and each fault refused with its place.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/signal/signal_reasons.h"
#include "core/signal/wfdb_annotations.h"
#include "core/signal/wfdb_record.h"
#include "signal_test_files.h"

namespace {

using kest::SignalErrorKind;
using kest::SignalReadError;

struct SharedCase {
    const char* record;
    const char* annotator;
    std::size_t channels;
    double rate;
    std::size_t beats;
    std::map<std::string, std::size_t> codes;  // counts of the codes named (others not checked)
};

// Reads real records with one annotator each and compares channels, rate and counts. Beats are
// fewer than annotations: mitdb/103 has 2082 N and 2 A, which make its 2084 beats, while its 6 "~"
// and 1 "+" are counted as codes only.
TEST(WfdbRecord, SharedRecordsGiveTheirPublishedBeatCounts) {
    const std::string root = kest::test::SharedEcg();
    // Without the records the test is skipped, not failed, so the suite still runs on a machine
    // that lacks them.
    if (root.empty()) GTEST_SKIP() << "no ../shared/ecg beside the repository: the development records are absent";
    const std::vector<SharedCase> cases = {
        {"mitdb/100", "atr", 2, 360, 2273, {{"N", 2239}, {"A", 33}, {"V", 1}, {"+", 1}}},
        {"mitdb/103", "atr", 2, 360, 2084, {{"N", 2082}, {"A", 2}, {"~", 6}, {"+", 1}}},
        {"physiozoo/Dog_01", "qrs", 1, 500, 514, {{"N", 514}}},
        {"cpsc2021/data_21_7", "atr", 2, 200, 275, {}},
        {"cpsc2021/data_101_9", "atr", 2, 200, 318, {}},
        {"ludb/1", "ii", 12, 500, 6, {{"N", 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const auto r = kest::ReadWfdbRecord(root + "/" + c.record, {c.annotator});
        ASSERT_EQ(r.channels.size(), c.channels);
        EXPECT_EQ(r.channels.front().sampleRate, c.rate);
        std::map<std::string, std::size_t> codes;
        std::size_t beats = 0;
        for (const auto& a : r.annotations) {
            ++codes[a.code];
            if (kest::ClassifyBeatCode(a.code) != kest::BeatKind::NotBeat) ++beats;
        }
        EXPECT_EQ(beats, c.beats);
        // Indexing the map gives 0 for a code that was never read, so a missing code shows up as a
        // failed comparison.
        for (const auto& [code, n] : c.codes) EXPECT_EQ(codes[code], n) << code;
    }
    // 100.hea has a comment before the record line, CRLF and LF, and a blank line between signals.
    const auto r = kest::ReadWfdbRecord(root + "/mitdb/100.hea");
    EXPECT_EQ(r.channels[0].label, "MLII");
    EXPECT_EQ(r.channels[1].label, "V5");
    EXPECT_EQ(r.channels[0].samples.size(), 650000u);
    EXPECT_FLOAT_EQ(r.channels[0].samples[0], -0.145f);  // (995 - 1024) / 200 mV
    // The PhysioZoo header writes an empty unit after the gain.
    EXPECT_EQ(kest::ReadWfdbRecord(root + "/physiozoo/Dog_01").channels[0].unit, "");
}

TEST(WfdbHeader, ReadsEveryFieldAndTheQuirksOfRealHeaders) {
    // Line numbers count every physical line, comments and blank ones included: the record line is
    // 2, the blank CRLF line is 3 and the first signal line is 4. CRLF and LF endings are mixed,
    // and no carriage return may end up in a field.
    const std::string text =
        "# a comment first\n"
        "rec 3 250/1000(0) 1000 10:20:30.5 02/03/2024\r\n"
        "\r\n"
        "rec.dat 16x2+512 400(-10)/uV 16 0 7 0 0 lead II, chest\n"
        "  # an indented comment\n"
        "rec.dat 16\n"
        "other.dat 212 0/ 12 1024\r\n"
        "# info after the signals\n";
    const auto h = kest::ParseWfdbHeader(text, "rec.hea");
    EXPECT_EQ(h.recordName, "rec");
    EXPECT_EQ(h.recordLine, 2u);
    EXPECT_EQ(h.frameRate, 250);
    EXPECT_EQ(h.frames, 1000u);
    ASSERT_TRUE(h.start && h.start->date);
    EXPECT_EQ(h.start->hour, 10);
    EXPECT_EQ(h.start->second, 30.5);
    EXPECT_EQ(h.start->date->year, 2024);
    EXPECT_EQ(h.start->date->month, 3);
    ASSERT_EQ(h.signals.size(), 3u);
    const auto& a = h.signals[0];
    EXPECT_EQ(a.line, 4u);
    EXPECT_EQ(a.samplesPerFrame, 2);
    EXPECT_EQ(a.byteOffset, 512u);
    EXPECT_EQ(a.gain, 400);
    // The baseline in parentheses wins over the ADC zero, which is 0 on this line.
    EXPECT_EQ(a.baseline, -10);
    EXPECT_EQ(a.unit, "uV");
    // The description is the rest of the line, with its spaces and comma.
    EXPECT_EQ(a.description, "lead II, chest");
    // No gain field: WFDB's 200 a mV, baseline the ADC zero, unit mV.
    EXPECT_FALSE(h.signals[1].gainStated);
    EXPECT_EQ(h.signals[1].gain, 200);
    EXPECT_EQ(h.signals[1].unit, "mV");
    // Gain 0 means "not calibrated": the default gain; the written empty unit is kept empty.
    EXPECT_FALSE(h.signals[2].gainStated);
    EXPECT_EQ(h.signals[2].unit, "");
    // No baseline is written after this gain, so the ADC zero, 1024, takes its place.
    EXPECT_EQ(h.signals[2].baseline, 1024);
}

// One format with raw bytes and the values they must decode to. The number of values is also the
// number of frames put in the header, so both must agree with the bytes.
struct FormatCase {
    const char* name;
    int format;
    std::string bytes;
    std::vector<double> values;  // ADC values, NaN for the invalid code
};

TEST(WfdbFormats, EachFormatDecodesItsDocumentedBitLayout) {
    const double nan = std::nan("");
    // Format 212, first frame: 0x23 with the low nibble 1 gives 0x123 = 291, and 0xFE with the
    // high nibble F gives 0xFFE = -2. In the second, 0x800 is the lowest 12-bit value and stands
    // for an invalid sample. Format 310: the words are 0x600A and 0x4FFA, whose bits 1-10 give 5
    // and -3, and their top five bits are 12 and 9, so the third is 9 * 32 + 12 = 300. In format
    // 24, 0x800001 is one above the lowest value and so remains a number.
    const std::vector<FormatCase> cases = {
        // 212: sample 0 = byte 0 and the low nibble of byte 1, sample 1 = byte 2 and the high nibble.
        {"212", 212, std::string("\x23\xF1\xFE\x00\x08\x00", 6), {291, -2, nan, 0}},
        // 310: 10-bit samples in two words (bits 1-10 each), the third from their top five bits.
        {"310", 310, std::string("\x0A\x60\xFA\x4F", 4), {5, -3, 300}},
        // 311: three 10-bit samples in a 32-bit word, from the low bits up.
        {"311", 311, std::string("\x05\xF4\xCF\x12", 4), {5, -3, 300}},
        {"16", 16, std::string("\xFE\xFF\x00\x80\x34\x12", 6), {-2, nan, 0x1234}},
        {"61 (big-endian)", 61, std::string("\x01\x02\xFF\xFE", 4), {258, -2}},
        {"80 (offset binary)", 80, std::string("\x85\x00\x80", 3), {5, nan, 0}},
        {"8 (differences from 10)", 8, std::string("\x05\xFE\x80", 3), {15, 13, -115}},
        {"24", 24, std::string("\xFE\xFF\xFF\x01\x00\x80", 6), {-2, -8388607}},
        {"32", 32, std::string("\xFE\xFF\xFF\xFF", 4), {-2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gain 1 and baseline 0 make the physical values equal the ADC values. The last field, 10,
        // is the initial value that format 8 adds its differences to: 10 + 5 = 15, then 15 - 2 =
        // 13, then 13 - 128 = -115. In that format 0x80 is a plain difference and not an invalid
        // code.
        const std::string header = "r 1 100 " + std::to_string(c.values.size()) + "\nr.dat " +
                                   std::to_string(c.format) + " 1(0)/mV 12 0 10\n";
        const auto h = kest::ParseWfdbHeader(header, "r.hea");
        std::vector<kest::SignalChannel> channels;
        std::uint64_t invalid = 0;
        // Decodes straight from bytes in memory, with no file on disk. The name "r.dat" is only
        // passed along.
        kest::DecodeWfdbSignalFile(h, 0, 1, c.bytes, "r.dat", c.values.size(), channels, invalid);
        ASSERT_EQ(channels.size(), 1u);
        ASSERT_EQ(channels[0].samples.size(), c.values.size());
        std::uint64_t nans = 0;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            if (std::isnan(c.values[i])) {
                ++nans;
                EXPECT_TRUE(std::isnan(channels[0].samples[i])) << i;
            } else {
                EXPECT_EQ(channels[0].samples[i], static_cast<float>(c.values[i])) << i;
            }
        }
        // The count of invalid samples must match the NaNs exactly, so a sample cannot be turned
        // into NaN without being counted.
        EXPECT_EQ(invalid, nans);
    }
}

TEST(WfdbFormats, SignalsOfOneFileAreInterleavedFrameByFrame) {
    // Two signals in format 16, the second at two samples a frame, gain 2 and baseline 1.
    const auto h = kest::ParseWfdbHeader("r 2 100 2\nr.dat 16 2(1)/mV 16 0 0 0 0 MLII\nr.dat 16x2 1/mV 16 0 0 0 0 V5\n",
                                         "r.hea");
    // The six words are 5, 1, 2, 7, 3, 4. A frame holds one sample of the first signal and two of
    // the second, so the frames are 5 | 1 2 and 7 | 3 4. The first signal becomes (5 - 1) / 2 = 2
    // and (7 - 1) / 2 = 3.
    const std::string bytes("\x05\x00\x01\x00\x02\x00\x07\x00\x03\x00\x04\x00", 12);
    std::vector<kest::SignalChannel> ch;
    std::uint64_t invalid = 0;
    kest::DecodeWfdbSignalFile(h, 0, 2, bytes, "r.dat", 2, ch, invalid);
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(ch[0].samples, (std::vector<float>{2, 3}));
    EXPECT_EQ(ch[1].samples, (std::vector<float>{1, 2, 3, 4}));
    // Two samples a frame at 100 frames a second.
    EXPECT_EQ(ch[1].sampleRate, 200);
    EXPECT_EQ(ch[1].label, "V5");
}

// A header, the signal file's bytes and the refusal they must lead to. An expected line of 0 means
// that the fault belongs to no line, as with a header that has only comments.
struct FaultCase {
    const char* name;
    std::string header;
    std::string signal;  // bytes of r.dat; "-" = no file
    SignalErrorKind kind;
    std::size_t line;
};

TEST(WfdbRecord, FaultsAreRefusedWithTheirPlace) {
    const std::vector<FaultCase> cases = {
        {"missing signal file", "r 1 100 2\nr.dat 16\n", "-", SignalErrorKind::CannotOpen, 2},
        {"signal file too short", "r 1 100 3\nr.dat 16\n", std::string(4, '\0'), SignalErrorKind::SignalFileTooShort, 2},
        {"212 frame cut", "r 2 100 2\nr.dat 212\nr.dat 212\n", std::string(5, '\0'), SignalErrorKind::SignalFileTooShort, 2},
        {"unknown format", "r 1 100\nr.dat 213\n", "", SignalErrorKind::UnknownFormat, 2},
        {"format not a number", "r 1 100\nr.dat sixteen\n", "", SignalErrorKind::BadSignalLine, 2},
        {"only comments", "# nothing\n\n", "", SignalErrorKind::EmptyHeader, 0},
        {"signal count not a number", "r two 100\n", "", SignalErrorKind::BadRecordLine, 1},
        {"no signals", "r 0 100\n", "", SignalErrorKind::NoSignals, 1},
        {"zero rate", "r 1 0\nr.dat 16\n", "", SignalErrorKind::BadSampleRate, 1},
        {"bad time", "r 1 100 10 25:00:00\nr.dat 16\n", "", SignalErrorKind::BadRecordLine, 1},
        {"signal lines missing", "r 3 100\nr.dat 16\n# end\n", "", SignalErrorKind::SignalLinesMissing, 3},
        {"one signal line too many", "r 1 100\nr.dat 16\nr.dat 16\n", "", SignalErrorKind::BadSignalLine, 3},
        {"bad gain", "r 1 100\nr.dat 16 2x0/mV\n", "", SignalErrorKind::BadSignalLine, 2},
        {"multi-segment", "r/2 1 100\n", "", SignalErrorKind::MultiSegment, 1},
        {"skew", "r 1 100\nr.dat 16:3\n", "", SignalErrorKind::UnsupportedFeature, 2},
        {"formats mixed in a file", "r 2 100\nr.dat 16\nr.dat 212\n", "", SignalErrorKind::MixedFormatsInFile, 3},
        {"empty signal file", "r 1 100\nr.dat 16\n", "", SignalErrorKind::SignalFileTooShort, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kest::test::ScratchFolder dir;
        const std::string hea = dir.Write("r.hea", c.header);
        // "-" leaves r.dat out, while an empty string writes a file of no bytes. The header faults
        // are therefore met with an empty signal file present, and must still be reported as
        // header faults.
        if (c.signal != "-") dir.Write("r.dat", c.signal);
        try {
            kest::ReadWfdbRecord(hea);
            ADD_FAILURE() << "read";
        } catch (const SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << e.what();
            // A fault of the signal file is placed in it, and the header's line that names it given.
            EXPECT_EQ(e.problem().line != 0 ? e.problem().line : e.problem().namedOnLine, c.line) << e.what();
            // A file that cannot be opened has to be named in full in the message. For the other
            // faults either file of the record will do, as both names start with "r.".
            EXPECT_NE(std::string(e.what()).find(c.kind == SignalErrorKind::CannotOpen ? "r.dat" : "r."), std::string::npos)
                << e.what();
            if (c.kind == SignalErrorKind::CannotOpen) {
                EXPECT_NE(std::string(e.what()).find("named on line 2 of " + hea), std::string::npos) << e.what();
            }
        }
    }
}

// With no frame count in the header, the length is the file size over the frame size: 6 bytes at 2
// bytes a frame are 3 samples. This is normal and must leave no note.
TEST(WfdbRecord, LengthFromTheFileWhenTheHeaderGivesNone) {
    kest::test::ScratchFolder dir;
    dir.Write("r.dat", std::string("\x01\x00\x02\x00\x03\x00", 6));
    const auto r = kest::ReadWfdbRecord(dir.Write("r.hea", "r 1 100\nr.dat 16 1\n"));
    EXPECT_EQ(r.channels[0].samples, (std::vector<float>{1, 2, 3}));
    ASSERT_EQ(r.notes.size(), 0u);
}

TEST(WfdbRecord, ChecksumOfTheHeaderIsCheckedAgainstTheSamples) {
    kest::test::ScratchFolder dir;
    dir.Write("r.dat", std::string("\x01\x00\x02\x00\xFD\xFF\x03\x00", 8));
    // Samples 1, 2, -3, 3: their 16-bit sum is 3.
    EXPECT_TRUE(kest::ReadWfdbRecord(dir.Write("r.hea", "r 1 100 4\nr.dat 16 1 16 0 0 3 0\n")).notes.empty());
    // s.hea names the same r.dat, so only the stated checksum differs. A mismatch does not refuse
    // the record: it is read and a note is added.
    const auto r = kest::ReadWfdbRecord(dir.Write("s.hea", "s 1 100 4\nr.dat 16 1 16 0 0 -4 0\n"));
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].kind, kest::SignalNoteKind::ChecksumMismatch);
    // The note's count holds the header's value as an unsigned 16-bit number, 65536 - 4 = 65532,
    // and its expected field holds the sum of the samples.
    EXPECT_EQ(r.notes[0].count, 65532u);
    EXPECT_EQ(r.notes[0].expected, 3u);
}

// Builds one annotation word: the type in the top 6 bits, the step in samples in the low 10, low
// byte first. Word(1, 100) is 1024 + 100 = 0x0464, written as 64 04. The step must stay below
// 1024, or it would run into the type, so longer steps need a SKIP.
std::string Word(int type, int step) {
    const unsigned w = (static_cast<unsigned>(type) << 10) | static_cast<unsigned>(step);
    return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
}

// Words of type 59 to 63 are no annotations themselves: they move the time or fill in the
// annotation before them. That is why the many words here give only four items.
TEST(WfdbAnnotations, PseudoAnnotationsSetTimeNumberChannelAndText) {
    std::string f;
    f += Word(1, 100);                           // N at 100
    // The SKIP value is stored with its high word first, each word low byte first: 1 and 2 make
    // 0x00010002. It adds to the time so far, 100 + 65538 = 65638, and the V that follows has a
    // step of 0.
    f += Word(59, 0) + std::string("\x01\x00\x02\x00", 4);  // SKIP 0x00010002 = 65538
    f += Word(5, 0);                             // V at 65638
    f += Word(61, 3) + Word(62, 1) + Word(60, 7);  // its SUB 3, CHN 1, NUM 7
    // The AUX length is 5, but the text takes 6 bytes, because a zero byte pads it to a whole
    // word. The reader must step over that byte to find the next word and leave it out of the
    // text.
    f += Word(28, 10) + Word(63, 5) + std::string("(AFIB\0", 6);  // + at 65648 with "(AFIB"
    f += Word(1, 2);                             // N at 65650, CHN and NUM carried
    f += Word(0, 0) + Word(1, 1);                // the end; nothing after it is read
    const auto a = kest::ParseWfdbAnnotations(f, "r.atr", 250);
    ASSERT_EQ(a.items.size(), 4u);
    EXPECT_EQ(a.items[0].sample, 100);
    EXPECT_EQ(a.items[0].code, "N");
    // 100 samples at the given rate of 250 a second.
    EXPECT_EQ(a.items[0].time_s, 0.4);
    EXPECT_EQ(a.items[1].sample, 65638);
    EXPECT_EQ(a.items[1].code, "V");
    EXPECT_EQ(a.items[1].subtype, 3);
    EXPECT_EQ(a.items[1].channel, 1);
    EXPECT_EQ(a.items[1].num, 7);
    EXPECT_EQ(a.items[2].code, "+");
    EXPECT_EQ(a.items[2].aux, "(AFIB");
    EXPECT_EQ(a.items[3].sample, 65650);
    EXPECT_EQ(a.items[3].channel, 1);
    EXPECT_EQ(a.items[3].num, 7);
    EXPECT_EQ(a.rate, 250);
}

TEST(WfdbAnnotations, StatedTimeResolutionTimesTheFile) {
    const std::string note = "## time resolution: 1000";
    // The note is an ordinary annotation of type 22 at time 0 with its text in AUX, so it remains
    // in the list as the first item. The text is 24 bytes long, an even number, and needs no
    // padding.
    std::string f = Word(22, 0) + Word(63, static_cast<int>(note.size())) + note + Word(1, 500);
    const auto a = kest::ParseWfdbAnnotations(f, "r.atr", 250);
    EXPECT_EQ(a.rate, 1000);
    ASSERT_EQ(a.items.size(), 2u);
    // The rate stated in the file replaces the 250 passed in: 500 / 1000 = 0.5 s, where 250 would
    // have given 2 s.
    EXPECT_EQ(a.items[1].time_s, 0.5);
}

TEST(WfdbAnnotations, CutOrImpossibleFilesAreRefusedAtTheirByte) {
    struct Case {
        const char* name;
        std::string bytes;
        SignalErrorKind kind;
        std::uint64_t offset;
    };
    // The offset is that of the word at fault, not of the end of the file. A SKIP without its four
    // bytes and an AUX that asks for 40 bytes and has 2 are both placed at byte 2, where their own
    // word starts. An AUX at byte 0 has no annotation to belong to. In the last case the SKIP is
    // 0xFFFFFFF0 = -16, so the next step leads to -16 + 3 = -13, and the fault lies with the
    // annotation at byte 2 + 4 = 6.
    const std::vector<Case> cases = {
        {"odd last byte", Word(1, 10) + "\x01", SignalErrorKind::AnnotationCut, 2},
        {"SKIP cut", Word(1, 10) + Word(59, 0) + "\x01\x00", SignalErrorKind::AnnotationCut, 2},
        {"AUX longer than the file", Word(1, 10) + Word(63, 40) + "ab", SignalErrorKind::AnnotationCut, 2},
        {"AUX first", Word(63, 2) + "ab", SignalErrorKind::AnnotationBad, 0},
        {"before the start", Word(59, 0) + std::string("\xFF\xFF\xF0\xFF", 4) + Word(1, 3), SignalErrorKind::AnnotationBad, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            kest::ParseWfdbAnnotations(c.bytes, "r.atr", 360);
            ADD_FAILURE() << "read";
        } catch (const SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << e.what();
            EXPECT_EQ(e.problem().offset, c.offset) << e.what();
            EXPECT_NE(std::string(e.what()).find("r.atr, byte "), std::string::npos) << e.what();
        }
    }
}

}  // namespace
