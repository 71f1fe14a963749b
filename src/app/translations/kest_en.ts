<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Не удалось прочитать запись сигнала.</source>
        <translation>The signal record could not be read.</translation>
    </message>
    <message>
        <source>Выбрать канал…</source>
        <translation>Choose a channel…</translation>
    </message>
    <message>
        <source>Канал ЭКГ (номер с 1 или метка):</source>
        <translation>ECG channel (number from 1, or label):</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Рядом с записью %1 есть аннотации ударов (%2). Взять удары из них или найти их детектором?</source>
        <translation>Beat annotations (%2) lie beside the record %1. Take the beats from them, or find them with the detector?</translation>
    </message>
    <message>
        <source>Из аннотаций (.%1)</source>
        <translation>From the annotations (.%1)</translation>
    </message>
    <message>
        <source>Найти детектором</source>
        <translation>Find with the detector</translation>
    </message>
</context>
<context>
    <name>kest::app::ArtefactReview</name>
    <message>
        <source>Проверка артефактов</source>
        <translation>Artefact review</translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>До, мс</source>
        <translation>Before, ms</translation>
    </message>
    <message>
        <source>После, мс</source>
        <translation>After, ms</translation>
    </message>
    <message>
        <source>Решение</source>
        <translation>Decision</translation>
    </message>
    <message>
        <source>Принять</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Отклонить</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>Принять все этого вида</source>
        <translation>Accept all of this kind</translation>
    </message>
    <message>
        <source>Отклонить все этого вида</source>
        <translation>Reject all of this kind</translation>
    </message>
    <message>
        <source>Принять остальные</source>
        <translation>Accept the rest</translation>
    </message>
    <message>
        <source>Исправить артефакты</source>
        <translation>Correct the artefacts</translation>
    </message>
    <message>
        <source>Оставить как есть</source>
        <translation>Leave as recorded</translation>
    </message>
    <message>
        <source>Не все исправления приняты: правка %1 невозможна.</source>
        <translation>Not every correction was accepted: edit %1 cannot be made.</translation>
    </message>
    <message>
        <source>Не все решения приняты: правка %1 невозможна.</source>
        <translation>Not every decision was applied: edit %1 cannot be made.</translation>
    </message>
    <message>
        <source>не рассмотрено</source>
        <translation>not reviewed</translation>
    </message>
    <message>
        <source>принято</source>
        <translation>accepted</translation>
    </message>
    <message>
        <source>отклонено</source>
        <translation>rejected</translation>
    </message>
    <message>
        <source>иное сокращение по разметке</source>
        <translation>non-normal beat by annotation</translation>
    </message>
    <message>
        <source>иное сокращение по разметке (%1)</source>
        <translation>non-normal beat by annotation (%1)</translation>
    </message>
</context>
<context>
    <name>kest::app::CompareDialog</name>
    <message>
        <source>Сравнение обследований</source>
        <translation>Comparison of examinations</translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Разность</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Сохранить PDF…</source>
        <translation>Save PDF…</translation>
    </message>
    <message>
        <source>Сравнение обследований от %1 и %2</source>
        <translation>Comparison of the examinations of %1 and %2</translation>
    </message>
    <message>
        <source>Сохранить сравнение</source>
        <translation>Save the comparison</translation>
    </message>
    <message>
        <source>Сравнение не сохранено.
%1: %2</source>
        <translation>The comparison was not saved.
%1: %2</translation>
    </message>
    <message>
        <source>Условия</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>другие</source>
        <translation>different</translation>
    </message>
    <message>
        <source>Функциональный класс</source>
        <translation>Functional class</translation>
    </message>
    <message>
        <source>Выраженность, %</source>
        <translation>Expression, %</translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation>Mean, ms</translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation>SDNN, ms</translation>
    </message>
    <message>
        <source>Уровень Mean</source>
        <translation>Mean level</translation>
    </message>
    <message>
        <source>Уровень SDNN</source>
        <translation>SDNN level</translation>
    </message>
    <message>
        <source>Уровень b1</source>
        <translation>b1 level</translation>
    </message>
    <message>
        <source>RMSSD, мс</source>
        <translation>RMSSD, ms</translation>
    </message>
</context>
<context>
    <name>kest::app::EcgLane</name>
    <message>
        <source>ЭКГ: колесо — прокрутка, Ctrl+колесо или +/− — масштаб</source>
        <translation>ECG: wheel scrolls, Ctrl+wheel or +/− zooms</translation>
    </message>
</context>
<context>
    <name>kest::app::EditsMessages</name>
    <message>
        <source>удаление удара %1 с</source>
        <translation>deletion of the beat at %1 s</translation>
    </message>
    <message>
        <source>добавление удара %1 с</source>
        <translation>insertion of a beat at %1 s</translation>
    </message>
    <message>
        <source>сдвиг удара %1 с на %2 с</source>
        <translation>move of the beat at %1 s to %2 s</translation>
    </message>
    <message>
        <source>непригодный участок %1–%2 с</source>
        <translation>unusable stretch %1–%2 s</translation>
    </message>
    <message>
        <source>принятие исправления %1 с</source>
        <translation>acceptance of the correction at %1 s</translation>
    </message>
    <message>
        <source>отклонение исправления %1 с</source>
        <translation>rejection of the correction at %1 s</translation>
    </message>
    <message>
        <source>правка %1: </source>
        <translation>edit %1: </translation>
    </message>
    <message>
        <source>байт %1: это не JSON</source>
        <translation>byte %1: this is not JSON</translation>
    </message>
    <message>
        <source>не объект JSON</source>
        <translation>not a JSON object</translation>
    </message>
    <message>
        <source>«format» равен «%1», а не «kest-edits»: это не файл правок</source>
        <translation>“format” is “%1”, not “kest-edits”: this is not an edits file</translation>
    </message>
    <message>
        <source>версия формата %1 неизвестна программе (она читает версию 1)</source>
        <translation>format version %1 is unknown to the program (it reads version 1)</translation>
    </message>
    <message>
        <source>нет ключа «%1»</source>
        <translation>no key “%1”</translation>
    </message>
    <message>
        <source>у «%1» неверный тип</source>
        <translation>“%1” has the wrong type</translation>
    </message>
    <message>
        <source>неизвестный ключ «%1»</source>
        <translation>unknown key “%1”</translation>
    </message>
    <message>
        <source>неизвестная правка «%1» (delete, insert, move, unusable, accept, reject)</source>
        <translation>unknown edit “%1” (delete, insert, move, unusable, accept, reject)</translation>
    </message>
    <message>
        <source>«%1» — не конечное число</source>
        <translation>“%1” is not a finite number</translation>
    </message>
    <message>
        <source>«record_sha256» — не 64 шестнадцатеричные цифры</source>
        <translation>“record_sha256” is not 64 hexadecimal digits</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>правка %1 (%2): </source>
        <translation>edit %1 (%2): </translation>
    </message>
    <message>
        <source>ближе 0,5 мс к этому времени нет удара</source>
        <translation>no beat lies within 0.5 ms of this time</translation>
    </message>
    <message>
        <source>ближе 0,5 мс к этому времени больше одного удара</source>
        <translation>more than one beat lies within 0.5 ms of this time</translation>
    </message>
    <message>
        <source>время вне записи</source>
        <translation>the time is outside the record</translation>
    </message>
    <message>
        <source>удар прошёл бы соседний удар</source>
        <translation>the beat would pass its neighbour</translation>
    </message>
    <message>
        <source>здесь уже есть удар</source>
        <translation>there is a beat here already</translation>
    </message>
    <message>
        <source>этот удар не называет ни одного автоматического исправления</source>
        <translation>this beat marks no automatic correction</translation>
    </message>
    <message>
        <source>удары этого исправления с тех пор правлены вручную</source>
        <translation>the beats of this correction have since been edited by hand</translation>
    </message>
    <message>
        <source>участок не кончается после начала</source>
        <translation>the stretch does not end after its start</translation>
    </message>
    <message>
        <source>невозможно на краю участка интервалов</source>
        <translation>not possible at the edge of a stretch of intervals</translation>
    </message>
