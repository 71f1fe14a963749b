#include "app/signal_messages_ru.h"

#include <gtest/gtest.h>

#include <string>

namespace kest::app {
namespace {

// Every reason, note, detection problem and kind of bad signal has a Russian text of its own:
// none falls through to the fallback after its switch.
TEST(SignalMessagesRu, EveryReasonAndNoteIsWorded) {
    for (int k = 0; k <= static_cast<int>(SignalErrorKind::EcgTextColumn); ++k) {
        SignalProblem p;
        p.kind = static_cast<SignalErrorKind>(k);
        const std::string text = SignalProblemTextRu(p);
        EXPECT_FALSE(text.empty()) << k;
        EXPECT_NE(text, "запись сигнала не читается") << k;
    }
    for (int k = 0; k <= static_cast<int>(SignalNoteKind::ChecksumMismatch); ++k) {
        SignalNote n;
        n.kind = static_cast<SignalNoteKind>(k);
        const std::string text = SignalNoteTextRu(n);
        EXPECT_FALSE(text.empty()) << k;
        EXPECT_NE(text, "замечание к записи") << k;
    }
    for (int k = 0; k <= static_cast<int>(DetectionProblemKind::NoQrsFound); ++k) {
        EXPECT_NE(DetectionProblemTextRu({static_cast<DetectionProblemKind>(k), 0}), "удары не найдены") << k;
    }
    for (int k = 0; k <= static_cast<int>(BadSignalKind::Noise); ++k) {
        EXPECT_NE(BadSignalKindRu(static_cast<BadSignalKind>(k)), "плохой сигнал") << k;
    }
}

// The place goes before the text as the terminal puts it, and a failed detection says why.
TEST(SignalMessagesRu, PlacesAndValues) {
    SignalProblem cut;
    cut.kind = SignalErrorKind::FitCut;
    cut.file = "a.fit";
    cut.offset = 120;
    cut.count = 9;
    cut.expected = 4;
    EXPECT_EQ(SignalProblemMessageRu(cut),
              "a.fit, байт 120: файл FIT обрезан: сообщению здесь нужно 9 байт, а до контрольной суммы осталось 4");
    SignalProblem line;
    line.kind = SignalErrorKind::UnknownFormat;
    line.file = "r.hea";
    line.line = 2;
    line.text = "99";
    EXPECT_EQ(SignalProblemMessageRu(line).rfind("r.hea:2: формат сигнала WFDB «99»", 0), 0u);
    SignalProblem none;
    none.kind = SignalErrorKind::NoBeatsDetected;
    none.count = 1;
    none.text = "II";
    none.detection = DetectionProblem{DetectionProblemKind::RateOutOfRange, 50};
    EXPECT_NE(SignalProblemTextRu(none).find("при частоте дискретизации 50 Гц"), std::string::npos);
    none.detection.reset();
    none.expected = 1;
    EXPECT_NE(SignalProblemTextRu(none).find("найдено только 1 удар;"), std::string::npos) << SignalProblemTextRu(none);
    // Too few beats: a short record says only that; bad signal names where the beats went.
    EXPECT_EQ(TooFewSignalIntervalsRu(7, 8, 0), "найдено только 7 RR-интервалов (из 8 ударов); для одного окна анализа "
                                                "нужно не меньше 256");
    EXPECT_NE(TooFewSignalIntervalsRu(53, 85, 21).find("(из 85 ударов); для одного окна анализа нужно не меньше 256; "
                                                      "на 21 участке плохого сигнала"),
              std::string::npos);
}

}  // namespace
}  // namespace kest::app
