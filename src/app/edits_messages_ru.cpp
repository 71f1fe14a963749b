#include "app/edits_messages_ru.h"

namespace kest::app {

namespace {

QString Seconds(double s) { return QString::number(s, 'f', 3); }

QString Key(const std::string& key) { return QString::fromStdString(key); }

QString EditText(const kest::BeatEdit& e) {
    switch (e.op) {
        case kest::BeatEditOp::Delete:
            return QStringLiteral("удаление удара %1 с").arg(Seconds(e.time));
        case kest::BeatEditOp::Insert:
            return QStringLiteral("добавление удара %1 с").arg(Seconds(e.time));
        case kest::BeatEditOp::Move:
            return QStringLiteral("сдвиг удара %1 с на %2 с").arg(Seconds(e.time), Seconds(e.to));
        case kest::BeatEditOp::Unusable:
            return QStringLiteral("непригодный участок %1–%2 с").arg(Seconds(e.time), Seconds(e.to));
        case kest::BeatEditOp::Accept:
            return QStringLiteral("принятие исправления %1 с").arg(Seconds(e.time));
        case kest::BeatEditOp::Reject:
            return QStringLiteral("отклонение исправления %1 с").arg(Seconds(e.time));
    }
    return {};
}

}  // namespace

QString EditsFileProblemRu(const kest::EditsFileProblem& p) {
    using K = kest::EditsFileProblem::Kind;
    const QString where = p.edit ? QStringLiteral("правка %1: ").arg(*p.edit + 1) : QString();
    switch (p.kind) {
        case K::NotJson:
            return QStringLiteral("байт %1: это не JSON").arg(p.offset);
        case K::NotAnObject:
            return where + QStringLiteral("не объект JSON");
        case K::WrongFormat:
            return QStringLiteral("«format» равен «%1», а не «kest-edits»: это не файл правок")
                .arg(QString::fromStdString(p.text));
        case K::NewerVersion:
            return QStringLiteral("версия формата %1 неизвестна программе (она читает версию 1)").arg(p.count);
        case K::MissingKey:
            return where + QStringLiteral("нет ключа «%1»").arg(Key(p.key));
        case K::WrongType:
            return where + QStringLiteral("у «%1» неверный тип").arg(Key(p.key));
        case K::UnknownKey:
            return where + QStringLiteral("неизвестный ключ «%1»").arg(Key(p.key));
        case K::UnknownOp:
            return where + QStringLiteral("неизвестная правка «%1» (delete, insert, move, unusable, accept, reject)")
                               .arg(QString::fromStdString(p.text));
        case K::NotFinite:
            return where + QStringLiteral("«%1» — не конечное число").arg(Key(p.key));
        case K::BadSha256:
            return QStringLiteral("«record_sha256» — не 64 шестнадцатеричные цифры");
    }
    return QStringLiteral("файл не читается");
}

QString BeatEditProblemRu(const kest::BeatEditProblem& p, const kest::BeatEdit& e) {
    using K = kest::BeatEditProblem::Kind;
    const QString head = QStringLiteral("правка %1 (%2): ").arg(p.edit + 1).arg(EditText(e));
    switch (p.kind) {
        case K::NoSuchBeat:
            return head + QStringLiteral("ближе 0,5 мс к этому времени нет удара");
        case K::TwoBeatsNear:
            return head + QStringLiteral("ближе 0,5 мс к этому времени больше одного удара");
        case K::OutsideRecord:
            return head + QStringLiteral("время вне записи");
        case K::NotBetweenNeighbours:
            return head + QStringLiteral("удар прошёл бы соседний удар");
        case K::OnABeat:
            return head + QStringLiteral("здесь уже есть удар");
        case K::NoCorrection:
            return head + QStringLiteral("этот удар не называет ни одного автоматического исправления");
        case K::CorrectionEdited:
            return head + QStringLiteral("удары этого исправления с тех пор правлены вручную");
        case K::EmptyStretch:
            return head + QStringLiteral("участок не кончается после начала");
        case K::EdgeBeat:
            return head + QStringLiteral("невозможно на краю участка интервалов");
    }
    return head;
}

}  // namespace kest::app