</context>
<context>
    <name>kest::app::ExaminationsWindow</name>
    <message>
        <source>Обследования</source>
        <translation>Examinations</translation>
    </message>
    <message>
        <source>Поиск по фамилии или имени</source>
        <translation>Search by surname or first name</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сравнить два</source>
        <translation>Compare two</translation>
    </message>
    <message>
        <source>История</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Удалить…</source>
        <translation>Delete…</translation>
    </message>
    <message>
        <source>Список обследуемых не прочитан.</source>
        <translation>The list of subjects could not be read.</translation>
    </message>
    <message>
        <source>Список обследований не прочитан.</source>
        <translation>The list of examinations could not be read.</translation>
    </message>
    <message>
        <source>Удалить обследование от %1 без возможности восстановления?</source>
        <translation>Delete the examination of %1? It cannot be restored.</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Обследование не удалено.</source>
        <translation>The examination was not deleted.</translation>
    </message>
    <message>
        <source>Обследования не прочитаны.</source>
        <translation>The examinations could not be read.</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Условия</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>Класс</source>
        <translation>Class</translation>
    </message>
</context>
<context>
    <name>kest::app::GridColumnHints</name>
    <message>
        <source>N256 — номер выборки: %1 RR-интервалов, каждая следующая начинается на %2 интервалов позже</source>
        <translation>N256: the window&apos;s number; a window holds %1 RR intervals, and each starts %2 intervals after the one before</translation>
    </message>
    <message>
        <source>FClass — функциональный класс выборки, от 1 до 8; 0 — класс не определён</source>
        <translation>FClass: the window&apos;s functional class, 1 to 8; 0 when no class is determined</translation>
    </message>
    <message>
        <source>ball — выраженность класса в баллах: на сколько шагов уровней профиль выборки лежит внутри своего класса</source>
        <translation>ball: the expression of the class in points, how many level steps the window&apos;s profile lies inside its class</translation>
    </message>
    <message>
        <source>% — выраженность класса в процентах от наибольшего балла, возможного в этом классе</source>
        <translation>%: the expression of the class as a percentage of the highest score possible in that class</translation>
    </message>
    <message>
        <source>SDNNn — уровень SDNN по нормативной шкале, от 1 до 9</source>
        <translation>SDNNn: the SDNN level on the normative scale, 1 to 9</translation>
    </message>
    <message>
        <source>b1n — уровень b1 по нормативной шкале, от 1 до 9; шкала обратная: чем больше b1, тем ниже уровень</source>
        <translation>b1n: the b1 level on the normative scale, 1 to 9; the scale is inverted: the higher b1, the lower the level</translation>
    </message>
    <message>
        <source>Mn — уровень среднего RR-интервала M по нормативной шкале, от 1 до 9</source>
        <translation>Mn: the level of the mean RR interval M on the normative scale, 1 to 9</translation>
    </message>
    <message>
        <source>SDNN — стандартное отклонение RR-интервалов выборки, мс</source>
        <translation>SDNN: the standard deviation of the window&apos;s RR intervals, ms</translation>
    </message>
    <message>
        <source>b1 — коэффициент авторегрессии первого порядка: наклон регрессии каждого интервала на предыдущий</source>
        <translation>b1: the first-order autoregression coefficient, the slope of the regression of each interval on the one before</translation>
    </message>
    <message>
        <source>M — средний RR-интервал выборки, мс</source>
        <translation>M: the window&apos;s mean RR interval, ms</translation>
    </message>
    <message>
        <source>Stat (p) — число серий в проверке стационарности: средние 16 отрезков выборки относительно их медианы. «%1» — выборка стационарна (серий не меньше %2) и входит в средние; «%3» — в выборке разрыв записи, в средние она не входит</source>
        <translation>Stat (p): the number of runs in the stationarity test, the means of the window&apos;s 16 segments about their median. “%1”: the window is stationary (at least %2 runs) and enters the averages; “%3”: the window spans a gap in the record and does not enter the averages</translation>
    </message>
</context>
<context>
    <name>kest::app::HistoryWindow</name>
    <message>
        <source>60 дней</source>
        <translation>60 days</translation>
    </message>
    <message>
        <source>30 дней</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>Условия:</source>
        <translation>Conditions:</translation>
    </message>
    <message>
        <source>Обычный диапазон: за</source>
        <translation>Usual range over</translation>
    </message>
    <message>
        <source>История — </source>
        <translation>History: </translation>
    </message>
    <message>
        <source>не указаны</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>Класс (точки), выраженность % (линия)</source>
        <translation>Class (dots), expression % (line)</translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation>Mean, ms</translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation>SDNN, ms</translation>
    </message>
    <message>
        <source>Последнее обследование: ln RMSSD за 7 дней %1, CV %2 %</source>
        <translation>Latest examination: 7-day ln RMSSD %1, CV %2 %</translation>
    </message>
    <message>
        <source>; обычный диапазон %1 … %2</source>
        <translation>; usual range %1 … %2</translation>
    </message>
    <message>
        <source>. Красный круг — 7-дневное среднее вне обычного диапазона.</source>
        <translation>. A red circle marks a 7-day mean outside the usual range.</translation>
    </message>
    <message>
        <source>каждое в своих условиях</source>
        <translation>each in its own conditions</translation>
    </message>
    <message>
        <source>± 0,5 SD</source>
        <translation>± 0.5 SD</translation>
    </message>
</context>
<context>
    <name>kest::app::ImportDialog</name>
    <message>
        <source>анализировать, даже если много значений вне 250–2500 мс</source>
        <translation>analyse even when many values lie outside 250–2500 ms</translation>
    </message>
    <message>
        <source>Импорт записи — %1</source>
        <translation>Import of a record: %1</translation>
    </message>
    <message>
        <source>Файл не прочитан: %1
Выберите, как его читать.</source>
        <translation>The file was not read: %1
