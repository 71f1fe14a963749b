/*
 * Turns the problems of reading an edits file and of doing an edit into Russian sentences for the
 * user, with one switch over the kinds for each. A sentence begins with the place where that is
 * known, such as the number of the edit, and then gives the reason. Edits are counted from 0 in
 * the problems and from 1 in the text. The free functions have no tr() of their own, so they share
 * one translation context given by name, which has to stay the same for translations to be found.
 */
#include "app/edits_messages_ru.h"

#include <QCoreApplication>

namespace kest::app {

namespace {

QString Seconds(double s) { return QString::number(s, 'f', 3); }

QString Key(const std::string& key) { return QString::fromStdString(key); }

// Only a move and an unusable stretch have a second time and read `to`; the others are named by
// `time` alone. Without a default case a compiler can warn when a new operation has no text; a
// value outside the enum gives an empty string.
QString EditText(const kest::BeatEdit& e) {
    switch (e.op) {
        case kest::BeatEditOp::Delete:
            return QCoreApplication::translate("kest::app::EditsMessages", "удаление удара %1 с").arg(Seconds(e.time));
        case kest::BeatEditOp::Insert:
            return QCoreApplication::translate("kest::app::EditsMessages", "добавление удара %1 с").arg(Seconds(e.time));
        case kest::BeatEditOp::Move:
            return QCoreApplication::translate("kest::app::EditsMessages", "сдвиг удара %1 с на %2 с").arg(Seconds(e.time), Seconds(e.to));
        case kest::BeatEditOp::Unusable:
            return QCoreApplication::translate("kest::app::EditsMessages", "непригодный участок %1–%2 с").arg(Seconds(e.time), Seconds(e.to));
        case kest::BeatEditOp::Accept:
            return QCoreApplication::translate("kest::app::EditsMessages", "принятие исправления %1 с").arg(Seconds(e.time));
        case kest::BeatEditOp::Reject:
            return QCoreApplication::translate("kest::app::EditsMessages", "отклонение исправления %1 с").arg(Seconds(e.time));
    }
    return {};
}

}  // namespace

QString EditsFileProblemRu(const kest::EditsFileProblem& p) {
    using K = kest::EditsFileProblem::Kind;
    // Empty when the problem is not tied to one edit; otherwise index 0 gives "правка 1: ". The
    // kinds that concern the file as a whole, such as its format or version, leave it out.
    const QString where = p.edit ? QCoreApplication::translate("kest::app::EditsMessages", "правка %1: ").arg(*p.edit + 1) : QString();
    switch (p.kind) {
        case K::NotJson:
            // The byte offset is the place here, as text that does not parse has no edits to
            // count.
            return QCoreApplication::translate("kest::app::EditsMessages", "байт %1: это не JSON").arg(p.offset);
        case K::NotAnObject:
            return where + QCoreApplication::translate("kest::app::EditsMessages", "не объект JSON");
        case K::WrongFormat:
            return QCoreApplication::translate("kest::app::EditsMessages", "«format» равен «%1», а не «kest-edits»: это не файл правок")
                .arg(QString::fromStdString(p.text));
        case K::NewerVersion:
            return QCoreApplication::translate("kest::app::EditsMessages", "версия формата %1 неизвестна программе (она читает версию 1)").arg(p.count);
        case K::MissingKey:
            // arg() binds tighter than +, so it fills in only the sentence and leaves `where`
            // untouched.
            return where + QCoreApplication::translate("kest::app::EditsMessages", "нет ключа «%1»").arg(Key(p.key));
        case K::WrongType:
            return where + QCoreApplication::translate("kest::app::EditsMessages", "у «%1» неверный тип").arg(Key(p.key));
        case K::UnknownKey:
            return where + QCoreApplication::translate("kest::app::EditsMessages", "неизвестный ключ «%1»").arg(Key(p.key));
        case K::UnknownOp:
            return where + QCoreApplication::translate("kest::app::EditsMessages", "неизвестная правка «%1» (delete, insert, move, unusable, accept, reject)")
                               .arg(QString::fromStdString(p.text));
        case K::NotFinite:
            return where + QCoreApplication::translate("kest::app::EditsMessages", "«%1» — не конечное число").arg(Key(p.key));
        case K::BadSha256:
            return QCoreApplication::translate("kest::app::EditsMessages", "«record_sha256» — не 64 шестнадцатеричные цифры");
    }
    // Reached only by a value that is none of the kinds above.
    return QCoreApplication::translate("kest::app::EditsMessages", "файл не читается");
}

// `e` must be the edit that p.edit counts to, because it is described here without being looked
// up: index 1 with a deletion at 3.25 s begins "правка 2 (удаление удара 3.250 с): ".
QString BeatEditProblemRu(const kest::BeatEditProblem& p, const kest::BeatEdit& e) {
    using K = kest::BeatEditProblem::Kind;
    const QString head = QCoreApplication::translate("kest::app::EditsMessages", "правка %1 (%2): ").arg(p.edit + 1).arg(EditText(e));
    switch (p.kind) {
        case K::NoSuchBeat:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "ближе 0,5 мс к этому времени нет удара");
        // The distance is written out in this text and the next, not taken from a constant, so a
        // change of the matching distance needs both texts changed.
        case K::TwoBeatsNear:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "ближе 0,5 мс к этому времени больше одного удара");
        case K::OutsideRecord:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "время вне записи");
        case K::NotBetweenNeighbours:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "удар прошёл бы соседний удар");
        case K::OnABeat:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "здесь уже есть удар");
        case K::NoCorrection:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "этот удар не называет ни одного автоматического исправления");
        case K::CorrectionEdited:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "удары этого исправления с тех пор правлены вручную");
        case K::EmptyStretch:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "участок не кончается после начала");
        case K::EdgeBeat:
            return head + QCoreApplication::translate("kest::app::EditsMessages", "невозможно на краю участка интервалов");
    }
    // A value that is none of the kinds still tells the user which edit failed.
    return head;
}

}  // namespace kest::app
