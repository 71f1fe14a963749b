/*
 * Puts the results of reading a signal record into Russian text: errors, warnings, and a summary
 * of what was read. The kind of each problem picks a sentence, and its general-purpose fields fill
 * the gaps, so the same field can mean different things from one kind to the next. Sentences are
 * built as fragments without a final full stop, which lets one be placed inside another. File
 * names and positions are put around the fragments by the outer functions. Every function here
 * returns a new string and keeps no state.
 */
#include "app/signal_messages_ru.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/reading_messages_ru.h"
#include "core/reading/decimal_value.h"

namespace kest::app {

namespace {

// For counts and positions, which are printed as plain integers; measured values go through
// Number.
std::string N(std::uint64_t n) { return std::to_string(n); }

// Russian text takes a decimal comma, so 0.5 is printed as 0,5.
std::string Number(double v) {
    std::string s = FormatShortest(v);
    for (char& c : s) {
        c = c == '.' ? ',' : c;
    }
    return s;
}

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

// Field numbers start at 1 here; 0 stands for an unknown field and adds nothing to the sentence.
std::string FieldText(std::size_t field) { return field == 0 ? std::string() : " (поле " + N(field) + ")"; }

// An error number of 0 means the system gave no reason, so the sentence ends without one.
std::string SystemError(int e) { return e == 0 ? std::string() : std::string(": ") + std::strerror(e); }

// The window offers the choice of a channel where it may help; the terminal's option is named too.
const char* const kChannelChoice = "; выберите другой канал (в программе для терминала: --channel N|ИМЯ)";

// The notes list this many stretches of bad signal; the ECG lane shades every one.
constexpr std::size_t kMostGapNotes = 20;

std::string Clock(double seconds) { return RecordClock(seconds, ','); }

// The switch has no default label, so a compiler that warns of unhandled enumerators can point out
// a new format. The line after it serves values outside the enumeration.
std::string FormatRu(SignalFormat format) {
    switch (format) {
        case SignalFormat::Wfdb: return "запись WFDB";
        case SignalFormat::Ishne: return "холтеровский файл ISHNE";
        case SignalFormat::Edf: return "файл EDF";
        case SignalFormat::EdfPlus: return "файл EDF+";
        case SignalFormat::Bdf: return "файл BDF";
        case SignalFormat::BdfPlus: return "файл BDF+";
        case SignalFormat::EcgText: return "текстовый файл ЭКГ";
    }
    return "запись сигнала";
}

}  // namespace

// Rounds to tenths before splitting, so that a carry reaches the minutes: 59.97 s becomes 600
// tenths and prints as 0:01:00,0, not as 60 seconds. Hours are not padded and do not wrap at a
// day: 90061.25 s gives 25:01:01,3 with a comma as the mark.
std::string RecordClock(double seconds, char decimalMark) {
    const double tenths = std::round(seconds * 10);
    const long long whole = static_cast<long long>(tenths) / 10;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld%c%lld", whole / 3600, whole / 60 % 60, whole % 60, decimalMark,
                  static_cast<long long>(tenths) % 10);
    return buf;
}

// The value is a sampling rate in hertz for one kind and a length of usable signal in seconds for
// another. The result is a fragment, because SignalProblemTextRu sets it after a colon in its own
// sentence.
std::string DetectionProblemTextRu(const DetectionProblem& p) {
    switch (p.kind) {
        case DetectionProblemKind::NoSamples: return "в отведении нет отсчётов";
        case DetectionProblemKind::RateOutOfRange:
            return "при частоте дискретизации " + Number(p.value) +
                   " Гц удары не ищутся: детектор работает от 100 Гц до 10 кГц";
        case DetectionProblemKind::AllBadSignal:
            return "в отведении нет пригодного сигнала: весь он — плоская линия, насыщение, недопустимые отсчёты "
                   "или шум";
        case DetectionProblemKind::NoQrsFound:
            return "в " + Number(p.value) + " с пригодного сигнала отведения не найдено ни одного комплекса QRS";
    }
    return "удары не найдены";
}