Choose how to read it.</translation>
    </message>
    <message>
        <source>выбрать самой программе</source>
        <translation>let the program choose</translation>
    </message>
    <message>
        <source>определить самой программе</source>
        <translation>let the program determine</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>мкс</source>
        <translation>µs</translation>
    </message>
    <message>
        <source>RR-интервалы</source>
        <translation>RR intervals</translation>
    </message>
    <message>
        <source>моменты ударов</source>
        <translation>beat times</translation>
    </message>
    <message>
        <source>номера отсчётов R-зубцов</source>
        <translation>sample indices of R peaks</translation>
    </message>
    <message>
        <source> Гц</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source>из заголовка</source>
        <translation>from the header</translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>пробелы</source>
        <translation>blanks</translation>
    </message>
    <message>
        <source>запятая</source>
        <translation>comma</translation>
    </message>
    <message>
        <source>точка с запятой</source>
        <translation>semicolon</translation>
    </message>
    <message>
        <source>табуляция</source>
        <translation>tab</translation>
    </message>
    <message>
        <source>Столбец RR (номер):</source>
        <translation>RR column (number):</translation>
    </message>
    <message>
        <source>Единицы:</source>
        <translation>Units:</translation>
    </message>
    <message>
        <source>В файле:</source>
        <translation>The file holds:</translation>
    </message>
    <message>
        <source>Частота дискретизации:</source>
        <translation>Sampling rate:</translation>
    </message>
    <message>
        <source>Десятичная запятая:</source>
        <translation>Decimal comma:</translation>
    </message>
    <message>
        <source>Разделитель полей:</source>
        <translation>Field separator:</translation>
    </message>
    <message>
        <source>Первые строки файла:</source>
        <translation>The file&apos;s first lines:</translation>
    </message>
    <message>
        <source>Что будет прочитано:</source>
        <translation>What will be read:</translation>
    </message>
    <message>
        <source>строка %1: </source>
        <translation>line %1: </translation>
    </message>
    <message>
        <source>Не будет прочитано: </source>
        <translation>Will not be read: </translation>
    </message>
    <message>
        <source>все числа строк подряд</source>
        <translation>every number of the lines in turn</translation>
    </message>
    <message>
        <source>столбец %1</source>
        <translation>column %1</translation>
    </message>
    <message>
        <source>столбец %1 «%2»</source>
        <translation>column %1 “%2”</translation>
    </message>
    <message>
        <source>Из файла</source>
        <translation>From the file</translation>
    </message>
    <message>
        <source>Из начала файла (первые %1 КБ, строки %2–%3; весь файл читается при открытии, и значений в нём больше)</source>
        <translation>From the start of the file (its first %1 KB, lines %2–%3; the whole file is read on opening and holds more values)</translation>
    </message>
    <message>
        <source>в с, переведены в мс</source>
        <translation>in s, converted to ms</translation>
    </message>
    <message>
        <source>в мкс, переведены в мс</source>
        <translation>in µs, converted to ms</translation>
    </message>
    <message>
        <source>в мс</source>
        <translation>in ms</translation>
    </message>
</context>
<context>
    <name>kest::app::IndicesWindow</name>
    <message>
        <source>Показатель</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>Копировать всё</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>Показатель	Значение	Единицы
</source>
        <translation>Measure	Value	Units
</translation>
    </message>
    <message>
        <source>Рассчитаны по ряду с правками. </source>
        <translation>Computed on the hand-edited series. </translation>
    </message>
    <message>
        <source>Рассчитаны по исправленному ряду: артефакты исправлены, изменено интервалов %1 из %2.</source>
        <translation>Computed on the corrected series: artefacts corrected, %1 of %2 intervals changed.</translation>
    </message>
    <message>
        <source>Рассчитаны по исходному ряду записи, без исправления артефактов.</source>
        <translation>Computed on the series as recorded, without artefact correction.</translation>
    </message>
</context>
<context>
    <name>kest::app::OrthostaticView</name>
    <message>
        <source>Момент вставания не найден: ЧСС нигде не поднимается выше уровня лёжа (среднее + 3 SD, не меньше чем на 5 уд/мин) и не держится там 10 ударов подряд. Укажите момент вставания сами: «Указать время…».</source>
        <translation>The moment of standing up was not found: the heart rate nowhere rises above its lying level (mean + 3 SD, and by at least 5 bpm) and stays there for 10 beats in a row. Give the moment yourself: “Enter the time…”.</translation>
    </message>
    <message>
        <source>Момент вставания не в записи (или в её первой минуте): укажите время в пределах записи.</source>
        <translation>The moment of standing up is outside the record (or in its first minute): give a time within the record.</translation>
    </message>
    <message>
        <source>До момента вставания нет ни одного целого RR-интервала: укажите момент позже.</source>
        <translation>No whole RR interval lies before the moment of standing up: give a later moment.</translation>
    </message>
    <message>
        <source>После переходного периода (60 с после вставания) нет ни одного целого RR-интервала: укажите момент раньше.</source>
        <translation>No whole RR interval lies after the transition (60 s after standing up): give an earlier moment.</translation>
    </message>
    <message>
        <source>Момент вставания (с)	 = </source>
        <translation>Moment of standing up (s)	 = </translation>
    </message>
    <message>
        <source> (найден по подъёму ЧСС)</source>
        <translation> (found from the rise in heart rate)</translation>
    </message>
    <message>
        <source> (задан)</source>
        <translation> (given)</translation>
    </message>
    <message>
        <source>, RR-интервалов: </source>
        <translation>, RR intervals: </translation>
    </message>
    <message>
        <source>Лёжа</source>
        <translation>Lying</translation>
    </message>
    <message>
        <source>Стоя</source>
        <translation>Standing</translation>
    </message>
    <message>
        <source>: трёхфакторный анализ не выполнен, RR-интервалов </source>
        <translation>: no three-factor analysis, RR intervals </translation>
    </message>
    <message>
        <source>, нужно не менее </source>
        <translation>, at least </translation>
    </message>
    <message>
        <source>Максимальная ЧСС за 30 с после вставания (уд/мин)	 = </source>
        <translation>Maximum HR within 30 s of standing up (bpm)	 = </translation>
    </message>
    <message>
        <source> (через </source>
        <translation> (after </translation>
    </message>
    <message>
        <source> с)</source>
        <translation> s)</translation>
    </message>
    <message>
        <source>Прирост ЧСС (уд/мин)	 = </source>
        <translation>Rise in HR (bpm)	 = </translation>
    </message>
    <message>
        <source>Коэффициент 30:15	 = </source>
        <translation>30:15 ratio	 = </translation>
    </message>
    <message>
        <source> норма, </source>
        <translation> normal, </translation>
    </message>
    <message>
        <source> пограничное, ≤ </source>
        <translation> borderline, ≤ </translation>
    </message>
    <message>
        <source> снижено; Ewing et al., 1978)</source>
        <translation> reduced; Ewing et al., 1978)</translation>
    </message>
    <message>
        <source>Коэффициент 30:15	 = — (после вставания меньше 40 ударов)</source>
        <translation>30:15 ratio	 = — (fewer than 40 beats after standing up)</translation>
    </message>
    <message>
        <source>ЧСС за последние 30 с стоя (уд/мин)	 = </source>
        <translation>HR over the last 30 s standing (bpm)	 = </translation>
    </message>
    <message>
        <source>Устойчивый прирост ЧСС ≥ 30 уд/мин за 10 мин стоя	 = </source>
        <translation>Sustained HR rise ≥ 30 bpm within 10 min standing	 = </translation>
    </message>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source> (справочно; Freeman et al., 2011)</source>
        <translation> (for reference; Freeman et al., 2011)</translation>
    </message>
    <message>
        <source>Активная ортостатическая проба</source>
        <translation>Active orthostatic test</translation>
    </message>
    <message>
        <source>Показатель	Лёжа	Стоя	Изменение</source>
        <translation>Measure	Lying	Standing	Change</translation>
    </message>
    <message>
        <source>Функциональный класс</source>
        <translation>Functional class</translation>
    </message>
    <message>
        <source>Выраженность (%)</source>
        <translation>Expression (%)</translation>
    </message>
    <message>
        <source>Mean (мс)</source>
        <translation>Mean (ms)</translation>
    </message>
    <message>
        <source>SDNN (мс)</source>
        <translation>SDNN (ms)</translation>
    </message>
    <message>
        <source>ЧСС (уд/мин)</source>
        <translation>HR (bpm)</translation>
    </message>
    <message>
        <source>SDNN фазы (мс)</source>
        <translation>SDNN of the phase (ms)</translation>
    </message>
    <message>
        <source>RMSSD (мс)</source>
        <translation>RMSSD (ms)</translation>
    </message>
    <message>
        <source>Лёжа (с)</source>
        <translation>Lying (s)</translation>
    </message>
    <message>
        <source>Стоя (с)</source>
        <translation>Standing (s)</translation>
    </message>
    <message>
        <source>норма</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>пограничное значение</source>
        <translation>borderline</translation>
    </message>
    <message>
        <source>снижено</source>
        <translation>reduced</translation>
    </message>
