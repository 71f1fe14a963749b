// EDF, EDF+ and BDF: files EDFlib writes read back with their labels, rates, units, start and
// annotations; discontinuous files (written here by hand) with their gaps; bad headers refused
// at their field.
#include <gtest/gtest.h>

#include <edflib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/signal/annotation_beats.h"
#include "core/signal/edf_layout.h"
#include "core/signal/edf_record.h"
#include "core/signal/signal_channel.h"
#include "core/signal/signal_reasons.h"
#include "signal_test_files.h"

namespace {

using kest::SignalErrorKind;
using kest::SignalReadError;

/// An EDF+ (or BDF+) file of an ECG at 250 Hz and a respiration at 25 Hz, 4 s, with beats marked.
void WriteWithEdfLib(const std::string& path, bool bdf) {
    // EDFlib takes the signal parameters only between opening the file and the first write, so all
    // the setters below must stay ahead of the sample loop.
    const int h = edfopen_file_writeonly(path.c_str(), bdf ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS, 2);
    ASSERT_GE(h, 0);
    // Samples per data record; with EDFlib's default record of one second they equal the rate in
    // Hz.
    const int rates[2] = {250, 25};
    const char* labels[2] = {"ECG II", "Resp"};
    const char* units[2] = {"mV", "Ohm"};
    for (int i = 0; i < 2; ++i) {
        edf_set_samplefrequency(h, i, rates[i]);
        edf_set_physical_maximum(h, i, 5);
        edf_set_physical_minimum(h, i, -5);
        // The full range of a 16-bit or 24-bit sample. Over -5 to 5, one 16-bit step is about
        // 0.00015, which is why the values read back are compared within 1e-3 and not exactly.
        edf_set_digital_maximum(h, i, bdf ? 8388607 : 32767);
        edf_set_digital_minimum(h, i, bdf ? -8388608 : -32768);
        edf_set_label(h, i, labels[i]);
        edf_set_physical_dimension(h, i, units[i]);
    }
    edf_set_startdatetime(h, 2024, 3, 2, 10, 20, 30);
    // Sized for the faster signal; the respiration fills and writes only the first 25 values.
    std::vector<double> buf(250);
    for (int second = 0; second < 4; ++second) {
        for (int i = 0; i < 2; ++i) {
            // A constant level per second: the ECG steps 0.25, 0.5, 0.75, 1.0 and the respiration
            // -0.5, -1, -1.5, -2, so a sample's value tells which second and signal it came from.
            for (int k = 0; k < rates[i]; ++k) buf[static_cast<std::size_t>(k)] = (i == 0 ? 1.0 : -2.0) * (second + 1) / 4;
            // One call takes one signal's share of the record, in signal order, so the signal loop
            // must stay inside the loop over seconds.
            ASSERT_EQ(edfwrite_physical_samples(h, buf.data()), 0);
        }
    }
    // EDFlib counts onset and duration here in units of 100 microseconds, so 10000 is 1.0 s; a
    // duration of -1 means none is given.
    edfwrite_annotation_utf8(h, 10000, -1, "N");   // 1.0 s
    edfwrite_annotation_utf8(h, 18000, -1, "N");   // 1.8 s
    edfwrite_annotation_utf8(h, 25000, -1, "V");   // 2.5 s
    edfwrite_annotation_utf8(h, 30000, 5000, "Lights off");
    // Closing completes the file, annotations included, so it has to happen before anything reads
    // the path.
    ASSERT_EQ(edfclose_file(h), 0);
}

TEST(EdfRecord, EdfLibFilesReadBackWithLabelsRatesUnitsStartAndBeats) {
    for (const bool bdf : {false, true}) {
        SCOPED_TRACE(bdf ? "BDF+" : "EDF+");
        kest::test::ScratchFolder dir;
        const std::string path = dir.Path(bdf ? "r.bdf" : "r.edf");
        WriteWithEdfLib(path, bdf);
        const auto r = kest::ReadEdfRecord(path);
        EXPECT_EQ(r.format, bdf ? kest::SignalFormat::BdfPlus : kest::SignalFormat::EdfPlus);
        ASSERT_EQ(r.channels.size(), 2u);
        EXPECT_EQ(r.channels[0].label, "ECG II");
        EXPECT_EQ(r.channels[1].unit, "Ohm");
        EXPECT_EQ(r.channels[0].sampleRate, 250);
        EXPECT_EQ(r.channels[1].sampleRate, 25);
        ASSERT_EQ(r.channels[0].samples.size(), 1000u);
        EXPECT_NEAR(r.channels[0].samples[999], 1.0, 1e-3);
        EXPECT_NEAR(r.channels[1].samples[0], -0.5, 1e-3);
        ASSERT_TRUE(r.start && r.start->date);
        EXPECT_EQ(r.start->date->year, 2024);
        EXPECT_EQ(r.start->hour, 10);
        EXPECT_EQ(r.start->second, 30);
        EXPECT_TRUE(r.gaps.empty());
        ASSERT_EQ(r.annotations.size(), 4u);
        EXPECT_EQ(r.annotations[3].code, "Lights off");
        EXPECT_EQ(r.annotations[3].duration_s, 0.5);
        // With no channel asked for, the ECG is expected to be picked over the respiration.
        EXPECT_EQ(kest::ChooseChannel(r, std::nullopt, path), 0u);
        const auto s = kest::BeatSeriesFromAnnotations(r, path);
        // Beats at 1.0, 1.8 and 2.5 s give 800 and 700 ms. "Lights off" at 3.0 s is not a beat and
        // adds no interval.
        EXPECT_EQ(s.intervals, (std::vector<double>{800, 700}));
        // One code per interval, that of the beat ending it: the first N ends none, so three beats
        // leave "NV".
        EXPECT_EQ(s.beatCodes, "NV");
    }
}

/// A hand-made EDF(+) file: one signal "ECG" of `perRecord` samples a record of `seconds`, and
/// for EDF+ an annotation signal whose records carry `tals` (the first list keeping the time).
struct HandEdf {
    std::string reserved = "";
    double seconds = 1;
    int perRecord = 4;
    std::vector<std::vector<int>> samples;  // per record
    // Filling this list is what adds the annotation signal, whatever `reserved` says. It then
    // needs an entry for each record, since Bytes() indexes it by record.
    std::vector<std::string> tals;          // per record, EDF+ only
    std::string records;                    // the header's count; empty: the number of records
    std::string patient = "X X X X";
    bool bdf = false;  // 24-bit samples, "BDF Annotations"