// A short noun phrase, which SignalReadingNotesRu puts in brackets within a longer note.
std::string BadSignalKindRu(BadSignalKind kind) {
    switch (kind) {
        case BadSignalKind::InvalidSamples: return "недопустимые отсчёты";
        case BadSignalKind::Flat: return "плоская линия";
        case BadSignalKind::Saturated: return "насыщение";
        case BadSignalKind::LeadOff: return "электрод отключён";
        case BadSignalKind::Noise: return "шум";
    }
    return "плохой сигнал";
}

// Gives the sentence alone, without file or place; SignalProblemMessageRu adds those. Whoever
// fills a SignalProblem must follow the use made of its fields below: count, for example, is a
// number of lines, of samples, of beats or of messages, or the number of a channel, depending on
// the kind.
std::string SignalProblemTextRu(const SignalProblem& p) {
    using K = SignalErrorKind;
    switch (p.kind) {
        case K::CannotOpen: return "файл не открывается" + SystemError(p.errorNumber);
        case K::CannotRead: return "файл не читается" + SystemError(p.errorNumber);
        case K::IsFolder: return "это папка, а не файл";
        case K::FileTooLarge:
            // The size found is in value and the limit is in expected.
            return "файл слишком велик для чтения (" + Number(p.value) + " байт; не более " + N(p.expected) + ")";
        case K::EmptyHeader: return "в заголовке WFDB нет строки записи (только комментарии и пустые строки)";
        case K::BadRecordLine:
            return "строка записи заголовка WFDB не читается" + FieldText(p.field) + ": " + Quoted(p.text) +
                   "; её вид: ИМЯ СИГНАЛЫ [ЧАСТОТА [ОТСЧЁТЫ [ЧЧ:ММ:СС [ДД/ММ/ГГГГ]]]]";
        case K::MultiSegment:
            return "многосегментная запись WFDB (" + Quoted(p.text) + ") не читается: откройте заголовок одного сегмента";
        case K::BadSignalLine: return "строка сигнала заголовка WFDB не читается" + FieldText(p.field) + ": " + Quoted(p.text);
        case K::SignalLinesMissing:
            // The three words are the forms for numbers like 1, 2 and 5. After this preposition
            // the last two forms coincide, which is why one is repeated.
            return "заголовок WFDB кончается после " + CountRu(p.count, "строки сигнала", "строк сигналов", "строк сигналов") +
                   ", а строка записи обещает " + N(p.expected);
        case K::UnknownFormat:
            return "формат сигнала WFDB " + Quoted(p.text) +
                   " не читается (читаются форматы 8, 16, 24, 32, 61, 80, 212, 310, 311)";
        case K::UnsupportedFeature:
            return "строка сигнала WFDB использует то, что не читается" + FieldText(p.field) + ": " + Quoted(p.text) +
                   " (пустой сигнал «~», стандартный ввод «-» или сдвиг)";
        case K::MixedFormatsInFile:
            return "сигналам в файле " + Quoted(p.text) + " даны разные форматы; в одном файле — один формат";
        case K::NoSignals: return "в записи WFDB нет сигналов (только аннотации)";
        case K::BadSampleRate:
            // A rate that came as text is quoted as it was written; otherwise the number is shown.
            return "частота дискретизации " + (p.text.empty() ? Number(p.value) : Quoted(p.text)) +
                   " не может быть частотой сигнала (она должна быть больше 0 Гц и не больше 1 МГц)";
        case K::SignalFileTooShort:
            // Here offset is the number of bytes the file has, expected the number it needs, and
            // count the samples per signal behind that need.
            return "файл сигнала слишком короток: в нём " + N(p.offset) + " байт, а для " + N(p.count) +
                   " отсчётов каждого сигнала нужно " + N(p.expected) + " байт";
        case K::AnnotationBad: return "аннотация не читается: " + p.text;
        case K::AnnotationCut: return "файл аннотаций кончается посреди аннотации";
        case K::AnnotationRate: return "аннотации нельзя отнести ко времени: в записи не указана частота дискретизации";
        case K::NotIshne:
            return "это не холтеровский файл ISHNE: он начинается с " + Quoted(p.text) +
                   " там, где должно быть «ISHNE1.0» (или «ANN  1.0» у аннотаций)";
        case K::IshneBadHeader: return "в заголовке ISHNE поле " + p.text + " не может быть равно " + Number(p.value);
        case K::IshneCrc:
            // For this kind expected is the checksum stored in the header, and value the one
            // computed from its bytes.
            return "заголовок ISHNE повреждён: его контрольная сумма " + N(p.expected) + ", а байты заголовка дают " +
                   Number(p.value);
        case K::EdfBadHeader:
            return "в заголовке EDF неверно поле " + p.text + (p.name.empty() ? std::string() : ": " + Quoted(p.name));
        case K::EdfLibRefused: return "файл EDF не принят: " + p.text;
        case K::EdfNoSignals: return "в файле EDF нет сигналов (только аннотации)";
        case K::EdfBadSignal: return "сигнал EDF " + N(p.count) + " не читается: " + p.text;
        case K::NoSuchChannel:
            // The channel asked for is in value, and count is how many there are, with their list
            // in text.
            return "канала " + Number(p.value) + " нет: в записи " +
                   CountRu(p.count, "канал", "канала", "каналов") + " (" + p.text + "); каналы считаются с 1";
        // Here text is the name that was asked for and name holds the list of channels, unlike the
        // kinds nearby that carry the list in text.
        case K::ChannelNameNotFound: return "нет канала с именем " + Quoted(p.text) + "; каналы: " + p.name;
        case K::SeveralEcgChannels:
            return "ЭКГ может быть в нескольких каналах (" + p.text + ")" + kChannelChoice;
        case K::NoEcgChannel:
            return "ни одна метка канала не называет отведение ЭКГ (" + p.text + ")" + kChannelChoice;
        case K::ChannelEmpty: return "в канале " + N(p.count) + " (" + Quoted(p.text) + ") нет отсчётов";
        case K::NoBeats:
            // Beats are counted apart from all the marks, since a file may hold many annotations
            // that are not beats.
            return "в аннотациях " + CountRu(p.count, "удар", "удара", "ударов") + " среди " + N(p.expected) +
                   " отметок: для интервала нужны хотя бы два";
        case K::BeatsNotRising:
            // The offset is the annotation's number here and not a byte, so SignalProblemMessageRu
            // does not print it as a position.
            return "аннотация " + N(p.offset) + " в " + Number(p.value) + " с стоит не после удара перед ней";
        case K::NotASignalRecord:
            return "это не запись сигнала, которую программа читает (заголовок WFDB ИМЯ.hea, ISHNE .ecg, файл EDF, "
                   "EDF+ или BDF); файл начинается с " + Quoted(p.text);
        case K::FitBadHeader: return "это не файл FIT: " + p.text;
        // As with ISHNE, expected is the stored sum and value the computed one.
        case K::FitCrc:
            return "контрольная сумма FIT (" + p.text + ") не совпадает: записана " + N(p.expected) + ", вычислена " +
                   Number(p.value) + " (файл повреждён)";
        case K::FitCut:
            return "файл FIT обрезан: сообщению здесь нужно " + N(p.count) + " байт, а до контрольной суммы осталось " +
                   N(p.expected);
        case K::FitBadMessage: return "сообщение FIT не читается: " + p.text;
        case K::FitNoHrv:
            return "в файле FIT нет сообщений HRV (интервалов между ударами) среди его " + N(p.count) +
                   " сообщений; запишите с включённой записью HRV датчика";
        case K::TooFewBeats: return "всего " + CountRu(p.count, "удар", "удара", "ударов") + ", и нет двух подряд для интервала";
        case K::NoBeatsDetected:
            // The detector's own reason is used when there is one; without it, expected holds the
            // number of beats found. The brackets around the choice are needed because + binds
            // tighter than ?:.
            return "в канале " + N(p.count) + " (" + Quoted(p.text) + ") не найдено ударов: " +
                   (p.detection ? DetectionProblemTextRu(*p.detection)
                                : "найдено только " + CountRu(p.expected, "удар", "удара", "ударов")) +
                   kChannelChoice + " или прочитайте аннотированные удары (--annotations РАСШ)";
        case K::EcgTextBad: return "строка ЭКГ не читается" + FieldText(p.field) + ": " + Quoted(p.text);
        case K::EcgTextNoSamples: return "в файле нет ни одного отсчёта ЭКГ";
        case K::EcgTextNoRate:
            return "частота отсчётов ЭКГ неизвестна: укажите её, открывая файл как отсчёты ЭКГ, или добавьте столбец "
                   "времени в секундах";
        case K::EcgTextColumn:
            // With no column names to show, the number of fields tells the user which column
            // numbers could be asked for.
            return "нет столбца " + Quoted(p.text) + " (" +
                   (p.name.empty() ? CountRu(p.count, "поле", "поля", "полей") : "в заголовке: " + p.name) +
                   "); столбец ЭКГ выбирается в программе для терминала: --column N|ИМЯ";
    }
    return "запись сигнала не читается";
}

