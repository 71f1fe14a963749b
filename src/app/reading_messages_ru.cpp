#include "app/reading_messages_ru.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "core/reading/decimal_value.h"

namespace kest::app {

namespace {

std::string N(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string CountRu(std::size_t n, const char* one, const char* few, const char* many) {
    const std::size_t d = n % 10;
    const std::size_t dd = n % 100;
    const char* w = d == 1 && dd != 11 ? one : d >= 2 && d <= 4 && (dd < 12 || dd > 14) ? few : many;
    return N(n) + " " + w;
}

namespace {

std::string Quoted(const std::string& text) { return text.empty() ? std::string() : ": «" + text + "»"; }

std::string Number(double v) {
    std::string s = FormatShortest(v);
    for (char& c : s) {
        c = c == '.' ? ',' : c;
    }
    return s;
}

std::string Column(std::size_t column, const std::string& name) {
    return name.empty() ? "столбец " + N(column) : "столбец " + N(column) + " «" + name + "»";
}

std::string Unit(RRUnit unit) { return unit == RRUnit::Seconds ? "с" : unit == RRUnit::Microseconds ? "мкс" : "мс"; }

std::string LooksLikeRu(LooksLike l) {
    switch (l) {
        case LooksLike::HeartRate:
            return "похоже на частоту пульса в ударах в минуту, а не на RR-интервалы";
        case LooksLike::BeatTimes:
            return "значения растут, как моменты ударов: выберите при импорте «моменты ударов»";
        case LooksLike::SampleIndices:
            return "значения растут, как номера отсчётов R-зубцов: выберите при импорте «номера отсчётов» и "
                   "частоту дискретизации";
        case LooksLike::BeatTimesOrPeaks:
            return "значения растут, как моменты ударов или номера отсчётов R-зубцов: выберите при импорте, "
                   "что это";
        case LooksLike::Seconds:
            return "похоже на секунды: выберите при импорте единицы «с»";
        case LooksLike::Milliseconds:
            return "похоже на миллисекунды: выберите при импорте единицы «мс»";
        case LooksLike::Microseconds:
            return "похоже на микросекунды: выберите при импорте единицы «мкс»";
        case LooksLike::Nothing:
            break;
    }
    return {};
}

std::string RowOrderRu(bool rowOrder) {
    return rowOrder ? "; в строках по несколько чисел, они прочитаны подряд; столбец можно выбрать при импорте"
                    : std::string();
}

}  // namespace

std::string ReadProblemTextRu(const ReadProblem& p) {
    const std::string q = Quoted(p.text);
    switch (p.kind) {
        case ReadErrorKind::CannotOpen:
            return "не удаётся открыть файл (" + std::string(std::strerror(p.errorNumber)) + ")";
        case ReadErrorKind::CannotRead:
            return "не удаётся прочитать файл (" + std::string(std::strerror(p.errorNumber)) + ")";
        case ReadErrorKind::IsFolder:
            return "это папка, а не файл";
        case ReadErrorKind::SpecialFile: {
            const char* what = p.count == S_IFIFO ? "это именованный канал (FIFO)" : p.count == S_IFSOCK ? "это сокет" : "это устройство";
            return std::string(what) + ", а не файл: выберите файл с записью";
        }
        case ReadErrorKind::BinaryContent: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            return std::string("двоичные данные (байт 0x") + kHex[(p.count >> 4) & 15] + kHex[p.count & 15] +
                   "), это не текстовый файл";
        }
        case ReadErrorKind::LineTooLong:
            return "строка длиннее " + N(p.count) + " байт";
        case ReadErrorKind::TooManyLines:
            return "в файле больше строк, чем можно сосчитать (" + N(p.count) + ")";
        case ReadErrorKind::NoValues:
            return p.count == 0 ? "в файле нет значений RR"
                                : "в файле нет значений RR: все текстовые строки (" + N(p.count) +
                                      ") приняты за заголовок, первая" + q;
        case ReadErrorKind::EmptyField:
            return "пустое поле там, где ожидалось значение RR (" + Column(p.column, p.name) + ")";
        case ReadErrorKind::NotANumber:
            return "не число" + q + RowOrderRu(p.rowOrder);
        case ReadErrorKind::DecimalCommaNotRead:
            if (p.separator == FieldSeparator::Comma) {
                return "не число" + q + " (поля разделены запятыми, поэтому запятая не может быть десятичной)";
            }
            return "не число" + q + " (десятичную запятую можно включить при импорте)";
        case ReadErrorKind::NotFinite:
            return "значение не является конечным числом" + q;
        case ReadErrorKind::BeyondDouble:
            return "значение слишком велико" + q;
        case ReadErrorKind::BeyondDoubleInMs:
            return "значение в секундах слишком велико для миллисекунд" + q;
        case ReadErrorKind::ZeroInterval:
            return "RR-интервал не может быть нулевым" + q + RowOrderRu(p.rowOrder);
        case ReadErrorKind::NegativeInterval:
            return "RR-интервал не может быть отрицательным" + q + RowOrderRu(p.rowOrder);
        case ReadErrorKind::NoSuchColumn:
            return "в строке " + CountRu(p.count, "столбец", "столбца", "столбцов") + ", столбца " + N(p.column) +
                   " нет" + q;
        case ReadErrorKind::RowDoesNotFitHeader:
            if (p.columnChosen) {
                return "в строке " + CountRu(p.count, "поле", "поля", "полей") + ", а заголовок в строке " +
                       N(p.otherLine) + " называет " + N(p.expected) +
                       ", и выбор столбца этого не меняет: исправьте строку или добавьте в заголовок недостающее имя" + q;
            }
            return "в строке " + CountRu(p.count, "поле", "поля", "полей") + ", а заголовок в строке " +
                   N(p.otherLine) + " называет " + N(p.expected) + ": выберите столбец RR при импорте" + q;
        case ReadErrorKind::SeveralRRColumns:
            return "несколько столбцов названы как RR: выберите один при импорте" + q;
        case ReadErrorKind::NoRRColumn:
            return "в строке " + CountRu(p.count, "столбец", "столбца", "столбцов") +
                   ", и ни один не назван как RR: выберите столбец при импорте" + q;
        case ReadErrorKind::MixedLine:
            return "в строке числа и текст, а заголовка со столбцом RR нет: выберите столбец при импорте" + q;
        case ReadErrorKind::ColumnNameNotFound:
            return "нет столбца с названием «" + p.name + "»" +
                   (p.otherLine == 0 ? std::string(": в файле нет заголовка с названиями столбцов")
                                     : ": заголовок в строке " + N(p.otherLine) + " называет" + q);
        case ReadErrorKind::ColumnsChanged:
            if (p.columnChosen) {
                return "в строке " + CountRu(p.count, "столбец", "столбца", "столбцов") + ", а в строках до неё " +
                       N(p.expected) + ", и выбор столбца этого не меняет: исправьте строку или назовите в заголовке "
                       "все столбцы" + q;
            }
            return "в строке " + CountRu(p.count, "столбец", "столбца", "столбцов") + ", а в строках до неё " +
                   N(p.expected) + ": выберите столбец RR при импорте" + q;
        case ReadErrorKind::AmbiguousComma:
            return "все значения записаны как «" + p.text +
                   "»: это и число с десятичной запятой, и два поля; выберите при импорте, что означает запятая";
        case ReadErrorKind::BeatsNotRising:
            return std::string(p.input == InputKind::Peaks ? "номера отсчётов" : "моменты ударов") +
                   " должны возрастать, а это значение не больше предыдущего" + q;
        case ReadErrorKind::NeedSampleRate:
            return "номера отсчётов R-зубцов требуют частоты дискретизации: укажите её при импорте";
        case ReadErrorKind::BadSampleRate:
            return "частота дискретизации должна быть положительным числом герц" + q;
        case ReadErrorKind::HeartRateFile:
            if (p.format == RecordFormat::PolarHrm) {
                return "файл HRM записан в режиме частоты пульса (Interval=" + Number(p.value) +
                       ": пульс каждые " + Number(p.value) +
                       " с), а не RR-интервалов; анализировать можно только запись RR-интервалов (Interval=238)";
            }
            if (p.value == 1) {
                return "файл частоты пульса с браслета (в строке 1 время начала, в строке 2 частота 1 Гц, далее "
                       "пульс в ударах в минуту), а не RR-интервалы; интервалы содержит экспорт IBI того же "
                       "устройства";
            }
            return "файл сигнала с браслета (в строке 1 время начала, в строке 2 частота " + Number(p.value) +
                   " Гц, далее отсчёты), а не RR-интервалы";
        case ReadErrorKind::HrmUnknownMode:
            return "в разделе [Params] файла HRM значение Interval не означает ни RR-интервалы (238), ни интервал "
                   "записи в секундах" + q;
        case ReadErrorKind::HrmWithoutData:
            return "в файле HRM нет раздела [HRData]";
        case ReadErrorKind::Implausible: {
            std::string s = CountRu(p.count, "значение", "значения", "значений") + " из " + N(p.expected) +
                            " вне диапазона 250–2500 мс (" + Column(p.column, p.name) + ", в " + Unit(p.unit) + ")";
            if (const std::string l = LooksLikeRu(p.looksLike); !l.empty()) {
                s += ": " + l;
            }
            return s + RowOrderRu(p.rowOrder) + "; проанализировать всё равно можно, включив это при импорте";
        }
        case ReadErrorKind::RisingValues: {
            std::string s = "все " + CountRu(p.count, "значение", "значения", "значений") +
                            " возрастают одно за другим, а RR-интервалы так не "
                            "ведут себя (" + Column(p.column, p.name) + ")";
            if (const std::string l = LooksLikeRu(p.looksLike); !l.empty()) {
                s += ": " + l;
            }
            return s + "; проанализировать их как интервалы всё равно можно, включив это при импорте";
        }
        case ReadErrorKind::TooFewIntervals:
            return "прочитано только " + CountRu(p.count, "RR-интервал", "RR-интервала", "RR-интервалов") + " (" +
                   (p.rowOrder ? std::string("все числа строк подряд") : Column(p.column, p.name)) + ", в " + Unit(p.unit) +
                   (p.firstLine != 0 ? ", строки " + N(p.firstLine) + "–" + N(p.lastLine) : std::string()) +
                   "); для одного окна анализа нужно не меньше " + N(p.expected) +
                   (p.rowOrderNumbers != 0 ? "; в строке " + N(p.firstLine) + " " +
                                                 CountRu(p.rowOrderNumbers, "число", "числа", "чисел") +
                                                 ": если не выбирать столбец при импорте, они читаются подряд как "
                                                 "один ряд"
                                           : std::string());
        case ReadErrorKind::BadOption:
            return "недопустимый выбор при импорте" + q;
        case ReadErrorKind::ColumnsDiffer:
            return "в каждой строке " + CountRu(p.count, "число", "числа", "чисел") +
                   ", и столбцы разные (" +
                   (p.column != 0 ? "столбец " + N(p.column) + " растёт, как номера или моменты ударов"
                                  : "медиана столбца " + N(p.firstLine) + " " + Number(p.value) + ", столбца " +
                                        N(p.lastLine) + " " + Number(p.otherValue)) +
                   "): это не один ряд интервалов; " +
                   (p.expected != 0 ? "RR-интервалы похожи на столбец " + N(p.expected) + ", выберите его при импорте"
                                    : "выберите столбец RR при импорте") + q;
        case ReadErrorKind::UnitChanges:
            return "с этой строки " + CountRu(p.count, "значение", "значения", "значений") + " подряд (до строки " +
                   N(p.lastLine) + ") лежат в диапазоне 250–2500 мс только как " +
                   (p.unit == RRUnit::Milliseconds ? "секунды" : "миллисекунды") +
                   ": единицы меняются внутри записи (соединены две записи?); разделите файл в этом месте" + q;
        case ReadErrorKind::GroupingComma:
            return "значение" + q + " среди целых миллисекунд с десятичной запятой было бы около 1 мс; запятая "
                   "здесь отделяет тысячи (1,012 = 1012 мс)";
        case ReadErrorKind::ImpossibleInterval:
            return "значение " + Number(p.value) + " мс длиннее недели: это не сердечный цикл и не перерыв записи; "
                   "удалите строку";
        case ReadErrorKind::SpecialByte:
            return std::string(p.count == 0x1A ? "знак конца файла DOS (байт 0x1A)" : "разрыв страницы (байт 0x0C)") +
                   " не относится к записи: удалите его";
        case ReadErrorKind::WideTextWithoutMark:
            return "файл похож на текст в кодировке " + std::string(p.count == 32 ? "UTF-32" : "UTF-16") +
                   (p.expected == 1 ? " (big-endian)" : " (little-endian)") +
                   (p.count == 32 ? ", которая не читается" : " без метки порядка байтов") +
                   ": сохраните его в кодировке UTF-8 (в текстовом редакторе: «Сохранить как», кодировка UTF-8)";
        case ReadErrorKind::ForeignComment:
            return "строка начинается с «" + p.text +
                   "», а это здесь не знак комментария: строки комментариев начинаются с «#»; поставьте «#» на его "
                   "место или удалите строку";
        case ReadErrorKind::UnitInValue:
            return "значение записано вместе с единицами" + q +
                   ": уберите единицы из значений; единицы можно указать в заголовке («RR (ms)») или выбрать при "
                   "импорте";
        case ReadErrorKind::SecondsAmongMs:
            return CountRu(p.count, "значение", "значения", "значений") + " вида «" + p.text +
                   "» (первое в этой строке) среди целых миллисекунд были бы около 1 мс; в секундах или с точкой, "
                   "отделяющей тысячи (1.012 = 1012 мс), каждое в тысячу раз больше: запишите их в мс без точки";
        case ReadErrorKind::HeartRateColumns:
            return "в заголовке есть частота пульса (" + Column(p.column, p.name) +
                   "), но нет RR-интервалов: это сводка пульса, а не RR-интервалы; интервалы содержит экспорт RR "
                   "того же устройства, или выберите при импорте столбец, где они есть" + q;
        case ReadErrorKind::RowTypeUnclear:
            return "журнал событий, где тип строки указан в столбце " + N(p.column) + " (" + p.text +
                   "), и ни один тип не означает интервалы между ударами: укажите тип строк с интервалами "
                   "(в программе для терминала: --row-type ИМЯ)";
        case ReadErrorKind::RowTypeNotFound:
            return "в журнале событий нет строк типа «" + p.name + "»; типы в столбце " + N(p.column) + ": " + p.text;
        case ReadErrorKind::SeveralRowTypes:
            return "интервалы между ударами означают несколько типов строк журнала событий (" + p.text +
                   ", столбец " + N(p.column) + "): укажите один (в программе для терминала: --row-type ИМЯ)";
    }
    return "файл не удаётся прочитать";
}

std::string ReadNoteTextRu(const ReadNote& n) {
    switch (n.kind) {
        case ReadNoteKind::OutsideUsualRange:
            return "значение " + Number(n.value) + " мс вне обычного диапазона 250–2500 мс";
        case ReadNoteKind::UnitFromMedian:
            return "значения прочитаны как секунды (медиана меньше 10) и переведены в мс";
        case ReadNoteKind::SampleRateFromHeader:
            return "частота дискретизации " + Number(n.value) + " Гц взята из заголовка";
        case ReadNoteKind::UnitFromHeader:
            return "единицы «" + Unit(n.unit) + "» взяты из заголовка";
        case ReadNoteKind::RowOrder:
            return "в строках по несколько чисел (" + N(n.count) + " в первой), они прочитаны подряд";
        case ReadNoteKind::Forced:
            return CountRu(n.count, "значение", "значения", "значений") + " из " + N(n.expected) +
                   " вне диапазона 250–2500 мс; запись проанализирована по вашему выбору";
        case ReadNoteKind::Gap:
            return "разрыв записи " + Number(std::round(n.value * 1000) / 1000) + " с после интервала " + N(n.count) +
                   ": окна, которые его содержат, отмечены (//) и не входят в средние";
        case ReadNoteKind::TimeColumnNotRead:
            return "столбец времени " + N(n.column) + " не согласуется с интервалами: разрывы не проверены";
        case ReadNoteKind::TextLineSkipped:
            return n.line == 0 ? "ещё " + CountRu(n.count, "текстовая строка пропущена", "текстовые строки пропущены",
                                                "текстовых строк пропущено")
                               : "строка текста среди значений пропущена: «" + n.text + "»";
        case ReadNoteKind::BeatMissing:
            return "в строке есть время, но нет RR-интервала (удар не измерен), строка пропущена: «" + n.text + "»";
        case ReadNoteKind::ValueMissing:
            return "в строке нет RR-интервала в столбце " + N(n.column) + ", строка пропущена: «" + n.text + "»";
        case ReadNoteKind::Pause:
            return "значение " + Number(std::round(n.value * 1000) / 1000) +
                   " с длиннее минуты, такого сердечного цикла не бывает: это перерыв записи, он взят как разрыв " +
                   (n.count == 0 ? std::string("перед первым интервалом") : "после интервала " + N(n.count)) +
                   ", а не как интервал; окна, которые его содержат, отмечены (//) и не входят в средние";
        case ReadNoteKind::TimeAndIntervals:
            return "в строке по два числа: столбец " + N(n.count) + " растёт на интервалы столбца " + N(n.column) +
                   ", поэтому он прочитан как время каждого удара, а столбец " + N(n.column) + " как интервалы";
        case ReadNoteKind::TableFound:
            return "таблица RR-интервалов начинается с её заголовка в этой строке; строки перед ней пропущены (" +
                   N(n.count) + "): строка " + N(n.expected) + " не читается как данные";
        case ReadNoteKind::StartTime:
            return "начало записи " + n.text + ", как указано в заголовке";
        case ReadNoteKind::FillerLeftOut:
            return "последние значения (" + N(n.count) + ") повторяют " + Number(n.value) + " " + Unit(n.unit) +
                   " вне диапазона 250–2500 мс: это заполнитель прибора после ударов, значения пропущены";
        case ReadNoteKind::RowTypeRead:
            return "журнал событий: интервалы взяты из строк типа " + n.text + " (столбец " + N(n.column) + ")";
        case ReadNoteKind::RowTypesSkipped:
            return "строки других типов пропущены (" + N(n.count) + "): " + n.text;
        case ReadNoteKind::DeviceFormat:
            return n.format == RecordFormat::PolarHrm ? "файл HRM: RR-интервалы в мс из раздела [HRData]"
                                                      : "экспорт IBI с браслета: время и интервал в секундах";
    }
    return {};
}

std::string ReadWarningTextRu(const ReadWarning& warning) {
    ReadNote n;
    n.kind = ReadNoteKind::OutsideUsualRange;
    n.line = warning.line;
    n.value = warning.value;
    return ReadNoteTextRu(n);
}

}  // namespace kest::app
