<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>kest::app::ArtefactReview</name>
    <message>
        <source>Проверка артефактов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вид</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>После, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Решение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Принять</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отклонить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Принять все этого вида</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отклонить все этого вида</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Принять остальные</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Исправить артефакты</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оставить как есть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не все исправления приняты: правка %1 невозможна.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не все решения приняты: правка %1 невозможна.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не рассмотрено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>принято</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>отклонено</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::CompareDialog</name>
    <message>
        <source>Сравнение обследований</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить PDF…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сравнение обследований от %1 и %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить сравнение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сравнение не сохранено.
%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Условия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>другие</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Функциональный класс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выраженность, %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уровень Mean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уровень SDNN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уровень b1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RMSSD, мс</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::EditsMessages</name>
    <message>
        <source>удаление удара %1 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>добавление удара %1 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>сдвиг удара %1 с на %2 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>непригодный участок %1–%2 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>принятие исправления %1 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>отклонение исправления %1 с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>правка %1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>байт %1: это не JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не объект JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«format» равен «%1», а не «kest-edits»: это не файл правок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>версия формата %1 неизвестна программе (она читает версию 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет ключа «%1»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>у «%1» неверный тип</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>неизвестный ключ «%1»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>неизвестная правка «%1» (delete, insert, move, unusable, accept, reject)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» — не конечное число</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«record_sha256» — не 64 шестнадцатеричные цифры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>правка %1 (%2): </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ближе 0,5 мс к этому времени нет удара</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ближе 0,5 мс к этому времени больше одного удара</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>время вне записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>удар прошёл бы соседний удар</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>здесь уже есть удар</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>этот удар не называет ни одного автоматического исправления</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>удары этого исправления с тех пор правлены вручную</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>участок не кончается после начала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>невозможно на краю участка интервалов</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::ExaminationsWindow</name>
    <message>
        <source>Обследования</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск по фамилии или имени</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сравнить два</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Список обследуемых не прочитан.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Список обследований не прочитан.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить обследование от %1 без возможности восстановления?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследование не удалено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследования не прочитаны.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Условия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Класс</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::GridColumnHints</name>
    <message>
        <source>N256 — номер выборки: %1 RR-интервалов, каждая следующая начинается на %2 интервалов позже</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FClass — функциональный класс выборки, от 1 до 8; 0 — класс не определён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ball — выраженность класса в баллах: на сколько шагов уровней профиль выборки лежит внутри своего класса</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>% — выраженность класса в процентах от наибольшего балла, возможного в этом классе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNNn — уровень SDNN по нормативной шкале, от 1 до 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>b1n — уровень b1 по нормативной шкале, от 1 до 9; шкала обратная: чем больше b1, тем ниже уровень</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mn — уровень среднего RR-интервала M по нормативной шкале, от 1 до 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN — стандартное отклонение RR-интервалов выборки, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>b1 — коэффициент авторегрессии первого порядка: наклон регрессии каждого интервала на предыдущий</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M — средний RR-интервал выборки, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stat (p) — число серий в проверке стационарности: средние 16 отрезков выборки относительно их медианы. «%1» — выборка стационарна (серий не меньше %2) и входит в средние; «%3» — в выборке разрыв записи, в средние она не входит</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::HistoryWindow</name>
    <message>
        <source>60 дней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 дней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Условия:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обычный диапазон: за</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История — </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не указаны</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Класс (точки), выраженность % (линия)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Последнее обследование: ln RMSSD за 7 дней %1, CV %2 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; обычный диапазон %1 … %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Красный круг — 7-дневное среднее вне обычного диапазона.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>каждое в своих условиях</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::ImportDialog</name>
    <message>
        <source>анализировать, даже если много значений вне 250–2500 мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Импорт записи — %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл не прочитан: %1
Выберите, как его читать.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>выбрать самой программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>определить самой программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>мкс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RR-интервалы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>моменты ударов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>номера отсчётов R-зубцов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Гц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>из заголовка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>да</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пробелы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>запятая</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>точка с запятой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>табуляция</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Столбец RR (номер):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Единицы:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В файле:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Частота дискретизации:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Десятичная запятая:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разделитель полей:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Первые строки файла:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Что будет прочитано:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>строка %1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не будет прочитано: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>все числа строк подряд</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>столбец %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>столбец %1 «%2»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Из файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Из начала файла (первые %1 КБ, строки %2–%3; весь файл читается при открытии, и значений в нём больше)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в с, переведены в мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в мкс, переведены в мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в мс</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::IndicesWindow</name>
    <message>
        <source>Показатель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Значение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать всё</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показатель	Значение	Единицы
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рассчитаны по ряду с правками. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рассчитаны по исправленному ряду: артефакты исправлены, изменено интервалов %1 из %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рассчитаны по исходному ряду записи, без исправления артефактов.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::OrthostaticView</name>
    <message>
        <source>Момент вставания не найден: ЧСС нигде не поднимается выше уровня лёжа (среднее + 3 SD, не меньше чем на 5 уд/мин) и не держится там 10 ударов подряд. Укажите момент вставания сами: «Указать время…».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Момент вставания не в записи (или в её первой минуте): укажите время в пределах записи.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До момента вставания нет ни одного целого RR-интервала: укажите момент позже.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>После переходного периода (60 с после вставания) нет ни одного целого RR-интервала: укажите момент раньше.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Момент вставания (с)	 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (найден по подъёму ЧСС)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (задан)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, RR-интервалов: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лёжа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стоя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: трёхфакторный анализ не выполнен, RR-интервалов </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, нужно не менее </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Максимальная ЧСС за 30 с после вставания (уд/мин)	 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (через </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> с)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прирост ЧСС (уд/мин)	 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент 30:15	 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> норма, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> пограничное, ≤ </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> снижено; Ewing et al., 1978)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент 30:15	 = — (после вставания меньше 40 ударов)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЧСС за последние 30 с стоя (уд/мин)	 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устойчивый прирост ЧСС ≥ 30 уд/мин за 10 мин стоя	 = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>да</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (справочно; Freeman et al., 2011)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная ортостатическая проба</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показатель	Лёжа	Стоя	Изменение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Функциональный класс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выраженность (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean (мс)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN (мс)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ЧСС (уд/мин)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN фазы (мс)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RMSSD (мс)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лёжа (с)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стоя (с)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>норма</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пограничное значение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>снижено</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::OrthostaticWindow</name>
    <message>
        <source>Ортостатическая проба</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Лёжа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стоя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменение</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::RRChart</name>
    <message>
        <source>Длительность RR, msec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ось X: номера интервалов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ось X: время от начала записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ось X: время суток</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Шкала RR по всем значениям</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вся запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Страницы по %1 интервалов (0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Колесо — листать, Ctrl+колесо или +/− — масштаб, рамка мышью — приблизить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>◆ у края шкалы — значение за её пределами; ▼ — артефакт; пунктир — разрыв записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время суток, чч:мм:сс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время от начала записи, ч:мм:сс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>разрыв %1 с</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::ReadingNotes</name>
    <message>
        <source>… ещё значений вне диапазона: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::RecordFileReading</name>
    <message>
        <source> МБ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>именованный канал (FIFO)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>сокет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>устройство</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: это %2, а не файл; запись читается только из обычного файла. Сохраните данные в файл и откройте его.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чтение файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чтение файла «%1» (%2)… %3 с</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::RecordParts</name>
    <message>
        <source>: введите время.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>» — не время. Пишите секунды (300), мм:сс или ч:мм:сс от начала записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, или время суток чч:мм[:сс] (с «+» впереди — от начала записи)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: в сутках часы от 0 до 23.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конец</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конец фрагмента не позже его начала.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фрагмент начинается после конца записи (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Во фрагменте нет ни одного целого RR-интервала.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фрагмент: начало %1, конец %2, длительность %3, RR-интервалов: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализ не выполнен: во фрагменте %1 RR-интервалов, нужно не менее %2 (одна выборка). Выберите фрагмент длиннее.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дайте фрагменту имя.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фрагмент «%1» уже есть в списке.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::ReportDocument</name>
    <message>
        <source>Замечания при чтении файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запись: встроенная учебная запись (625 RR-интервалов)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл записи: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата отчёта: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Врач:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подпись:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Артефакты не найдены.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализ вариабельности сердечного ритма</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Программа:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запись:	встроенная учебная запись (625 RR-интервалов)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл записи:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл записан:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Длительность записи:	%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата отчёта:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общие результаты</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Среднее по стационарным выборкам</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Уровень по шкале 1–9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Три фактора и их уровни</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фактор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Основные индексы ВСР. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Заключение врача:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тренд функционального состояния</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Средние по часам записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показатель</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Значение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Приложение. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>встроенная запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>стр. %1 из %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализ вариабельности сердечного ритма — %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общие результаты
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Средние по часам записи
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::SegmentsWindow</name>
    <message>
        <source>Фрагменты записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выделите фрагмент на графике: Shift и мышь, или введите его время.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>например: покой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>300, 5:00, 0:05:00 или 23:30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пусто — до конца записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выделить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализ фрагмента</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить в список</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализ выбранного</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить из списка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вся запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начало:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Конец:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фрагменты:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::StoreSession</name>
    <message>
        <source>%1: не удалось создать базу обследований (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: не удалось открыть базу обследований (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: это не база данных SQLite; файл оставлен без изменений. Выберите другой файл в «База данных…».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: файл базы обрезан (короче, чем указано в его заголовке); он оставлен без изменений.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: база обследований повреждена; файл оставлен без изменений.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: это база данных другой программы; файл оставлен без изменений. Выберите другой файл в «База данных…».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: база создана более новой версией программы (версия схемы %2, известна до %3); файл оставлен без изменений.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: перед обновлением базы не удалось сохранить её копию (%2); база не изменена.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: база занята другой программой; повторите позже.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: нет обследуемого с номером %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: нет обследования с номером %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: такие данные уже есть в базе (номер %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: обследование %2 удалено, но его прежние страницы ещё не перезаписаны: другая программа держит базу открытой.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: база отказалась принять значение (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: ошибка базы обследований (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследуемый:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Возраст:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (род. %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>— (род. %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата и время обследования:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Условия:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Исследователь:	</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>лёжа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>сидя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>стоя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>активная ортостатическая проба</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::StringGridView</name>
    <message>
        <source>Копировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать всё</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить как CSV…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::SubjectCard</name>
    <message>
        <source>Обследуемый</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Известные обследуемые</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск по фамилии или имени</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Новый обследуемый</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>женский</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>мужской</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фамилия:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отчество:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата рождения:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пол:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Группа, команда:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Примечания:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследование</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата и время записи:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Условия:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Исследователь:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Готово</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Введите фамилию и имя обследуемого или выберите его из списка.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата рождения позже сегодняшней.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::TForm1</name>
    <message>
        <source>Открыть файл с данными RR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проанализировать данные RR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть файл…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть файл с записью RR-интервалов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить отчёт…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить отчёт в PDF, текст или CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Напечатать отчёт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тренд</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать изменение состояния по ходу записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Индексы ВСР</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать стандартные индексы ВСР записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общие результаты</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, фрагмент «%1»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правка ударов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбор (S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить удар (D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить удар (I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сдвинуть удар (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Непригодный участок (U)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отменить правку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повторить правку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проверка артефактов…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить правки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить ряд RR с правками…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить ряд RR с правками</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Записи RR-интервалов (*.txt *.rr);;Все файлы (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правка не сделана: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правки не сохранены.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: файл записи не прочитан, чтобы связать с ним правки.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правки сохранены: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ряд RR не сохранён.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл слишком велик для файла правок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2; ни одна правка не применена.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: правки относятся к другой записи: в них SHA-256 %2, а у файла %3 — %4 (запись изменена после сохранения правок); ни одна правка не применена.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Загружены правки: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: это файл, прочитанный программой (запись или другой открытый файл); запись в него уничтожила бы данные. Выберите другое имя файла.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отчёт не сохранён.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось сохранить отчёт.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>с таблицей выборок (приложение: строка на каждую выборку)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить отчёт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить таблицу как CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Печать отчёта</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отчёт не напечатан.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нечего печатать.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В отчёте %1 стр.; выбранных страниц в нём нет.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось напечатать отчёт.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл с данными RR прочитан, но в нём есть замечания.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найдены артефакты: %1 (%2 % интервалов; отмечены на графике):
%3

Исправить их перед анализом или оставить запись как есть?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Исправить артефакты</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оставить как есть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить изменения в отчёте?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отчёт изменён после последнего сохранения; без сохранения изменения будут потеряны.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Записи RR-интервалов (*.txt *.csv *.tsv *.dat *.rr *.hrm);;Текстовые файлы (*.txt);;CSV (*.csv *.tsv);;Все файлы (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализ фрагмента</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проанализировать фрагмент записи: выделите его на графике (Shift и мышь) или введите время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ортостатическая проба</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фазы лёжа и стоя и реакции на вставание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фрагмент не выбран.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выделите его на графике, держа Shift, или введите начало и конец.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время фрагмента не понято.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выделите фрагмент на графике: Shift и мышь, или введите его время.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2–%3, RR-интервалов: %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фрагмент слишком короткий.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>выделение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Момент вставания: секунды (300), мм:сс или ч:мм:сс от начала записи%1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, или время суток чч:мм[:сс]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время не понято.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1»: пишите секунды (300), мм:сс или ч:мм:сс от начала записи.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ортостатическая проба не оценена.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Указать время…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>лёжа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>переход</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>стоя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найден момент вставания: %1 от начала записи.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Фазы отмечены на графике. Принять этот момент или указать другой?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Принять</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследуемый…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Кто обследуется: выбрать из известных или ввести нового</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить обследование</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить запись и результаты анализа в базе обследований</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследуемые и их обследования: открыть, сравнить, история, удалить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>База данных…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбрать файл базы обследований</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследование не сохранено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследование сохранено (№ %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>База обследований</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>База обследований (*.sqlite);;Все файлы (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>База обследований: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследование не открыто.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследование %1 не найдено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правки записи не загружены.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текст (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Таблица результатов, CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>отчёт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось прочитать файл с данными RR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выбрать при импорте…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Столбец, единицы и что означают значения можно выбрать в окне импорта.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анализировать всё равно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запись можно проанализировать всё равно, вместе с этим значением; значения вне обычного диапазона будут перечислены в замечаниях.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Читать запятую как разделитель тысяч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запятую между цифрами можно читать как разделитель тысяч (1,012 = 1012 мс).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пропустить такие строки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>В строке нет значения RR. Такие строки можно пропустить; каждая будет указана в замечаниях.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обследования</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::TrendPlot</name>
    <message>
        <source>Класс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начало выборки от начала записи, ч:мм:сс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не учтена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Класс %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::TrendWindow</name>
    <message>
        <source>Тренд</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тренд — %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выраженность, %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Час записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выборок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Стационарных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SDNN, мс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Класс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Классы&lt;/b&gt;&lt;table cellspacing=&quot;2&quot;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td valign=&quot;top&quot;&gt;%1&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;не учтена: выборка нестационарна, без класса или с разрывом&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Отметки&lt;/b&gt;&lt;table cellspacing=&quot;2&quot;&gt;&lt;tr&gt;&lt;td&gt;%1&lt;/td&gt;&lt;td&gt;выборка не учтена в средних&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%2&lt;/td&gt;&lt;td&gt;разрыв записи&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;%3&lt;/td&gt;&lt;td&gt;выбранная выборка (щелчок по графику или по часу в таблице; она же выделена в таблице выборок)&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;Колесо мыши — масштаб по времени, перетаскивание — сдвиг.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>kest::app::WindowDialogs</name>
    <message>
        <source>Недостаточно памяти, чтобы открыть запись.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: запись слишком велика для доступной памяти; она не открыта.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>встроенная запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>простой текстовый документ</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