</context>
<context>
    <name>kest::app::OrthostaticWindow</name>
    <message>
        <source>Ортостатическая проба</source>
        <translation>Orthostatic test</translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Лёжа</source>
        <translation>Lying</translation>
    </message>
    <message>
        <source>Стоя</source>
        <translation>Standing</translation>
    </message>
    <message>
        <source>Изменение</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>kest::app::RRChart</name>
    <message>
        <source>Длительность RR, msec</source>
        <translation>RR duration, msec</translation>
    </message>
    <message>
        <source>Ось X: номера интервалов</source>
        <translation>X axis: interval numbers</translation>
    </message>
    <message>
        <source>Ось X: время от начала записи</source>
        <translation>X axis: time from the start of the record</translation>
    </message>
    <message>
        <source>Ось X: время суток</source>
        <translation>X axis: time of day</translation>
    </message>
    <message>
        <source>Шкала RR по всем значениям</source>
        <translation>RR scale over all values</translation>
    </message>
    <message>
        <source>Вся запись</source>
        <translation>Whole record</translation>
    </message>
    <message>
        <source>Страницы по %1 интервалов (0)</source>
        <translation>Pages of %1 intervals (0)</translation>
    </message>
    <message>
        <source>Колесо — листать, Ctrl+колесо или +/− — масштаб, рамка мышью — приблизить</source>
        <translation>Wheel: page through; Ctrl+wheel or +/−: zoom; a frame dragged with the mouse: zoom in</translation>
    </message>
    <message>
        <source>◆ у края шкалы — значение за её пределами; ▼ — артефакт; пунктир — разрыв записи</source>
        <translation>◆ at the edge of the scale: a value beyond it; ▼: an artefact; dashed line: a gap in the record</translation>
    </message>
    <message>
        <source>Время суток, чч:мм:сс</source>
        <translation>Time of day, hh:mm:ss</translation>
    </message>
    <message>
        <source>Время от начала записи, ч:мм:сс</source>
        <translation>Time from the start of the record, h:mm:ss</translation>
    </message>
    <message>
        <source>разрыв %1 с</source>
        <translation>gap of %1 s</translation>
    </message>
</context>
<context>
    <name>kest::app::ReadingNotes</name>
    <message>
        <source>… ещё значений вне диапазона: %1</source>
        <translation>… further values outside the range: %1</translation>
    </message>
</context>
<context>
    <name>kest::app::RecordFileReading</name>
    <message>
        <source> МБ</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>именованный канал (FIFO)</source>
        <translation>a named pipe (FIFO)</translation>
    </message>
    <message>
        <source>сокет</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>устройство</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>%1: это %2, а не файл; запись читается только из обычного файла. Сохраните данные в файл и откройте его.</source>
        <translation>%1: this is %2, not a file; a record is read from a regular file only. Save the data to a file and open that.</translation>
    </message>
    <message>
        <source>Чтение файла</source>
        <translation>Reading the file</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Чтение файла «%1» (%2)… %3 с</source>
        <translation>Reading the file “%1” (%2)… %3 s</translation>
    </message>
</context>
<context>
    <name>kest::app::RecordParts</name>
    <message>
        <source>: введите время.</source>
        <translation>: enter a time.</translation>
    </message>
    <message>
        <source>» — не время. Пишите секунды (300), мм:сс или ч:мм:сс от начала записи</source>
        <translation>” is not a time. Write seconds (300), mm:ss or h:mm:ss from the start of the record</translation>
    </message>
    <message>
        <source>, или время суток чч:мм[:сс] (с «+» впереди — от начала записи)</source>
        <translation>, or a time of day hh:mm[:ss] (with a leading “+”, from the start of the record)</translation>
    </message>
    <message>
        <source>: в сутках часы от 0 до 23.</source>
        <translation>: the hours of a day run from 0 to 23.</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Конец фрагмента не позже его начала.</source>
        <translation>The segment&apos;s end is not after its start.</translation>
    </message>
    <message>
        <source>Фрагмент начинается после конца записи (%1).</source>
        <translation>The segment starts after the end of the record (%1).</translation>
    </message>
    <message>
        <source>Во фрагменте нет ни одного целого RR-интервала.</source>
        <translation>The segment holds no whole RR interval.</translation>
    </message>
    <message>
        <source>Фрагмент: начало %1, конец %2, длительность %3, RR-интервалов: %4</source>
        <translation>Segment: start %1, end %2, duration %3, RR intervals: %4</translation>
    </message>
    <message>
        <source>Анализ не выполнен: во фрагменте %1 RR-интервалов, нужно не менее %2 (одна выборка). Выберите фрагмент длиннее.</source>
        <translation>Not analysed: the segment holds %1 RR intervals, and at least %2 (one window) are needed. Choose a longer segment.</translation>
    </message>
    <message>
        <source>Дайте фрагменту имя.</source>
        <translation>Give the segment a name.</translation>
    </message>
    <message>
        <source>Фрагмент «%1» уже есть в списке.</source>
        <translation>The segment “%1” is already in the list.</translation>
    </message>
