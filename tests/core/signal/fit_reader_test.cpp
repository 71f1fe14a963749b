/*
 * Feeds FIT byte strings built in memory to ParseFit and checks the intervals, the count of
 * invalid values and the start time, then checks that damaged files are refused with the right
 * kind and byte offset. FitWriter collects definitions and data messages, and File() wraps them in
 * a header and checksums. A definition has to be written before its data, because the writer takes
 * the byte order from it. The damaged cases are mostly edits of one good file, so their offsets
 * depend on the exact layout FitWithIntervals produces.
 */
#include "core/signal/fit_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/signal/signal_messages.h"
#include "core/signal/signal_reasons.h"
#include "fit_test_bytes.h"

namespace {

using kest::test::FitWriter;

TEST(FitCrc, MatchesTheProtocolsCheckValue) {
    // CRC-16 with the reflected 0x8005 polynomial from 0: "123456789" gives 0xBB3D.
    EXPECT_EQ(kest::FitCrc("123456789"), 0xBB3D);
}

TEST(FitReader, ReadsIntervalsAndStartFromEveryLayout) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<double> intervals;
        // Values in the HRV messages that are padding and must be counted but not returned as
        // intervals.
        std::size_t invalid;
        std::optional<std::uint32_t> start;
    };
    const std::uint32_t t0 = 1'000'000'000;
    std::vector<Case> cases;
    // Six intervals need two messages of five, so the second carries one value and four paddings
    // of 0xFFFF: 4 invalid. 65534 is the largest value that still counts as an interval.
    cases.push_back({"little-endian, padded, time_created", kest::test::FitWithIntervals({800, 812, 790, 1001, 65534, 777}),
                     {800, 812, 790, 1001, 65534, 777}, 4, t0});
    {
        // Big-endian HRV, a record message's timestamp as the start, a developer field skipped.
        FitWriter w;
        w.Define(0, kest::kFitRecordMessage, {{253, 4, 0x86}, {3, 1, 2}}, true, {3});
        // Data() writes the ordinary fields only; Raw() supplies the 3 bytes of the developer
        // field. A reader that did not skip them would take "abc" for the next message.
        w.Data(0, {t0 + 7, 60}, {4, 1}).Raw("abc");
        // A field of 4 bytes holds two 2-byte intervals, so their number follows from the field's
        // size.
        w.Define(2, kest::kFitHrv, {{0, 4, 0x84}}, true);
        w.Data(2, {1000, 1020}, {2, 2});
        cases.push_back({"big-endian, record timestamp, developer field", w.File(), {1000, 1020}, 0, t0 + 7});
    }
    {
        // A compressed-timestamp record after a full one: the start is the first whole one.
        FitWriter w;
        w.Define(1, kest::kFitRecordMessage, {{253, 4, 0x86}});
        w.Data(1, {t0 + 30}, {4});
        w.Define(2, kest::kFitRecordMessage, {{3, 1, 2}});
        w.Compressed(2, 2, {61}, {1});
        w.Define(3, kest::kFitHrv, {{0, 2, 0x84}});
        w.Data(3, {640}, {2});
        // File(false) stores 0 as the header's checksum, which must be accepted as not given.
        cases.push_back({"compressed timestamp header", w.File(false), {640}, 0, t0 + 30});
    }
    {
        // Two chained files; no dates at all (a time below the first date is the device's clock).
        FitWriter a, b;
        a.Define(0, kest::kFitHrv, {{0, 2, 0x84}}).Data(0, {900}, {2});
        b.Define(0, kest::kFitSession, {{253, 4, 0x86}}).Data(0, {500}, {4});
        b.Define(1, kest::kFitHrv, {{0, 2, 0x84}}).Data(1, {910}, {2});
        // Each part has its own header and checksum, so reading has to start afresh after the
        // first one's end, and the intervals of both are joined in order.
        cases.push_back({"chained files", a.File() + b.File(), {900, 910}, 0, std::nullopt});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kest::FitBeats beats = kest::ParseFit(c.bytes, "t.fit");
        EXPECT_EQ(beats.intervals_ms, c.intervals);
        EXPECT_EQ(beats.invalidValues, c.invalid);
        EXPECT_EQ(beats.start, c.start);
    }
}

TEST(FitReader, RefusesDamagedFilesWithTheByteOffset) {
    // Three intervals fit one HRV message, so the file has 14 + 12 + 6 + 9 + 11 + 2 = 54 bytes,
    // with the file checksum at 52.
    const std::string good = kest::test::FitWithIntervals({800, 812, 790});
    std::string badCrc = good;
    badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
    std::string badHeaderCrc = good;
    // Byte 12 starts the header's own checksum. The file checksum no longer matches either, so the
    // expected offset of 12 also fixes that the header is checked first.
    badHeaderCrc[12] = static_cast<char>(badHeaderCrc[12] ^ 1);
    std::string notFit = good;
    // Breaks the F of ".FIT", which starts at byte 8. The header checksum is now wrong too, but
    // the signature must be what is reported.
    notFit[9] = 'X';
    FitWriter noHrv;
    noHrv.Define(0, kest::kFitFileId, {{4, 4, 0x86}}).Data(0, {1'000'000'000}, {4});
    FitWriter undefined;
    // The message is the first thing after the 14-byte header, hence the offset 14.
    undefined.Data(5, {}, {});
    struct Case {
        const char* name;
        std::string bytes;
        kest::SignalErrorKind kind;
        std::uint64_t offset;
    };
    // The file: 14 header bytes; file_id definition 12 bytes, its data 6; the HRV definition 9,
    // then its data messages of 11 bytes from byte 41.
    const std::vector<Case> cases = {
        {"bad file CRC", badCrc, kest::SignalErrorKind::FitCrc, good.size() - 2},
        {"bad header CRC", badHeaderCrc, kest::SignalErrorKind::FitCrc, 12},
        {"no signature", notFit, kest::SignalErrorKind::FitBadHeader, 8},
        {"cut inside the HRV message", good.substr(0, 45), kest::SignalErrorKind::FitCut, 41},
        {"cut before the CRC", good.substr(0, good.size() - 1), kest::SignalErrorKind::FitCut, good.size() - 1},
        {"cut inside the header", good.substr(0, 7), kest::SignalErrorKind::FitBadHeader, 0},
        {"no HRV messages", noHrv.File(), kest::SignalErrorKind::FitNoHrv, 0},
        {"data before its definition", undefined.File(), kest::SignalErrorKind::FitBadMessage, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)kest::ParseFit(c.bytes, "t.fit");
            ADD_FAILURE() << "read";
        } catch (const kest::SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << e.what();
            EXPECT_EQ(e.problem().offset, c.offset) << e.what();
            // A file without HRV messages is intact, so there is no byte to name in the message.
            if (c.kind != kest::SignalErrorKind::FitNoHrv) {
                EXPECT_NE(std::string(e.what()).find("t.fit, byte " + std::to_string(c.offset) + ": "), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(FitReader, StartTimeIsFromTheFitEpoch) {
    EXPECT_EQ(kest::FitTimeText(0), "1989-12-31T00:00:00Z");
    EXPECT_EQ(kest::FitTimeText(1'000'000'000), "2021-09-08T01:46:40Z");
}

}  // namespace