std::string SignalProblemMessageRu(const SignalProblem& p) {
    using K = SignalErrorKind;
    std::string where = p.file;
    if (p.line > 0) {
        where += ":" + N(p.line);
    } else if (p.kind == K::AnnotationBad || p.kind == K::AnnotationCut || p.kind == K::IshneBadHeader ||
               p.kind == K::SignalFileTooShort || p.kind == K::FitBadHeader || p.kind == K::FitCrc ||
               p.kind == K::FitCut || p.kind == K::FitBadMessage || p.kind == K::IshneCrc || p.kind == K::EdfBadHeader) {
        where += ", байт " + N(p.offset);
    }
    std::string text = SignalProblemTextRu(p);
    // The unreadable file may have been named by another one, so the message also tells where the
    // name came from. A line number of 0 here means an annotation file tied to the record and not
    // to a line of a header.
    if (!p.namedIn.empty()) {
        text += p.namedOnLine > 0 ? " (файл назван в строке " + N(p.namedOnLine) + " файла " + p.namedIn + ")"
                                  : " (файл аннотаций записи " + p.namedIn + ")";
    }
    // With no place to name, the leading colon is dropped as well.
    return where.empty() ? text : where + ": " + text;
}

// Notes are warnings about a record that was still read. Each starts with its file's name when it
// has one, as several files can make up one record.
std::string SignalNoteTextRu(const SignalNote& n) {
    using K = SignalNoteKind;
    const std::string file = n.file.empty() ? std::string() : n.file + ": ";
    switch (n.kind) {
        case K::TruncatedSignal:
            // Samples read are in count and samples promised by the header in expected.
            return file + "файл кончается раньше: прочитано " + N(n.count) + " отсчётов каждого отведения из " +
                   N(n.expected) + ", обещанных заголовком";
        case K::HeaderCrcNotStored: return file + "контрольная сумма заголовка записана как 0 и не проверялась";
        case K::AnnotationsOutside:
            return file + CountRu(n.count, "аннотация лежит", "аннотации лежат", "аннотаций лежат") + " после конца сигнала";
        case K::InvalidSamples:
            return file + CountRu(n.count, "отсчёт помечен", "отсчёта помечены", "отсчётов помечены") +
                   " в файле как недопустимые; они не учитываются";
        case K::DefaultGain:
            return file + "у сигнала " + N(n.channel) + " не указан коэффициент усиления; принят 200 единиц на мВ, как в WFDB";
        case K::ChecksumMismatch:
            // The roles differ from the checksum errors above: expected is the sum computed from
            // the samples and count is the stored checksum.
            return file + "сумма отсчётов сигнала " + N(n.channel) + " равна " + N(n.expected) +
                   " (16 бит), а его контрольная сумма — " + N(n.count) + ": файл сигнала может быть повреждён";
    }
    return file + "замечание к записи";
}