</context>
<context>
    <name>kest::app::ReportDocument</name>
    <message>
        <source>Замечания при чтении файла</source>
        <translation>Notes on reading the file</translation>
    </message>
    <message>
        <source>Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10</source>
        <translation>Results by sliding windows of 256 RR intervals, step 10</translation>
    </message>
    <message>
        <source>Запись: встроенная учебная запись (625 RR-интервалов)</source>
        <translation>Record: the built-in teaching record (625 RR intervals)</translation>
    </message>
    <message>
        <source>Файл записи: %1</source>
        <translation>Record file: %1</translation>
    </message>
    <message>
        <source>Дата отчёта: %1</source>
        <translation>Report date: %1</translation>
    </message>
    <message>
        <source>Врач:</source>
        <translation>Physician:</translation>
    </message>
    <message>
        <source>Подпись:</source>
        <translation>Signature:</translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Артефакты не найдены.</source>
        <translation>No artefacts found.</translation>
    </message>
    <message>
        <source>Анализ вариабельности сердечного ритма</source>
        <translation>Heart rate variability analysis</translation>
    </message>
    <message>
        <source>Программа:	</source>
        <translation>Program:	</translation>
    </message>
    <message>
        <source>Запись:	встроенная учебная запись (625 RR-интервалов)</source>
        <translation>Record:	the built-in teaching record (625 RR intervals)</translation>
    </message>
    <message>
        <source>Файл записи:	</source>
        <translation>Record file:	</translation>
    </message>
    <message>
        <source>Файл записан:	</source>
        <translation>File written:	</translation>
    </message>
    <message>
        <source>Длительность записи:	%1 (%2)</source>
        <translation>Record duration:	%1 (%2)</translation>
    </message>
    <message>
        <source>Дата отчёта:	</source>
        <translation>Report date:	</translation>
    </message>
    <message>
        <source>Общие результаты</source>
        <translation>Overall results</translation>
    </message>
    <message>
        <source>Среднее по стационарным выборкам</source>
        <translation>Mean over the stationary windows</translation>
    </message>
    <message>
        <source>Уровень по шкале 1–9</source>
        <translation>Level on the 1–9 scale</translation>
    </message>
    <message>
        <source>Три фактора и их уровни</source>
        <translation>The three factors and their levels</translation>
    </message>
    <message>
        <source>Фактор</source>
        <translation>Factor</translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation>Mean, ms</translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation>SDNN, ms</translation>
    </message>
    <message>
        <source>Основные индексы ВСР. </source>
        <translation>Key HRV indices. </translation>
    </message>
    <message>
        <source>Заключение врача:</source>
        <translation>Physician&apos;s conclusion:</translation>
    </message>
    <message>
        <source>Тренд функционального состояния</source>
        <translation>Trend of the functional state</translation>
    </message>
    <message>
        <source>Средние по часам записи</source>
        <translation>Means by hour of the record</translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>Приложение. </source>
        <translation>Appendix. </translation>
    </message>
    <message>
        <source>встроенная запись</source>
        <translation>built-in record</translation>
    </message>
    <message>
        <source>стр. %1 из %2</source>
        <translation>page %1 of %2</translation>
    </message>
    <message>
        <source>Анализ вариабельности сердечного ритма — %1</source>
        <translation>Heart rate variability analysis: %1</translation>
    </message>
    <message>
        <source>Общие результаты
</source>
        <translation>Overall results
</translation>
    </message>
    <message>
        <source>
Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10
</source>
        <translation>
Results by sliding windows of 256 RR intervals, step 10
</translation>
    </message>
    <message>
        <source>
Средние по часам записи
</source>
        <translation>
Means by hour of the record
</translation>
    </message>
</context>
<context>
    <name>kest::app::SegmentsWindow</name>
    <message>
        <source>Фрагменты записи</source>
        <translation>Segments of the record</translation>
    </message>
    <message>
        <source>Выделите фрагмент на графике: Shift и мышь, или введите его время.</source>
        <translation>Select a segment on the chart with Shift and the mouse, or enter its times.</translation>
    </message>
    <message>
        <source>например: покой</source>
        <translation>for example: rest</translation>
    </message>
    <message>
        <source>300, 5:00, 0:05:00 или 23:30</source>
        <translation>300, 5:00, 0:05:00 or 23:30</translation>
    </message>
    <message>
        <source>пусто — до конца записи</source>
        <translation>empty: to the end of the record</translation>
    </message>
    <message>
        <source>Выделить</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Анализ фрагмента</source>
        <translation>Analyse a segment</translation>
    </message>
    <message>
        <source>Добавить в список</source>
        <translation>Add to the list</translation>
    </message>
    <message>
        <source>Анализ выбранного</source>
        <translation>Analyse the chosen one</translation>
    </message>
    <message>
        <source>Удалить из списка</source>
        <translation>Remove from the list</translation>
    </message>
    <message>
        <source>Вся запись</source>
        <translation>Whole record</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Начало:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>Конец:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>Фрагменты:</source>
        <translation>Segments:</translation>
    </message>
</context>
<context>
    <name>kest::app::StoreSession</name>
    <message>
        <source>%1: не удалось создать базу обследований (%2).</source>
        <translation>%1: the examination database could not be created (%2).</translation>
    </message>
    <message>
        <source>%1: не удалось открыть базу обследований (%2).</source>
        <translation>%1: the examination database could not be opened (%2).</translation>
    </message>
    <message>
        <source>%1: это не база данных SQLite; файл оставлен без изменений. Выберите другой файл в «База данных…».</source>
        <translation>%1: this is not an SQLite database; the file was left unchanged. Choose another file under “Database…”.</translation>
    </message>
    <message>
        <source>%1: файл базы обрезан (короче, чем указано в его заголовке); он оставлен без изменений.</source>
        <translation>%1: the database file is truncated (shorter than its header says); it was left unchanged.</translation>
    </message>
    <message>
        <source>%1: база обследований повреждена; файл оставлен без изменений.</source>
        <translation>%1: the examination database is damaged; the file was left unchanged.</translation>
    </message>
    <message>
        <source>%1: это база данных другой программы; файл оставлен без изменений. Выберите другой файл в «База данных…».</source>
        <translation>%1: this is another program&apos;s database; the file was left unchanged. Choose another file under “Database…”.</translation>
    </message>
    <message>
        <source>%1: база создана более новой версией программы (версия схемы %2, известна до %3); файл оставлен без изменений.</source>
        <translation>%1: the database was made by a newer version of the program (schema version %2, known up to %3); the file was left unchanged.</translation>
    </message>
    <message>
        <source>%1: перед обновлением базы не удалось сохранить её копию (%2); база не изменена.</source>
        <translation>%1: a copy of the database could not be saved before upgrading it (%2); the database was not changed.</translation>
    </message>
    <message>
        <source>%1: база занята другой программой; повторите позже.</source>
        <translation>%1: the database is in use by another program; try again later.</translation>
    </message>
    <message>
        <source>%1: нет обследуемого с номером %2.</source>
        <translation>%1: there is no subject number %2.</translation>
    </message>
    <message>
        <source>%1: нет обследования с номером %2.</source>
        <translation>%1: there is no examination number %2.</translation>
    </message>
    <message>
        <source>%1: такие данные уже есть в базе (номер %2).</source>
        <translation>%1: the database already holds these data (number %2).</translation>
    </message>
    <message>
        <source>%1: обследование %2 удалено, но его прежние страницы ещё не перезаписаны: другая программа держит базу открытой.</source>
        <translation>%1: examination %2 was deleted, but its former pages are not yet overwritten: another program holds the database open.</translation>
    </message>
    <message>
        <source>%1: база отказалась принять значение (%2).</source>
        <translation>%1: the database refused a value (%2).</translation>
    </message>
    <message>
        <source>%1: ошибка базы обследований (%2).</source>
        <translation>%1: examination database error (%2).</translation>
    </message>
    <message>
        <source>Обследуемый:	</source>
        <translation>Subject:	</translation>
    </message>
    <message>
        <source>Возраст:	</source>
        <translation>Age:	</translation>
    </message>
    <message>
        <source> (род. %1)</source>
        <translation> (born %1)</translation>
    </message>
    <message>
        <source>— (род. %1)</source>
        <translation>— (born %1)</translation>
    </message>
    <message>
        <source>Дата и время обследования:	</source>
        <translation>Date and time of the examination:	</translation>
    </message>
    <message>
        <source>Условия:	</source>
        <translation>Conditions:	</translation>
    </message>
    <message>
        <source>Исследователь:	</source>
        <translation>Examiner:	</translation>
    </message>
    <message>
        <source>лёжа</source>
        <translation>lying</translation>
    </message>
    <message>
        <source>сидя</source>
        <translation>sitting</translation>
    </message>
    <message>
        <source>стоя</source>
        <translation>standing</translation>
    </message>
    <message>
        <source>активная ортостатическая проба</source>
        <translation>active orthostatic test</translation>
    </message>
    <message>
        <source>%1: удалено, но удалённое пока остаётся в страницах сервера (%2); владелец таблиц удаляет его командой VACUUM FULL subject, examination, examination_index.</source>
        <translation>%1: deleted, but what was deleted stays in the server&apos;s pages for now (%2); the tables&apos; owner removes it with VACUUM FULL subject, examination, examination_index.</translation>
    </message>