    // Builds the 256-byte main header, 256 bytes more per signal, then the records, each holding
    // the ECG samples followed by the annotation bytes.
    std::string Bytes() const {
        const bool plus = !tals.empty();
        const int ns = plus ? 2 : 1;
        const int width = bdf ? 3 : 2;
        // BDF+: 8 samples of 3 bytes, so that a list that reads past 2 bytes a sample is cut.
        const int annBytes = bdf ? 24 : 60;
        // Pads with blanks to the field's width and cuts what is longer, so a field can never
        // shift the ones after it.
        auto fixed = [](std::string v, std::size_t w) {
            v.resize(w, ' ');
            return v;
        };
        // The literal is split after \xFF because B is a hex digit and would otherwise be taken
        // into the escape. The date is day.month.year, 2 March 2024.
        std::string h = (bdf ? std::string("\xFF" "BIOSEMI") : fixed("0", 8)) + fixed(patient, 80) + fixed("Startdate X X X X", 80) + "02.03.24" +
                        "10.20.30" + fixed(std::to_string(256 * (ns + 1)), 8) + fixed(reserved, 44) +
                        fixed(records.empty() ? std::to_string(samples.size()) : records, 8) +
                        fixed(std::to_string(seconds).substr(0, 8), 8) + fixed(std::to_string(ns), 4);
        const std::vector<std::string> labels = {"ECG", bdf ? "BDF Annotations" : "EDF Annotations"};
        // The signal headers are stored field by field, not signal by signal: all labels, then all
        // transducers, and so on. Hence one call per field, looping over the signals.
        auto each = [&](auto value, std::size_t w) {
            for (int i = 0; i < ns; ++i) h += fixed(value(i), w);
        };
        each([&](int i) { return labels[static_cast<std::size_t>(i)]; }, 16);
        each([](int) { return std::string(); }, 80);
        each([](int i) { return std::string(i == 0 ? "uV" : ""); }, 8);
        // Physical and digital limits are the same, which makes the scale 1: a stored 12 reads
        // back as exactly 12, and the tests can compare samples without a tolerance.
        const std::string lo = bdf ? "-8388608" : "-32768", hi = bdf ? "8388607" : "32767";
        each([&](int) { return lo; }, 8);
        each([&](int) { return hi; }, 8);
        each([&](int) { return lo; }, 8);
        each([&](int) { return hi; }, 8);
        each([](int) { return std::string(); }, 80);
        // The annotation signal's size is also given in samples: 60 / 2 = 30 for EDF, 24 / 3 = 8
        // for BDF.
        each([&](int i) { return std::to_string(i == 0 ? perRecord : annBytes / width); }, 8);
        each([](int) { return std::string(); }, 32);
        for (std::size_t k = 0; k < samples.size(); ++k) {
            // Little-endian two's complement, low byte first: -2 becomes FE FF in EDF and FE FF FF
            // in BDF.
            for (const int v : samples[k])
                for (int b = 0; b < width; ++b) h += static_cast<char>((v >> (8 * b)) & 0xFF);
            if (plus) {
                std::string t = tals[k];
                // NUL padding fills the list up to the fixed size of its signal; a list longer
                // than that would be cut here.
                t.resize(annBytes, '\0');
                h += t;
            }
        }
        return h;
    }
};

TEST(EdfRecord, PlainEdfIsReadThroughEdfLib) {
    kest::test::ScratchFolder dir;
    HandEdf e;
    e.samples = {{1, 2, 3, 4}, {-1, -2, -3, -4}};
    const auto r = kest::ReadEdfRecord(dir.Write("p.edf", e.Bytes()));
    EXPECT_EQ(r.format, kest::SignalFormat::Edf);
    ASSERT_EQ(r.channels.size(), 1u);
    EXPECT_EQ(r.channels[0].samples, (std::vector<float>{1, 2, 3, 4, -1, -2, -3, -4}));
    EXPECT_EQ(r.channels[0].sampleRate, 4);
    EXPECT_EQ(r.start->date->year, 2024);
}

TEST(EdfRecord, DiscontinuousFilesKeepTheirGaps) {
    kest::test::ScratchFolder dir;
    HandEdf e;
    e.reserved = "EDF+D";
    e.samples = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // The lengths are explicit because the lists contain NUL bytes, at which a plain literal would
    // end. Records start at 0, 1 and 5 s. In the third list \x30 is the digit 0, written so that
    // it does not extend the \x15 before it.
    e.tals = {std::string("+0\x14\x14\0+0.5\x14N\x14\0", 13), std::string("+1\x14\x14\0", 5),
              std::string("+5\x14\x14\0+5.25\x15\x30.1\x14V\x14\0", 18)};
    for (const bool bdf : {false, true}) {
        SCOPED_TRACE(bdf ? "BDF+D" : "EDF+D");
        e.bdf = bdf;
        e.reserved = bdf ? "BDF+D" : "EDF+D";
        // The name stays d.edf for both formats, so the BDF+ result has to come from the bytes and
        // not from the extension.
        const auto r = kest::ReadEdfRecord(dir.Write("d.edf", e.Bytes()));
        EXPECT_EQ(r.format, bdf ? kest::SignalFormat::BdfPlus : kest::SignalFormat::EdfPlus);
        // The samples are joined end to end; the missing seconds are not filled in.
        EXPECT_EQ(r.channels[0].samples.size(), 12u);
        EXPECT_EQ(r.channels[0].samples[11], 12.f);
        // Two records of 1 s hold 2 s of signal, yet the third starts at 5 s: the gap sits at 2.0
        // s of signal, resumes at 5.0 s of record time and lasts 3.0 s.
        ASSERT_EQ(r.gaps.size(), 1u);
        EXPECT_EQ(r.gaps[0].signal_s, 2.0);
        EXPECT_EQ(r.gaps[0].record_s, 5.0);
        EXPECT_EQ(r.gaps[0].seconds, 3.0);
        // The first list of each record only keeps the time and is not reported as an annotation.
        ASSERT_EQ(r.annotations.size(), 2u);
        EXPECT_EQ(r.annotations[0].time_s, 0.5);
        EXPECT_EQ(r.annotations[1].code, "V");
        // For these files `sample` holds ticks of 100 ns: 5.25 s x 10,000,000.
        EXPECT_EQ(r.annotations[1].sample, 52500000);
        EXPECT_EQ(r.annotations[1].duration_s, 0.1);
    }
    e.bdf = false;
    e.reserved = "EDF+D";

    // A record that starts before the one before it has ended cannot be placed.
    e.tals[2] = std::string("+1.5\x14\x14\0", 7);
    try {
        kest::ReadEdfRecord(dir.Write("back.edf", e.Bytes()));
        ADD_FAILURE();
    } catch (const SignalReadError& err) {
        EXPECT_EQ(err.problem().kind, SignalErrorKind::AnnotationBad) << err.what();
        // Three header blocks, two whole records of 8 sample bytes and 60 annotation bytes, then
        // the third record's samples: 768 + 136 + 8 = 912, where the offending list begins.
        EXPECT_EQ(err.problem().offset, 256u * 3 + 2 * (8 + 60) + 8) << err.what();
    }
}

TEST(EdfRecord, BadHeadersAreRefusedAtTheirField) {
    HandEdf good;
    good.samples = {{1, 2, 3, 4}};
    const std::string base = good.Bytes();
    struct Case {
        const char* name;
        // `put` overwrites the header from byte `at`; `offset` is the byte the error should name.
        std::size_t at;
        std::string put;
        SignalErrorKind kind;
        std::uint64_t offset;
    };
    const std::vector<Case> cases = {
        {"version", 0, "1", SignalErrorKind::EdfBadHeader, 0},
        {"start date", 168, "32", SignalErrorKind::EdfBadHeader, 168},
        {"header size", 184, "999", SignalErrorKind::EdfBadHeader, 184},
        {"signals", 252, "0   ", SignalErrorKind::EdfBadHeader, 252},
        {"digital maximum", 256 + 16 + 80 + 8 + 8 + 8 + 8, "-40000  ", SignalErrorKind::EdfBadHeader, 256 + 128},
        {"samples a record", 256 + 216, "x", SignalErrorKind::EdfBadHeader, 256 + 216},
        {"more records than the file holds", 236, "3", SignalErrorKind::SignalFileTooShort, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b = base;
        // Replaces as many bytes as it puts in, so the later fields keep their places and only the
        // one field is wrong.
        b.replace(c.at, c.put.size(), c.put);
        kest::test::ScratchFolder dir;
        try {
            kest::ReadEdfRecord(dir.Write("bad.edf", b));
            ADD_FAILURE();
        } catch (const SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << e.what();
            // The file that is too short has no header field to blame, so the 0 in its case is not
            // compared.
            if (c.kind == SignalErrorKind::EdfBadHeader) {
                EXPECT_EQ(e.problem().offset, c.offset) << e.what();
            }
            EXPECT_NE(std::string(e.what()).find("bad.edf"), std::string::npos) << e.what();
        }
    }
    kest::test::ScratchFolder dir;
    try {
        kest::ReadEdfRecord(dir.Path("none.edf"));
        ADD_FAILURE();
    } catch (const SignalReadError& e) {
        EXPECT_EQ(e.problem().kind, SignalErrorKind::CannotOpen);
    }
}

TEST(EdfRecord, WhatEdfLibRefusesIsRefusedWithItsReason) {
    // An EDF+ patient field must hold its four subfields; our header check leaves that to EDFlib.
    HandEdf e;
    e.reserved = "EDF+C";
    e.patient = "nobody";
    e.samples = {{1, 2, 3, 4}};
    e.tals = {std::string("+0\x14\x14\0", 5)};
    kest::test::ScratchFolder dir;
    try {
        kest::ReadEdfRecord(dir.Write("p.edf", e.Bytes()));
        ADD_FAILURE();
    } catch (const SignalReadError& err) {
        EXPECT_EQ(err.problem().kind, SignalErrorKind::EdfLibRefused) << err.what();
        EXPECT_NE(std::string(err.what()).find("p.edf: the EDF file is refused: EDFlib"), std::string::npos) << err.what();
    }
    // Only the patient field changes, and the file now reads, which shows that this field alone
    // caused the refusal.
    e.patient = "X X X X";
    EXPECT_EQ(kest::ReadEdfRecord(dir.Write("q.edf", e.Bytes())).channels.at(0).samples.size(), 4u);
}

TEST(EdfTicks, OnsetTextsToExactTicks) {
    std::int64_t t = 0;
    ASSERT_TRUE(kest::EdfTicks("+12.5", t));
    EXPECT_EQ(t, 125000000);
    // One tick of 100 ns, the smallest step. The minus sign has to survive a whole part of zero.
    ASSERT_TRUE(kest::EdfTicks("-0.0000001", t));
    EXPECT_EQ(t, -1);
    // An onset needs its sign, at least one digit before the point, and digits after a point if
    // there is one.
    for (const char* bad : {"12", "+", "+1.", "+1.2.3", "+a", "+.5"}) EXPECT_FALSE(kest::EdfTicks(bad, t)) << bad;
}

}  // namespace
