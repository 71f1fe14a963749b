// Titles, descriptions and remarks of the functional classes, exactly as the report shows them.
#include "core/model/class_texts.h"

namespace kest {

// A class number indexes this array directly, so the order must follow the numbers DecideClass
// returns, with 0 for no class. A dropped entry would still compile: later titles would move down
// one place and the last view would be empty. The txt delimiter is needed because title 8 contains
// a closing parenthesis followed by a quote, which would end a plain raw string early.
const std::array<std::string_view, 9> ClassNames = {
    "Функциональный класс не определен",
    R"txt(Функциональный класс 1. "Норма")txt",
    R"txt(Функциональный класс 2. "Норма с преобладанием симпатической активности")txt",
    R"txt(Функциональный класс 3. "Эмоциональное возбуждение")txt",
    R"txt(Функциональный класс 4. "Эмоциональное возбуждение с преобладанием симпатической активности")txt",
    R"txt(Функциональный класс 5. "Психическое напряжение")txt",
    R"txt(Функциональный класс 6. "Психическое напряжение с преобладанием ПНС")txt",
    R"txt(Функциональный класс 7. "Психическое напряжение с преобладанием активности сегментарных отделов головного мозга")txt",
    R"txt(Функциональный класс 8. "Норма с низким общим тонусом вегетативной нервной системы (ВНС)")txt",
};

// Entries 2 to 8 quote the limits that ClassRemark tests, such as SDNN > 61 for class 3 or SDNN <=
// 14 with b1 <= 0.30 for class 7. A changed limit has to be changed here, in the English array and
// in ClassRemark, or the report would contradict itself. In UTF-8 a Cyrillic letter takes two
// bytes, so size() does not count characters.
const std::array<std::string_view, 9> ClassDescriptions = {
    "",
    R"txt(У обследуемых, отнесенных к этому функциональному классу, отсутствует снижение значений по всем трем факторам структуры вариабельности сердечного ритма. Высокие показатели интегрального уровня вариабельности, преобладание в вегетативном балансе активности вагуса, высокие значения M (снижение частоты сердечных сокращений) характерно для состояния покоя, глубокого расслабления, сна при сохранении функциональных резервов.)txt",
    R"txt(На фоне высоких значений показателей интегрального уровня вариабельности (SDNN) и преобладания в вегетативном балансе активности вагуса (b1), наблюдается рост ЧСС (снижение Mean). Такое функциональное состояние наблюдается при экономичной регуляции сердечного ритма в процессе психической нагрузки на фоне хорошего функционального резерва. Также можно регистрировать его и в состоянии покоя (в ситуации ожидания выполнения психологической методики), что может указывать на готовность организма к предстоящим действиям. Если в ситуации психоэмоциональной нагрузки значения показателя nSDNN >= 7, это указывает на вероятность нарушений сердечного ритма и требует дополнительного клинического анализа ЭКГ.)txt",
    R"txt(При эмоциональном возбуждении регистрируется снижение значений лишь по фактору b1 (рост активности корково-лимбических структур головного мозга, снижение хаотичности сердечного ритма - формирование эмоций страха, тревоги), при сохранении высоких значений интегрального уровня ВСР и отсутствиb повышения ЧСС. Такое состояние характерно при эмоциональном возбуждении в ситуации ожидания выполнения ответственного задания (часто можно наблюдать для обследуемых с лабильным типом акцентуации и эмоциональной дезорганизацией в ситуации психологического стресса). Данный функциональный класс регистрируется также и в ходе психоэмоциональной нагрузки (в этом случае необходимо различать компенсированную и некомпенсированную эмоциональную лабильность), и при выполнении проб на контролируемое дыхание, которое сопровождается снижением хаотичности сердечного ритма и выраженным преобладанием колебаний с частотой, равной частоте дыхания. При SDNN > 61 мс эмоциональное возбуждение оценивается как выраженное.)txt",
    R"txt(Для нервно-эмоционального возбуждения характерны рост активности корково-лимбических структур головного мозга и снижение хаотичности сердечного ритма (фактор b1), а также повышение ЧСС (фактор Mean). Такое состояние наблюдается в ситуации ожидания ответственного задания и  зачастую сопровождается различными невротическими реакциями: повышенная тревожность, невозможность сидеть на одном месте, навязчивые движения и т.п. При SDNN > 54 мс у обследуемого диагностируется выраженное нервно-эмоциональное возбуждение. Данный функциональный класс регистрируется также и в ходе психоэмоциональной нагрузки (в этом случае необходимо различать компенсированную и некомпенсированную эмоциональную лабильность), а также при выполнении проб на контролируемое дыхание, которое сопровождается снижением хаотичности сердечного ритма и выраженным преобладанием колебаний с частотой, равной частоте дыхания.)txt",
    R"txt(При данном функциональном классе наблюдается снижение интегрального уровня вариабельности (снижение SDNN) и влияния вагуса на регуляцию сердечного ритма (повышение b1), а также рост ЧСС (снижение Mean). Это состояние типично для психоэмоциональной нагрузки и отражает разные степени общего напряжения и концентрации усилий на задаче. Чрезмерное напряжение может вести к снижению скорости и безошибочности выполнения психических задач ("Тунельное зрение"). При SDNN <= 14 мс или b1 >= 0.92 у обследуемого диагностируется выраженное перенапряжение (индикатор развития гипертензии, язвенной болезни, а также депрессивных тенденций, подтверждаемых данными теста MMPI). При выраженном напряжении у обследуемых часто регистрируется тремор пальцев рук, лицевые тики.)txt",
    R"txt(Напряжение с дизрегуляцией по ЧСС отличает парадоксальное снижение ЧСС (фактор Mean) на фоне снижения интегрального уровня вариабельности (SDNN) и влияния вагуса на регуляцию сердечного ритма (b1). Такое состояние отмечается при хроническом переутомлении, а также может служить индикатором развития патологических процессов (например, развития атеросклероза, онкологических заболеваний и т.п.). Требует дополнительных клинических исследований. При SDNN <= 14 мс или b1 >= 0.92 у обследуемого диагностируется выраженное напряжение с дизрегуляцией по ЧСС (возможно развитие патологических процессов).)txt",
    R"txt(Напряжение с дизрегуляцией по парасимпатике (ПНС) характеризуется парадоксальным сохранением влияния вагуса (хаотичности динамики сердечного ритма - b1) на фоне снижения интегрального уровня вариабельности (SDNN) и повышения ЧСС (снижения Mean). Такое состояние можно наблюдать в ситуации психоэмоциональной нагрузки в двух случаях. Во-первых, при действительном сохранении влияния вагуса в регуляции сердечного ритма, и, во-вторых, при выраженном  снижении показателей SDNN и Mean, когда регистрируется парадоксальный низкоамплитудный высокочастотный хаос (SDNN <= 14 мс и b1 <= 0.30). Диагностика такого хаоса может служить индикатором развития различных сердечно-сосудистых заболеваний. Требует дополнительного клинического анализа.)txt",
    R"txt(Напряжение с дизрегуляцией по парасимпатике и ЧСС наблюдается в том случае, когда на фоне снижения интегрального уровня вариабельности сердечного ритма (SDNN) сохраняется высокий уровень влияния вагуса (хаотичности сердечной динамики - b1) и низкая ЧСС (высокие значения Mean). Такие показатели регистрируются в состоянии покоя при снижении функциональных резервов и характерны, по данным психофизиологических обследований,  для процессов астенизации. Важно отметить, что речь идет о преобладании влияния вагуса в вегетативном балансе при снижении его активности (тонуса). При SDNN <= 14 мс напряжение с дизрегуляцией по парасимпатике и ЧСС оценивается как выраженное.)txt",
};

// Each entry words the outcome of the test that ClassRemark makes for the same number, so text and
// test must change together. ClassRemark returns views of this array even when the report is in
// English.
const std::array<std::string_view, 9> ClassRemarks = {
    "",
    R"txt(Диагностируется состояние глубокого расслабления)txt",
    R"txt(Возможны нарушения сердечного ритма, требуется дополнительных клинический анализ ЭКГ)txt",
    R"txt(Выраженное эмоциональное возбуждение.)txt",
    R"txt(Выраженное нервно-эмоциональное возбуждение.)txt",
    R"txt(Выраженное перенапряжение.)txt",
    R"txt(Выраженное напряжение с дизрегуляцией по ЧСС (возможно развитие патологических процессов).)txt",
    R"txt(Парадоксальный низкоамплитудный высокочастотный хаос. Требуется дополнительная клиническая диагностика возможных сердечно-сосудистых заболеваний.)txt",
    R"txt(Выраженное напряжение с дизрегуляцией по парасимпатике и ЧСС. Вероятна астенизация организма.)txt",
};
// The English texts say what the Russian ones say, in the terms of the field's English literature
// (docs/glossary.md), not word for word.
const std::array<std::string_view, 9> ClassNamesEnglish = {
    "Functional class not determined",
    R"txt(Functional class 1. "Norm")txt",
    R"txt(Functional class 2. "Norm with sympathetic predominance")txt",
    R"txt(Functional class 3. "Emotional arousal")txt",
    R"txt(Functional class 4. "Emotional arousal with sympathetic predominance")txt",
    R"txt(Functional class 5. "Mental strain")txt",
    R"txt(Functional class 6. "Mental strain with parasympathetic (PNS) predominance")txt",
    R"txt(Functional class 7. "Mental strain with predominant activity of the segmental brain structures")txt",
    R"txt(Functional class 8. "Norm with a low overall tone of the autonomic nervous system (ANS)")txt",
};

// Entry n must describe the same class as entry n of ClassDescriptions, since Pick applies one
// index to either array. The limits stand here as plain text, and nothing ties them to
// ClassRemark's constants.
const std::array<std::string_view, 9> ClassDescriptionsEnglish = {
    "",
    R"txt(Subjects in this functional class show no reduction in any of the three factors of the structure of heart rate variability. A high integral level of variability, vagal predominance in the autonomic balance and a high M (a slower heart rate) are typical of rest, deep relaxation and sleep with the functional reserves preserved.)txt",
    R"txt(With a high integral level of variability (SDNN) and vagal predominance in the autonomic balance (b1), the heart rate rises (Mean falls). This functional state is seen when the heart rhythm is regulated economically during mental load with a good functional reserve. It may also be recorded at rest (while waiting to perform a psychological test), which may show the body's readiness for the task ahead. If nSDNN >= 7 under psycho-emotional load, heart rhythm disturbances are likely, and a further clinical analysis of the ECG is needed.)txt",
    R"txt(In emotional arousal only the b1 factor falls (a rising activity of the cortico-limbic brain structures and a falling chaoticity of the heart rhythm, as fear and anxiety form), while the integral level of HRV stays high and the heart rate does not rise. This state is typical of emotional arousal while waiting to perform a demanding task (often seen in subjects with a labile type of accentuation and with emotional disorganisation under psychological stress). This functional class is also recorded during psycho-emotional load (where compensated and decompensated emotional lability must be told apart), and in controlled-breathing tests, which lower the chaoticity of the heart rhythm and bring a marked predominance of oscillations at the breathing rate. With SDNN > 61 ms the emotional arousal is rated as marked.)txt",
    R"txt(Neuro-emotional arousal shows a rising activity of the cortico-limbic brain structures and a falling chaoticity of the heart rhythm (the b1 factor), with a faster heart rate (the Mean factor). This state is seen while waiting for a demanding task and often comes with various neurotic reactions: heightened anxiety, inability to sit still, compulsive movements and the like. With SDNN > 54 ms the subject is diagnosed with marked neuro-emotional arousal. This functional class is also recorded during psycho-emotional load (where compensated and decompensated emotional lability must be told apart), and in controlled-breathing tests, which lower the chaoticity of the heart rhythm and bring a marked predominance of oscillations at the breathing rate.)txt",
    R"txt(This functional class shows a lower integral level of variability (lower SDNN) and a weaker vagal influence on the regulation of the heart rhythm (higher b1), with a faster heart rate (lower Mean). The state is typical of psycho-emotional load and reflects various degrees of general strain and of effort concentrated on the task. Excessive strain may lower the speed and accuracy of mental work ("tunnel vision"). With SDNN <= 14 ms or b1 >= 0.92 the subject is diagnosed with marked overstrain (an indicator of developing hypertension, peptic ulcer disease and depressive tendencies, as confirmed by MMPI data). Under marked strain, a tremor of the fingers and facial tics are often seen.)txt",
    R"txt(Strain with heart rate dysregulation is marked by a paradoxical slowing of the heart rate (the Mean factor) with a lower integral level of variability (SDNN) and a weaker vagal influence on the regulation of the heart rhythm (b1). This state is seen in chronic fatigue, and may also indicate developing pathological processes (atherosclerosis or oncological disease, for example). Further clinical examination is needed. With SDNN <= 14 ms or b1 >= 0.92 the subject is diagnosed with marked strain with heart rate dysregulation (pathological processes may be developing).)txt",
    R"txt(Strain with parasympathetic (PNS) dysregulation is marked by a paradoxically preserved vagal influence (the chaoticity of the heart rhythm dynamics, b1) with a lower integral level of variability (SDNN) and a faster heart rate (lower Mean). Under psycho-emotional load this state is seen in two cases: first, when the vagal influence on the regulation of the heart rhythm is truly preserved, and second, when SDNN and Mean are markedly lowered and a paradoxical low-amplitude high-frequency chaos is recorded (SDNN <= 14 ms and b1 <= 0.30). Such chaos may indicate developing cardiovascular disease. Further clinical analysis is needed.)txt",
    R"txt(Strain with parasympathetic and heart rate dysregulation is seen when, with a lower integral level of heart rate variability (SDNN), a strong vagal influence (the chaoticity of the cardiac dynamics, b1) and a slow heart rate (a high Mean) are preserved. Such values are recorded at rest with lowered functional reserves and, in psychophysiological examinations, are typical of asthenisation. Note that this is a vagal predominance in the autonomic balance with a lowered vagal activity (tone). With SDNN <= 14 ms the strain with parasympathetic and heart rate dysregulation is rated as marked.)txt",
};

// ClassRemark does not read this array; the English wording is reached through ClassRemarkText
// with the same class number.
const std::array<std::string_view, 9> ClassRemarksEnglish = {
    "",
    R"txt(A state of deep relaxation is diagnosed)txt",
    R"txt(Heart rhythm disturbances are possible; a further clinical analysis of the ECG is needed)txt",
    R"txt(Marked emotional arousal.)txt",
    R"txt(Marked neuro-emotional arousal.)txt",
    R"txt(Marked overstrain.)txt",
    R"txt(Marked strain with heart rate dysregulation (pathological processes may be developing).)txt",
    R"txt(Paradoxical low-amplitude high-frequency chaos. A further clinical examination for possible cardiovascular disease is needed.)txt",
    R"txt(Marked strain with parasympathetic and heart rate dysregulation. Asthenisation is likely.)txt",
};

namespace {
// The three public lookups share this function, so the range check and the language choice are
// made once. Both arrays have nine elements by type, so one checked index suits either. The views
// point at string literals, which live as long as the program, so a caller may keep them.
std::string_view Pick(const std::array<std::string_view, 9>& russian, const std::array<std::string_view, 9>& english,
                      std::uint8_t c, Language language) {
    // c is unsigned, so only the upper bound needs a test: 8 stays 8, while 9 or 255 becomes 0,
    // the entry for no class. Indexing std::array with an unclamped 9 would be undefined
    // behaviour.
    const std::size_t i = c < russian.size() ? c : 0;
    // Any value but Language::English selects Russian. ReportLines makes the same test for its own
    // words, so a language added in one place only would give a mixed report.
    return language == Language::English ? english[i] : russian[i];
}
}  // namespace

// An out-of-range number is not an error here: ClassName(12, Language::English) goes through Pick
// to index 0 and gives "Functional class not determined".
std::string_view ClassName(std::uint8_t c, Language language) {
    return Pick(ClassNames, ClassNamesEnglish, c, language);
}
std::string_view ClassDescription(std::uint8_t c, Language language) {
    return Pick(ClassDescriptions, ClassDescriptionsEnglish, c, language);
}
// Does not test whether the remark applies: class 3 gets its wording even when SDNN is 40. The
// caller must know that first, and ReportLines calls this only when the summary has a remark.
std::string_view ClassRemarkText(std::uint8_t c, Language language) {
    return Pick(ClassRemarks, ClassRemarksEnglish, c, language);
}

// Each class has its own condition: classes 1 and 2 are judged by norm levels, classes 3 to 8 by
// the averaged measurements. The class is taken as given and not checked against the levels, so
// the caller must pass values that belong together. A comparison with NaN is false, so a NaN
// cannot bring a remark by itself, though in classes 5 and 6 the other value still can.
std::optional<std::string_view> ClassRemark(std::uint8_t functionalClass, const LevelProfile& levels,
                                            Extended sdnn, Extended b1) {
    // The limits 61, 54 and 14 are exact; 0.92 and 0.30 are the nearest extended values.
    constexpr Extended kB1High = 0.92L;
    // The L suffix matters where long double is wider than double: a plain 0.30 would be rounded
    // to double first and keep that error when widened, so a b1 right next to the limit could fall
    // on the wrong side.
    constexpr Extended kB1Low = 0.30L;
    bool holds = false;
    switch (functionalClass) {
        case 1:
            // Levels 7, 7 and 6 add up to 20 and give no remark; 7, 7 and 7 give 21 and do. A
            // profile that DecideClass puts in class 1 sums to at least 5 + 5 + 6 = 16 and at most
            // 27. This limit is not quoted in the class description.
            holds = int{levels.nSDNN} + int{levels.nb1} + int{levels.nMean} > 20;
            break;
        case 2:
            // DecideClass puts only nSDNN of 5 or more in class 2, so levels 5 and 6 get no remark
            // and 7 to 9 do. On NormLevel's SDNN row, level 7 begins just above 66.5294 ms.
            holds = levels.nSDNN >= 7;
            break;
        case 3:
            // Exactly 61 ms gives no remark. On NormLevel's SDNN row 61 lies inside level 6, which
            // runs from above 54.5742 up to 66.5294, so the level alone could not decide this.
            holds = sdnn > 61.0f;
            break;
        case 4:
            // The limit is lower than in class 3: an average of 58 ms brings the remark here but
            // not there.
            holds = sdnn > 54.0f;
            break;
        case 5:
        case 6:
            // Either sign is enough: SDNN 14 with b1 0.50 holds, and so does SDNN 20 with b1 0.95,
            // but SDNN 20 with b1 0.90 does not. Classes 5 and 6 share the test, and the final
            // lookup by class number gives each its own wording.
            holds = sdnn <= 14.0f || b1 >= kB1High;
            break;
        case 7:
            // Both signs are needed here, and b1 is tested from below: SDNN 12 with b1 0.25 holds,
            // while SDNN 12 with b1 0.40 gives nothing. With || in place of && a low SDNN alone
            // would be reported as chaos.
            holds = sdnn <= 14.0f && b1 <= kB1Low;
            break;
        case 8:
            // Only SDNN counts in class 8: 14 holds and 14.1 does not, whatever b1 is.
            holds = sdnn <= 14.0f;
            break;
        default:
            return std::nullopt;
    }
    if (!holds) {
        return std::nullopt;
    }
    // The default case has already returned for 0 and for numbers above 8, so the index lies in
    // 1..8 and needs no clamp like the one in Pick.
    return ClassRemarks[functionalClass];
}

}  // namespace kest
