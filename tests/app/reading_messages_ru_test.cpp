#include "app/reading_messages_ru.h"

#include <gtest/gtest.h>

#include <string>

namespace kest::app {
namespace {

// Every reason and note has a Russian text of its own (none falls through to the fallback),
// and the counts agree in number with their nouns.
TEST(ReadingMessagesRu, EveryReasonIsWorded) {
    for (int k = 0; k <= static_cast<int>(kLastReadErrorKind); ++k) {
        ReadProblem p;
        p.kind = static_cast<ReadErrorKind>(k);
        const std::string text = ReadProblemTextRu(p);
        EXPECT_FALSE(text.empty()) << k;
        EXPECT_NE(text, "файл не удаётся прочитать") << k;
    }
    for (int k = 0; k <= static_cast<int>(kLastReadNoteKind); ++k) {
        ReadNote n;
        n.kind = static_cast<ReadNoteKind>(k);
        EXPECT_FALSE(ReadNoteTextRu(n).empty()) << k;
    }
}

TEST(ReadingMessagesRu, CountsAndValues) {
    ReadProblem few;
    few.kind = ReadErrorKind::TooFewIntervals;
    few.expected = 256;
    few.column = 2;
    few.name = "RR";
    const struct {
        std::size_t count;
        const char* words;
    } cases[] = {{1, "1 RR-интервал "}, {3, "3 RR-интервала "}, {11, "11 RR-интервалов "}, {21, "21 RR-интервал "}};
    for (const auto& c : cases) {
        few.count = c.count;
        EXPECT_NE(ReadProblemTextRu(few).find(c.words), std::string::npos) << ReadProblemTextRu(few);
    }
    EXPECT_NE(ReadProblemTextRu(few).find("столбец 2 «RR», в мс"), std::string::npos);
    ReadProblem rising;
    rising.kind = ReadErrorKind::RisingValues;
    for (const auto& [count, words] : {std::pair{7182, "все 7182 значения "}, {7185, "все 7185 значений "},
                                      {7181, "все 7181 значение "}, {7111, "все 7111 значений "}}) {
        rising.count = static_cast<std::size_t>(count);
        EXPECT_NE(ReadProblemTextRu(rising).find(words), std::string::npos) << ReadProblemTextRu(rising);
    }
    few.firstLine = 1;
    few.rowOrderNumbers = 300;
    EXPECT_NE(ReadProblemTextRu(few).find("; в строке 1 300 чисел: если не выбирать столбец при импорте, они читаются "
                                          "подряд как один ряд"),
              std::string::npos)
        << ReadProblemTextRu(few);
    ReadProblem wider;
    wider.kind = ReadErrorKind::RowDoesNotFitHeader;
    wider.columnChosen = true;
    EXPECT_NE(ReadProblemTextRu(wider).find("выбор столбца этого не меняет: исправьте строку"), std::string::npos);

    ReadNote gap;
    gap.kind = ReadNoteKind::Gap;
    gap.value = 146.5;
    gap.count = 1200;
    EXPECT_EQ(ReadNoteTextRu(gap).rfind("разрыв записи 146,5 с после интервала 1200", 0), 0u);
    gap.value = 478.792 - 448.302 - 1.641;  // a step less its interval, to the ms
    EXPECT_EQ(ReadNoteTextRu(gap).rfind("разрыв записи 28,849 с после", 0), 0u) << ReadNoteTextRu(gap);
    EXPECT_EQ(ReadWarningTextRu({.line = 3, .message = "value 3120 ms is outside the usual 250-2500 ms", .value = 3120}),
              "значение 3120 мс вне обычного диапазона 250–2500 мс");
}

// The reasons that name a way out name it in Russian, with their values.
TEST(ReadingMessagesRu, WaysOutOfTheLastFaults) {
    const struct {
        ReadErrorKind kind;
        std::size_t count;
        std::size_t expected;
        std::string text;
        const char* words;
    } problems[] = {
        {ReadErrorKind::SpecialByte, 0x1A, 0, "", "знак конца файла DOS (байт 0x1A) не относится к записи: удалите его"},
        {ReadErrorKind::SpecialByte, 0x0C, 0, "", "разрыв страницы (байт 0x0C)"},
        {ReadErrorKind::WideTextWithoutMark, 16, 1, "", "UTF-16 (big-endian) без метки"},
        {ReadErrorKind::WideTextWithoutMark, 32, 0, "", "UTF-32 (little-endian), которая не читается"},
        {ReadErrorKind::ForeignComment, 0, 0, "//", "начинается с «//»"},
        {ReadErrorKind::UnitInValue, 0, 0, "812ms", "вместе с единицами: «812ms»: уберите единицы"},
        {ReadErrorKind::SecondsAmongMs, 3, 0, "1.012", "3 значения вида «1.012»"},
        {ReadErrorKind::ImpossibleInterval, 0, 0, "", "длиннее недели"},
    };
    for (const auto& c : problems) {
        ReadProblem p;
        p.kind = c.kind;
        p.count = c.count;
        p.expected = c.expected;
        p.text = c.text;
        EXPECT_NE(ReadProblemTextRu(p).find(c.words), std::string::npos) << ReadProblemTextRu(p);
    }
    ReadProblem summary;
    summary.kind = ReadErrorKind::HeartRateColumns;
    summary.column = 2;
    summary.name = "HR";
    EXPECT_NE(ReadProblemTextRu(summary).find("частота пульса (столбец 2 «HR»)"), std::string::npos);
    ReadNote pause;
    pause.kind = ReadNoteKind::Pause;
    pause.value = 225.797;
    EXPECT_EQ(ReadNoteTextRu(pause).rfind("значение 225,797 с длиннее минуты", 0), 0u) << ReadNoteTextRu(pause);
    EXPECT_NE(ReadNoteTextRu(pause).find("перед первым интервалом"), std::string::npos);
    pause.count = 12;
    EXPECT_NE(ReadNoteTextRu(pause).find("после интервала 12"), std::string::npos);
    ReadNote pairs;
    pairs.kind = ReadNoteKind::TimeAndIntervals;
    pairs.column = 2;
    pairs.count = 1;
    EXPECT_NE(ReadNoteTextRu(pairs).find("столбец 1 растёт на интервалы столбца 2"), std::string::npos);
}

}  // namespace
}  // namespace kest::app