// Explains why a record that was read still cannot be analysed, and gives the minimum from
// kMinIntervals so that the text follows the constant. Another channel is suggested when bad
// signal may have cost beats.
std::string TooFewSignalIntervalsRu(std::size_t intervals, std::size_t beats, std::size_t badSignal) {
    std::string text = "найдено только " + CountRu(intervals, "RR-интервал", "RR-интервала", "RR-интервалов") +
                       " (из " + CountRu(beats, "удара", "ударов", "ударов") +
                       "); для одного окна анализа нужно не меньше " + N(kMinIntervals);
    if (badSignal > 0) {
        text += "; на " + CountRu(badSignal, "участке", "участках", "участках") +
                " плохого сигнала ударов нет, в другом канале их может быть больше";
    }
    return text;
}

// Needs read.series.signal to be set, for FIT files too, because it is dereferenced at once. The
// summary line comes first, then the reader's notes, then the stretches of bad signal.
std::string SignalReadingNotesRu(const std::string& file, const SignalSeries& read) {
    const SignalOrigin& o = *read.series.signal;
    std::string notes;
    if (read.fit) {
        notes = file + ": файл FIT, " + CountRu(read.fit->intervals, "интервал", "интервала", "интервалов") +
                " между ударами из " + CountRu(read.fit->hrvMessages, "сообщения HRV", "сообщений HRV", "сообщений HRV") +
                (o.start.empty() ? std::string(", время начала не указано") : ", начало " + o.start) + "\n";
        // The count of skipped values is mentioned only when there were some.
        if (read.fit->invalidValues != 0) {
            notes += file + ": " + CountRu(read.fit->invalidValues, "значение HRV", "значения HRV", "значений HRV") +
                     " помечены как недопустимые (0xFFFF) и пропущены\n";
        }
        // A FIT file brings ready intervals, so the channel, the source of beats and the bad
        // signal have nothing to add.
        return notes;
    }
    notes = file + ": " + FormatRu(read.format) + ", " + CountRu(read.channelCount, "канал", "канала", "каналов");
    // Channels are numbered from 1; with 0 the label and the rate are left out as well.
    if (o.channel != 0) {
        notes += "; канал " + N(o.channel) + (o.label.empty() ? std::string() : " " + Quoted(o.label)) + ", " +
                 Number(o.rateHz) + " Гц";
    }
    const std::size_t beats = read.beats.size();
    // The reader should know whether beats were found by the detector or taken from annotations,
    // as the two can differ.
    notes += "; " + CountRu(beats, "удар", "удара", "ударов") +
             (read.detected ? " найдено детектором (Kalidas & Tamil 2017)" : " из аннотаций " + o.annotationFile) + "\n";
    for (const SignalNote& n : read.notes) {
        notes += SignalNoteTextRu(n) + "\n";
    }
    for (std::size_t i = 0; i < read.badSignal.size() && i < kMostGapNotes; ++i) {
        const BadSignalGap& g = read.badSignal[i];
        // Stretches are timed along the stored signal, so the start is moved to the record's own
        // time, which includes its pauses. The end is the new start plus the stretch's length: if
        // 100 to 104 s starts at 160 s of the record, the note says 0:02:40,0 to 0:02:44,0.
        const double from = RecordTimeOfSignal(read.recordGaps, g.start_s);
        const double to = from + (g.end_s - g.start_s);
        notes += file + ": плохой сигнал (" + BadSignalKindRu(g.kind) + ") с " + Clock(from) + " до " + Clock(to) +
                 ": ударов там нет, это разрыв ряда\n";
    }
    // With 23 stretches, 20 are listed above and this line counts the other 3.
    if (read.badSignal.size() > kMostGapNotes) {
        notes += file + ": и ещё " +
                 CountRu(read.badSignal.size() - kMostGapNotes, "участок", "участка", "участков") +
                 " плохого сигнала (все они затенены на полосе ЭКГ)\n";
    }
    // Each note above ends with a newline, and the last one would leave an empty line at the end
    // of the text.
    if (!notes.empty() && notes.back() == '\n') notes.pop_back();
    return notes;
}

}  // namespace kest::app