</context>
<context>
    <name>kest::app::StringGridView</name>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Копировать всё</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>Сохранить как CSV…</source>
        <translation>Save as CSV…</translation>
    </message>
</context>
<context>
    <name>kest::app::SubjectCard</name>
    <message>
        <source>Обследуемый</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>Известные обследуемые</source>
        <translation>Known subjects</translation>
    </message>
    <message>
        <source>Поиск по фамилии или имени</source>
        <translation>Search by surname or first name</translation>
    </message>
    <message>
        <source>Новый обследуемый</source>
        <translation>New subject</translation>
    </message>
    <message>
        <source>женский</source>
        <translation>female</translation>
    </message>
    <message>
        <source>мужской</source>
        <translation>male</translation>
    </message>
    <message>
        <source>Фамилия:</source>
        <translation>Surname:</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>First name:</translation>
    </message>
    <message>
        <source>Отчество:</source>
        <translation>Patronymic:</translation>
    </message>
    <message>
        <source>Дата рождения:</source>
        <translation>Date of birth:</translation>
    </message>
    <message>
        <source>Пол:</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>Группа, команда:</source>
        <translation>Group, team:</translation>
    </message>
    <message>
        <source>Примечания:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Обследование</source>
        <translation>Examination</translation>
    </message>
    <message>
        <source>Дата и время записи:</source>
        <translation>Date and time of the record:</translation>
    </message>
    <message>
        <source>Условия:</source>
        <translation>Conditions:</translation>
    </message>
    <message>
        <source>Исследователь:</source>
        <translation>Examiner:</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Введите фамилию и имя обследуемого или выберите его из списка.</source>
        <translation>Enter the subject&apos;s surname and first name, or choose the subject from the list.</translation>
    </message>
    <message>
        <source>Дата рождения позже сегодняшней.</source>
        <translation>The date of birth is later than today.</translation>
    </message>
    <message>
        <source>Изменить данные</source>
        <translation>Edit details</translation>
    </message>
    <message>
        <source>Исправить данные выбранного обследуемого; его обследования остаются при нём</source>
        <translation>Correct the chosen subject&apos;s details; their examinations stay with them</translation>
    </message>
</context>
<context>
    <name>kest::app::TForm1</name>
    <message>
        <source>Открыть файл с данными RR</source>
        <translation>Open the file with the RR data</translation>
    </message>
    <message>
        <source>Проанализировать данные RR</source>
        <translation>Analyse the RR data</translation>
    </message>
    <message>
        <source>Открыть файл…</source>
        <translation>Open file…</translation>
    </message>
    <message>
        <source>Открыть файл с записью RR-интервалов</source>
        <translation>Open a file with a record of RR intervals</translation>
    </message>
    <message>
        <source>Сохранить отчёт…</source>
        <translation>Save report…</translation>
    </message>
    <message>
        <source>Сохранить отчёт в PDF, текст или CSV</source>
        <translation>Save the report as PDF, text or CSV</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Напечатать отчёт</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Тренд</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Показать изменение состояния по ходу записи</source>
        <translation>Show how the state changes over the record</translation>
    </message>
    <message>
        <source>Индексы ВСР</source>
        <translation>HRV indices</translation>
    </message>
    <message>
        <source>Показать стандартные индексы ВСР записи</source>
        <translation>Show the record&apos;s standard HRV indices</translation>
    </message>
    <message>
        <source>Общие результаты</source>
        <translation>Overall results</translation>
    </message>
    <message>
        <source>Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10</source>
        <translation>Results by sliding windows of 256 RR intervals, step 10</translation>
    </message>
    <message>
        <source>, фрагмент «%1»</source>
        <translation>, segment “%1”</translation>
    </message>
    <message>
        <source>Правка ударов</source>
        <translation>Beat editing</translation>
    </message>
    <message>
        <source>Выбор (S)</source>
        <translation>Select (S)</translation>
    </message>
    <message>
        <source>Удалить удар (D)</source>
        <translation>Delete a beat (D)</translation>
    </message>
    <message>
        <source>Добавить удар (I)</source>
        <translation>Insert a beat (I)</translation>
    </message>
    <message>
        <source>Сдвинуть удар (M)</source>
        <translation>Move a beat (M)</translation>
    </message>
    <message>
        <source>Непригодный участок (U)</source>
        <translation>Unusable stretch (U)</translation>
    </message>
    <message>
        <source>Отменить правку</source>
        <translation>Undo the edit</translation>
    </message>
    <message>
        <source>Повторить правку</source>
        <translation>Redo the edit</translation>
    </message>
    <message>
        <source>Проверка артефактов…</source>
        <translation>Artefact review…</translation>
    </message>
    <message>
        <source>Сохранить правки</source>
        <translation>Save the edits</translation>
    </message>
    <message>
        <source>Сохранить ряд RR с правками…</source>
        <translation>Save the edited RR series…</translation>
    </message>
    <message>
        <source>Сохранить ряд RR с правками</source>
        <translation>Save the edited RR series</translation>
    </message>
    <message>
        <source>Записи RR-интервалов (*.txt *.rr);;Все файлы (*)</source>
        <translation>RR interval records (*.txt *.rr);;All files (*)</translation>
    </message>
    <message>
        <source>Правка не сделана: %1</source>
        <translation>Edit not made: %1</translation>
    </message>
    <message>
        <source>Правки не сохранены.</source>
        <translation>The edits were not saved.</translation>
    </message>
    <message>
        <source>%1: файл записи не прочитан, чтобы связать с ним правки.</source>
        <translation>%1: the record file could not be read to tie the edits to it.</translation>
    </message>
    <message>
        <source>Правки сохранены: %1</source>
        <translation>Edits saved: %1</translation>
    </message>
    <message>
        <source>Ряд RR не сохранён.</source>
        <translation>The RR series was not saved.</translation>
    </message>
    <message>
        <source>файл слишком велик для файла правок</source>
        <translation>the file is too large for an edits file</translation>
    </message>
    <message>
        <source>%1: %2; ни одна правка не применена.</source>
        <translation>%1: %2; no edit was applied.</translation>
    </message>
    <message>
        <source>%1: правки относятся к другой записи: в них SHA-256 %2, а у файла %3 — %4 (запись изменена после сохранения правок); ни одна правка не применена.</source>
        <translation>%1: the edits belong to another record: they give SHA-256 %2, and the file %3 has %4 (the record was changed after the edits were saved); no edit was applied.</translation>
    </message>
    <message>
        <source>Загружены правки: %1</source>
        <translation>Edits loaded: %1</translation>
    </message>
    <message>
        <source>%1: это файл, прочитанный программой (запись или другой открытый файл); запись в него уничтожила бы данные. Выберите другое имя файла.</source>
        <translation>%1: this is a file the program has read (the record or another open file); writing to it would destroy its data. Choose another file name.</translation>
    </message>
    <message>
        <source>Отчёт не сохранён.</source>
        <translation>The report was not saved.</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>Не удалось сохранить отчёт.</source>
        <translation>The report could not be saved.</translation>
    </message>
    <message>
        <source>с таблицей выборок (приложение: строка на каждую выборку)</source>
        <translation>with the table of windows (appendix: a line for each window)</translation>
    </message>
    <message>
        <source>Сохранить отчёт</source>
        <translation>Save the report</translation>
    </message>
    <message>
        <source>Сохранить таблицу как CSV</source>
        <translation>Save the table as CSV</translation>
    </message>
    <message>
        <source>Печать отчёта</source>
        <translation>Printing the report</translation>
    </message>
    <message>
        <source>Отчёт не напечатан.</source>
        <translation>The report was not printed.</translation>
    </message>
    <message>
        <source>Нечего печатать.</source>
        <translation>Nothing to print.</translation>
    </message>
    <message>
        <source>В отчёте %1 стр.; выбранных страниц в нём нет.</source>
        <translation>The report has %1 pages; the pages chosen are not among them.</translation>
    </message>
    <message>
        <source>Не удалось напечатать отчёт.</source>
        <translation>The report could not be printed.</translation>
    </message>
    <message>
        <source>Файл с данными RR прочитан, но в нём есть замечания.</source>
        <translation>The RR data file was read, with notes.</translation>
    </message>
    <message>
        <source>Найдены артефакты: %1 (%2 % интервалов; отмечены на графике):
%3

Исправить их перед анализом или оставить запись как есть?</source>
        <translation>Artefacts found: %1 (%2 % of the intervals; marked on the chart):
%3

Correct them before the analysis, or leave the record as recorded?</translation>
    </message>
    <message>
        <source>Исправить артефакты</source>
        <translation>Correct the artefacts</translation>
    </message>
    <message>
        <source>Оставить как есть</source>
        <translation>Leave as recorded</translation>
    </message>
    <message>
        <source>Сохранить изменения в отчёте?</source>
        <translation>Save the changes to the report?</translation>
    </message>
    <message>
        <source>Отчёт изменён после последнего сохранения; без сохранения изменения будут потеряны.</source>
        <translation>The report was changed after it was last saved; unless saved, the changes will be lost.</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Анализ фрагмента</source>
        <translation>Analyse a segment</translation>
    </message>
    <message>
        <source>Проанализировать фрагмент записи: выделите его на графике (Shift и мышь) или введите время</source>
        <translation>Analyse a segment of the record: select it on the chart (Shift and the mouse) or enter its times</translation>
    </message>
    <message>
        <source>Ортостатическая проба</source>
        <translation>Orthostatic test</translation>
    </message>
    <message>
        <source>Фазы лёжа и стоя и реакции на вставание</source>
        <translation>The lying and standing phases and the response to standing up</translation>
    </message>
    <message>
        <source>Фрагмент не выбран.</source>
        <translation>No segment chosen.</translation>
    </message>
    <message>
        <source>Выделите его на графике, держа Shift, или введите начало и конец.</source>
        <translation>Select it on the chart holding Shift, or enter its start and end.</translation>
    </message>
    <message>
        <source>Время фрагмента не понято.</source>
        <translation>The segment&apos;s time was not understood.</translation>
    </message>
    <message>
        <source>Выделите фрагмент на графике: Shift и мышь, или введите его время.</source>
        <translation>Select a segment on the chart with Shift and the mouse, or enter its times.</translation>
    </message>
    <message>
        <source>%1: %2–%3, RR-интервалов: %4</source>
        <translation>%1: %2–%3, RR intervals: %4</translation>
    </message>
    <message>
        <source>Фрагмент слишком короткий.</source>
        <translation>The segment is too short.</translation>
    </message>
    <message>
        <source>выделение</source>
        <translation>selection</translation>
    </message>
    <message>
        <source>Момент вставания: секунды (300), мм:сс или ч:мм:сс от начала записи%1:</source>
        <translation>Moment of standing up: seconds (300), mm:ss or h:mm:ss from the start of the record%1:</translation>
    </message>
    <message>
        <source>, или время суток чч:мм[:сс]</source>
        <translation>, or a time of day hh:mm[:ss]</translation>
    </message>
    <message>
        <source>Время не понято.</source>
        <translation>The time was not understood.</translation>
    </message>
    <message>
        <source>«%1»: пишите секунды (300), мм:сс или ч:мм:сс от начала записи.</source>
        <translation>“%1”: write seconds (300), mm:ss or h:mm:ss from the start of the record.</translation>
    </message>
    <message>
        <source>Ортостатическая проба не оценена.</source>
        <translation>The orthostatic test was not assessed.</translation>
    </message>
    <message>
        <source>Указать время…</source>
        <translation>Enter the time…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>лёжа</source>
        <translation>lying</translation>
    </message>
    <message>
        <source>переход</source>
        <translation>transition</translation>
    </message>
    <message>
        <source>стоя</source>
        <translation>standing</translation>
    </message>
    <message>
        <source>Найден момент вставания: %1 от начала записи.</source>
        <translation>Moment of standing up found: %1 from the start of the record.</translation>
    </message>
    <message>
        <source>Фазы отмечены на графике. Принять этот момент или указать другой?</source>
        <translation>The phases are marked on the chart. Accept this moment or give another?</translation>
    </message>
    <message>
        <source>Принять</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Обследуемый…</source>
        <translation>Subject…</translation>
    </message>
    <message>
        <source>Кто обследуется: выбрать из известных или ввести нового</source>
        <translation>Who is examined: choose from the known subjects or enter a new one</translation>
    </message>
    <message>
        <source>Сохранить обследование</source>
        <translation>Save the examination</translation>
    </message>
    <message>
        <source>Сохранить запись и результаты анализа в базе обследований</source>
        <translation>Save the record and the analysis results in the examination database</translation>
    </message>
    <message>
        <source>Обследуемые и их обследования: открыть, сравнить, история, удалить</source>
        <translation>Subjects and their examinations: open, compare, history, delete</translation>
    </message>
    <message>
        <source>База данных…</source>
        <translation>Database…</translation>
    </message>
    <message>
        <source>Выбрать файл базы обследований</source>
        <translation>Choose the examination database file</translation>
    </message>
    <message>
        <source>Обследование не сохранено.</source>
        <translation>The examination was not saved.</translation>
    </message>
    <message>
        <source>Обследование сохранено (№ %1).</source>
        <translation>Examination saved (no. %1).</translation>
    </message>
    <message>
        <source>База обследований</source>
        <translation>Examination database</translation>
    </message>
    <message>
        <source>База обследований (*.sqlite);;Все файлы (*)</source>
        <translation>Examination database (*.sqlite);;All files (*)</translation>
    </message>
    <message>
        <source>База обследований: %1</source>
        <translation>Examination database: %1</translation>
    </message>
    <message>
        <source>Обследование не открыто.
</source>
        <translation>The examination was not opened.
</translation>
    </message>
    <message>
        <source>Обследование %1 не найдено.</source>
        <translation>Examination %1 was not found.</translation>
    </message>
    <message>
        <source>Правки записи не загружены.</source>
        <translation>The record&apos;s edits were not loaded.</translation>
    </message>
    <message>
        <source>Текст (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Таблица результатов, CSV (*.csv)</source>
        <translation>Results table, CSV (*.csv)</translation>
    </message>
    <message>
        <source>отчёт</source>
        <translation>report</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл с данными RR.</source>
        <translation>The RR data file could not be read.</translation>
    </message>
    <message>
        <source>Выбрать при импорте…</source>
        <translation>Choose on import…</translation>
    </message>
    <message>
        <source>Столбец, единицы и что означают значения можно выбрать в окне импорта.</source>
        <translation>The column, the units and what the values mean can be chosen in the import window.</translation>
    </message>
    <message>
        <source>Анализировать всё равно</source>
        <translation>Analyse anyway</translation>
    </message>
    <message>
        <source>Запись можно проанализировать всё равно, вместе с этим значением; значения вне обычного диапазона будут перечислены в замечаниях.</source>
        <translation>The record can be analysed anyway, with this value; the values outside the usual range will be listed in the notes.</translation>
    </message>
    <message>
        <source>Читать запятую как разделитель тысяч</source>
        <translation>Read the comma as a thousands separator</translation>
    </message>
    <message>
        <source>Запятую между цифрами можно читать как разделитель тысяч (1,012 = 1012 мс).</source>
        <translation>A comma between digits can be read as a thousands separator (1,012 = 1012 ms).</translation>
    </message>
    <message>
        <source>Пропустить такие строки</source>
        <translation>Skip such lines</translation>
    </message>
    <message>
        <source>В строке нет значения RR. Такие строки можно пропустить; каждая будет указана в замечаниях.</source>
        <translation>The line holds no RR value. Such lines can be skipped; each will be named in the notes.</translation>
    </message>
    <message>
        <source>Обследования</source>
        <translation>Examinations</translation>
    </message>
    <message>
        <source>Где хранить обследования: в файле на этом компьютере или на сервере PostgreSQL?</source>
        <translation>Where should the examinations be kept: in a file on this computer or on a PostgreSQL server?</translation>
    </message>
    <message>
        <source>Файл…</source>
        <translation>File…</translation>
    </message>
    <message>
        <source>Сервер…</source>
        <translation>Server…</translation>
    </message>
    <message>
        <source>Сервер PostgreSQL</source>
        <translation>PostgreSQL server</translation>
    </message>
    <message>
        <source>Адрес сервера (postgresql://пользователь@сервер/база?sslmode=verify-full);
пароль лучше хранить в ~/.pgpass, а не в адресе:</source>
        <translation>Server address (postgresql://user@host/database?sslmode=verify-full);
keep the password in ~/.pgpass rather than in the address:</translation>
    </message>
    <message>
        <source>Сохранить удары (CSV)…</source>
        <translation>Save beats (CSV)…</translation>
    </message>
    <message>
        <source>Сохранить удары</source>
        <translation>Save beats</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Удары не сохранены.</source>
        <translation>The beats were not saved.</translation>
    </message>
    <message>
        <source>%1: это файл самой записи; запись в него уничтожила бы данные. Выберите другое имя файла.</source>
        <translation>%1: this is a file of the record itself; writing to it would destroy data. Choose another file name.</translation>
    </message>
    <message>
        <source>%1: так (%2) называются файлы записей; удары сохраняются в файл .csv.</source>
        <translation>%1: record files are named like this (%2); the beats are saved to a .csv file.</translation>
    </message>
    <message>
        <source>Запись сигнала прочитана, удары найдены.</source>
        <translation>The signal record was read and its beats found.</translation>
    </message>
    <message>
        <source>Записи RR-интервалов (*.txt *.csv *.tsv *.dat *.rr *.hrm);;</source>
        <translation>RR interval records (*.txt *.csv *.tsv *.dat *.rr *.hrm);;</translation>
    </message>
    <message>
        <source>Записи ЭКГ (*.hea *.edf *.bdf *.ecg *.fit);;</source>
        <translation>ECG records (*.hea *.edf *.bdf *.ecg *.fit);;</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt);;CSV (*.csv *.tsv);;Все файлы (*)</source>
        <translation>Text files (*.txt);;CSV (*.csv *.tsv);;All files (*)</translation>
    </message>
    <message>
        <source>Отсчёты ЭКГ в тексте (*.csv *.tsv *.txt)</source>
        <translation>ECG samples as text (*.csv *.tsv *.txt)</translation>
    </message>
    <message>
        <source>Частота дискретизации ЭКГ, Гц (0 — по столбцу времени в секундах):</source>
        <translation>ECG sample rate, Hz (0: from a time column in seconds):</translation>
    </message>
</context>
<context>
    <name>kest::app::TrendPlot</name>
    <message>
        <source>Класс</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation>Mean, ms</translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation>SDNN, ms</translation>
    </message>
    <message>
        <source>Начало выборки от начала записи, ч:мм:сс</source>
        <translation>Window start from the start of the record, h:mm:ss</translation>
    </message>
    <message>
        <source>не учтена</source>
        <translation>not counted</translation>
    </message>
    <message>
        <source>Класс %1</source>
        <translation>Class %1</translation>
    </message>
</context>
<context>
    <name>kest::app::TrendWindow</name>
    <message>
        <source>Тренд</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Тренд — %1</source>
        <translation>Trend: %1</translation>
    </message>
    <message>
        <source>Выраженность, %</source>
        <translation>Expression, %</translation>
    </message>
    <message>
        <source>Час записи</source>
        <translation>Hour of the record</translation>
    </message>
    <message>
        <source>Выборок</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Стационарных</source>
        <translation>Stationary</translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation>Mean, ms</translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation>SDNN, ms</translation>
    </message>
    <message>
        <source>Класс</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>&lt;b&gt;Классы&lt;/b&gt;&lt;table cellspacing=&quot;2&quot;&gt;</source>
        <translation>&lt;b&gt;Classes&lt;/b&gt;&lt;table cellspacing=&quot;2&quot;&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td valign=&quot;top&quot;&gt;%1&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;не учтена: выборка нестационарна, без класса или с разрывом&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;tr&gt;&lt;td valign=&quot;top&quot;&gt;%1&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;not counted: the window is not stationary, has no class or spans a gap&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Отметки&lt;/b&gt;&lt;table cellspacing=&quot;2&quot;&gt;&lt;tr&gt;&lt;td&gt;%1&lt;/td&gt;&lt;td&gt;выборка не учтена в средних&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%2&lt;/td&gt;&lt;td&gt;разрыв записи&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%3&lt;/td&gt;&lt;td&gt;выбранная выборка (щелчок по графику или по часу в таблице; она же выделена в таблице выборок)&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Marks&lt;/b&gt;&lt;table cellspacing=&quot;2&quot;&gt;&lt;tr&gt;&lt;td&gt;%1&lt;/td&gt;&lt;td&gt;a window left out of the averages&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%2&lt;/td&gt;&lt;td&gt;a gap in the record&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%3&lt;/td&gt;&lt;td&gt;the chosen window (click the chart or an hour in the table; it is also selected in the table of windows)&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Колесо мыши — масштаб по времени, перетаскивание — сдвиг.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Mouse wheel: zoom in time; dragging: pan.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>kest::app::WindowDialogs</name>
    <message>
        <source>Недостаточно памяти, чтобы открыть запись.</source>
        <translation>Not enough memory to open the record.</translation>
    </message>
    <message>
        <source>%1: запись слишком велика для доступной памяти; она не открыта.</source>
        <translation>%1: the record is too large for the memory available; it was not opened.</translation>
    </message>
    <message>
        <source>встроенная запись</source>
        <translation>built-in record</translation>
    </message>
    <message>
        <source>простой текстовый документ</source>
        <translation>plain text document</translation>
    </message>
</context>
</TS>
