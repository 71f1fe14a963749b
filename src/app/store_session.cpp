/*
 * Links an analysed record in the window with the examination store. On saving, the session, the
 * card's details and any hand edits are packed into one Examination; on opening, the same fields
 * are turned back into details and a loaded session, so the two directions must agree on date
 * format, file-name encoding and the meaning of an empty corrected series. The remaining functions
 * keep the database location in the settings, open the store on demand and word errors, conditions
 * and report lines for the user.
 */
#include "app/store_session.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <span>
#include <string>
#include <utility>

#include "app/record_session.h"
#include "app/translations.h"
#include "core/base/sha256.h"
#include "core/store/analysis_results.h"
#include "core/store/sqlite_store.h"

#ifndef KEST_VERSION
// Stands in when the build defines no version; the value is saved with each examination as its
// program version.
#define KEST_VERSION "0.0.0"
#endif

namespace kest::app {

namespace {

const QString kPathKey = QStringLiteral("store/path");
// Local time to the second, with no zone. Saving and restoring both use this one format, so
// changing it would affect how dates already stored are read.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QSettings Settings() { return QSettings(QStringLiteral("kest-hrv"), QStringLiteral("kest-hrv")); }

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// A missing setting and an empty one both mean the store's default file, so callers get a location
// to open in either case.
QString StorePathSetting() {
    const QString chosen = Settings().value(kPathKey).toString();
    return chosen.isEmpty() ? QString::fromStdString(kest::DefaultStorePath().string()) : chosen;
}

void SetStorePathSetting(const QString& path) {
    QSettings settings = Settings();
    // The key is removed rather than filled with the default, so a later change of the default
    // path still takes effect.
    if (path.isEmpty()) {
        settings.remove(kPathKey);
    } else {
        settings.setValue(kPathKey, path);
    }
}

// Gives one sentence per kind of problem, beginning with the path. The Russian source strings go
// through translate(), so an installed translation can replace them.
QString StoreErrorTextRu(const kest::StoreError& e) {
    const QString file = FromUtf8(e.path);
    const QString detail = FromUtf8(e.detail);
    using P = kest::StoreProblem;
    switch (e.problem) {
    case P::CannotCreate:
        // The two-argument arg() fills both places in one pass, so a percent sequence inside the
        // path is not taken for the second place.
        return QCoreApplication::translate("kest::app::StoreSession", "%1: не удалось создать базу обследований (%2).").arg(file, detail);
    case P::CannotOpen:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: не удалось открыть базу обследований (%2).").arg(file, detail);
    case P::NotADatabase:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: это не база данных SQLite; файл оставлен без изменений. "
                              "Выберите другой файл в «База данных…».").arg(file);
    case P::Truncated:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: файл базы обрезан (короче, чем указано в его заголовке); "
                              "он оставлен без изменений.").arg(file);
    case P::Damaged:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: база обследований повреждена; файл оставлен без изменений.").arg(file);
    case P::OtherProgram:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: это база данных другой программы; файл оставлен без изменений. "
                              "Выберите другой файл в «База данных…».").arg(file);
    case P::NewerSchema:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: база создана более новой версией программы (версия схемы %2, "
                              "известна до %3); файл оставлен без изменений.")
            .arg(file).arg(e.version).arg(e.known);
    case P::BackupFailed:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: перед обновлением базы не удалось сохранить её копию (%2); "
                              "база не изменена.").arg(file, detail);
    case P::Busy:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: база занята другой программой; повторите позже.").arg(file);
    case P::UnknownSubject:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: нет обследуемого с номером %2.").arg(file).arg(e.id);
    case P::UnknownExamination:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: нет обследования с номером %2.").arg(file).arg(e.id);
    case P::DuplicateImport:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: такие данные уже есть в базе (номер %2).").arg(file).arg(e.id);
    // The deletion itself has succeeded here; only traces of the old data remain. A server and a
    // file need different advice, so the location decides the wording.
    case P::ScrubPending:
        if (kest::IsServerLocation(e.path)) {
            return QCoreApplication::translate("kest::app::StoreSession", "%1: удалено, но удалённое пока остаётся в страницах сервера (%2); "
                                  "владелец таблиц удаляет его командой VACUUM FULL subject, examination, examination_index.")
                .arg(file, detail);
        }
        return QCoreApplication::translate("kest::app::StoreSession", "%1: обследование %2 удалено, но его прежние страницы ещё не "
                              "перезаписаны: другая программа держит базу открытой.").arg(file).arg(e.id);
    case P::BadData:
        return QCoreApplication::translate("kest::app::StoreSession", "%1: база отказалась принять значение (%2).").arg(file, detail);
    // Leaves the switch for the general message below, which carries the store's own detail.
    case P::Failed:
        break;
    }
    return QCoreApplication::translate("kest::app::StoreSession", "%1: ошибка базы обследований (%2).").arg(file, detail);
}

// The stored word is compared exactly; anything outside the table is free text and comes back
// unchanged.
QString ConditionsRu(const std::string& conditions) {
    for (const KnownConditions& known : kKnownConditions) {
        if (conditions == known.word) {
            return QCoreApplication::translate("kest::app::StoreSession", known.russian);
        }
    }
    return FromUtf8(conditions);
}

// The reverse of ConditionsRu. Both the Russian name and its current translation are tried,
// ignoring case and outer blanks, so " Лёжа " gives "lying" whatever language the window shows.
// Other text is left to CanonicalConditions.
std::string ConditionsWord(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const KnownConditions& known : kKnownConditions) {
        if (trimmed.compare(QString::fromUtf8(known.russian), Qt::CaseInsensitive) == 0 ||
            trimmed.compare(QCoreApplication::translate("kest::app::StoreSession", known.russian), Qt::CaseInsensitive) == 0) {
            return known.word;
        }
    }
    return kest::CanonicalConditions(trimmed.toStdString());
}

// Tries the sources from the most to the least reliable and stores which one was used, so the card
// can tell a time stated by the record from a guessed one.
ExamDetails RecordedDetails(const RecordSession& session) {
    ExamDetails details;
    if (session.Reading()) {
        if (const std::optional<std::string> stated = kest::RecordedTimeInRecord(*session.Reading())) {
            QDateTime at = QDateTime::fromString(FromUtf8(*stated), kDateFormat);
            // A record may state only a day; the full format then fails, and the day is taken at
            // midnight.
            if (!at.isValid()) {
                at = QDateTime(QDate::fromString(FromUtf8(*stated), Qt::ISODate), QTime(0, 0));
            }
            details.recordedAt = at;
            details.source = kest::TimeSource::File;
            return details;
        }
    }
    if (session.RecordSource() == RecordSession::Source::File) {
        const QFileInfo file(session.FilePath());
        // The file may have been moved or deleted since it was loaded; the current time is used
        // then.
        if (file.exists()) {
            details.recordedAt = file.lastModified();
            details.source = kest::TimeSource::FileTime;
            return details;
        }
    }
    details.recordedAt = QDateTime::currentDateTime();
    details.source = kest::TimeSource::Entered;
    return details;
}

QString FullName(const kest::Subject& subject) {
    QString name = FromUtf8(subject.surname) + QLatin1Char(' ') + FromUtf8(subject.givenName);
    // The patronymic is optional, and an empty one must not leave a trailing blank.
    if (subject.patronymic && !subject.patronymic->empty()) {
        name += QLatin1Char(' ') + FromUtf8(*subject.patronymic);
    }
    return name;
}

// Returns -1 for an unreadable date and also for a day before the birth, so callers must test the
// sign before showing the age.
int AgeAt(const std::string& birthDate, const QDate& on) {
    const QDate born = QDate::fromString(FromUtf8(birthDate), Qt::ISODate);
    if (!born.isValid() || !on.isValid() || on < born) {
        return -1;
    }
    int years = on.year() - born.year();
    // The difference of years counts a birthday not yet reached. Someone born on 20 May has on 19
    // May, thirty calendar years later, 30 - 1 = 29 full years.
    if (on.month() < born.month() || (on.month() == born.month() && on.day() < born.day())) {
        --years;
    }
    return years;
}

namespace {

// Russian picks the word by the last digit, except that 11 to 14 take "лет": 21 год, 22 года, 25
// лет, but 12 and 112 лет. The last two digits are therefore tested first.
QString YearsRu(int n) {
    if (WindowLanguage() == kest::Language::English) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("year") : QStringLiteral("years"));
    }
    const int last = n % 10, lastTwo = n % 100;
    const char* word = (lastTwo >= 11 && lastTwo <= 14) ? "лет" : last == 1 ? "год" : (last >= 2 && last <= 4) ? "года" : "лет";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

}  // namespace

QStringList ReportHeaderLines(const kest::Subject& subject, const ExamDetails& details) {
    QStringList lines;
    lines << QCoreApplication::translate("kest::app::StoreSession", "Обследуемый:\t") + FullName(subject);
    // The age is counted on the day of the examination, not today, so a report printed years later
    // shows the same number. A negative age prints as a dash beside the birth date.
    const int age = AgeAt(subject.birthDate, details.recordedAt.date());
    const QString born = QDate::fromString(FromUtf8(subject.birthDate), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    lines << QCoreApplication::translate("kest::app::StoreSession", "Возраст:\t") + (age >= 0 ? YearsRu(age) + QCoreApplication::translate("kest::app::StoreSession", " (род. %1)").arg(born)
                                                      : QCoreApplication::translate("kest::app::StoreSession", "— (род. %1)").arg(born));
    lines << QCoreApplication::translate("kest::app::StoreSession", "Дата и время обследования:\t") +
                 details.recordedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    if (!details.conditions.isEmpty()) {
        lines << QCoreApplication::translate("kest::app::StoreSession", "Условия:\t") + ConditionsRu(details.conditions.toStdString());
    }
    if (!details.examiner.isEmpty()) {
        lines << QCoreApplication::translate("kest::app::StoreSession", "Исследователь:\t") + details.examiner;
    }
    return lines;
}

// The session must already be analysed: its result is dereferenced without a test. The series as
// read is stored in every case, and `corrected` is filled only when another series was analysed.
kest::Examination ExaminationOf(const RecordSession& session, std::int64_t subjectId, const ExamDetails& details,
                                const ExamEdits& edits, std::string settingsJson) {
    kest::Examination e;
    e.subjectId = subjectId;
    e.recordedAt = details.recordedAt.toString(kDateFormat).toStdString();
    e.timeSource = details.source;
    e.conditions = details.conditions.toStdString();
    e.examiner = details.examiner.toStdString();
    e.notes = details.notes.toStdString();
    const bool builtIn = session.RecordSource() == RecordSession::Source::BuiltIn;
    // The name is kept as the bytes the file system uses, which RestoreExamination decodes again.
    // The built-in record has no file and gets an empty name.
    e.sourceName = builtIn ? std::string() : QFile::encodeName(session.FilePath()).toStdString();
    e.rr = session.LoadedIntervals();
    // Hand edits are tested before the automatic correction, so when a session has both, the
    // edited series is the one stored as analysed.
    if (session.Edits()) {
        // The edited series is what was analysed; the edits beside it make it again from the record.
        e.corrected = session.Intervals();
        e.artefacts = session.Artefacts();
        e.edits.assign(edits.done.begin(), edits.done.end());
        e.editsBy = edits.by;
        e.editsAt = edits.at;
    } else if (session.Correction()) {
        e.corrected = session.Correction()->intervals;
        e.artefacts = session.Correction()->artefacts;
    } else {
        e.artefacts = session.Artefacts();
    }
    e.gaps = session.AnalysedGaps();
    // The window looks for artefacts with the default settings, except in the built-in record.
    e.settings.artefactMode = builtIn                                  ? kest::StoredArtefactMode::Off
                              : session.Correction() && !session.Edits() ? kest::StoredArtefactMode::Correct
                                                                         : kest::StoredArtefactMode::Detect;
    e.settingsJson = std::move(settingsJson);
    e.settings.indices = kest::IndexOptions{};
    e.programVersion = KEST_VERSION;
    e.results = kest::ResultsOfAnalysis(*session.Result(), session.Intervals(), session.Indices());
    // With no file to digest, the built-in record is identified by the raw bytes of its intervals
    // as doubles in memory.
    if (builtIn) {
        const std::span<const double> rr(e.rr);
        e.sourceSha256 = kest::Sha256Hex(std::string_view(reinterpret_cast<const char*>(rr.data()), rr.size_bytes()));
    } else {
        int error = 0;
        // The digest is taken from the file as it stands at the moment of saving.
        e.sourceSha256 = kest::Sha256HexOfFile(e.sourceName, error);
        if (error != 0) {
            // The file is gone or unreadable since it was read: its digest stays unknown.
            e.sourceSha256.clear();
        }
    }
    return e;
}

// Reads back what ExaminationOf wrote; a stored day without a time is accepted too and becomes
// midnight.
ExamDetails DetailsOf(const kest::Examination& exam) {
    ExamDetails details;
    details.recordedAt = QDateTime::fromString(FromUtf8(exam.recordedAt), kDateFormat);
    if (!details.recordedAt.isValid()) {
        details.recordedAt = QDateTime(QDate::fromString(FromUtf8(exam.recordedAt), Qt::ISODate), QTime(0, 0));
    }
    details.source = exam.timeSource;
    details.conditions = FromUtf8(exam.conditions);
    details.examiner = FromUtf8(exam.examiner);
    details.notes = FromUtf8(exam.notes);
    return details;
}

void RestoreExamination(RecordSession& session, const kest::Examination& exam) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(exam.sourceName));
    // An empty corrected series means the record was analysed as read, so nothing has to be
    // rebuilt.
    if (exam.corrected.empty()) {
        session.LoadStored(name, exam.rr, exam.gaps, exam.artefacts, std::nullopt);
        return;
    }
    // The correction is made again from the series as read; where it does not give the stored
    // series (the gaps were stored as they fell in the corrected series), the stored one is shown.
    kest::ArtefactCorrection correction = kest::CorrectArtefacts(exam.rr, exam.settings.artefacts, exam.gaps);
    // Intervals and gaps must both match exactly before the rebuilt correction is attached. Hand
    // edits are not replayed here, so a series they changed fails the comparison and is loaded as
    // stored, without artefact marks or a correction.
    if (correction.intervals == exam.corrected && kest::CorrectedGaps(correction, exam.gaps) == exam.gaps) {
        session.LoadStored(name, exam.rr, exam.gaps, exam.artefacts, std::move(correction));
    } else {
        session.LoadStored(name, exam.corrected, exam.gaps, {}, std::nullopt);
    }
}

// If opening throws, `store_` stays empty and the next call tries again. The returned reference is
// valid until Close(), so callers should not keep it across a change of database.
kest::ExaminationStore& StoreSession::Store() {
    if (!store_) {
        const QString where = StorePathSetting();
        // A server URI is passed as UTF-8 text, a file path in the encoding of the file system.
        store_ = kest::OpenStore(kest::IsServerLocation(where.toStdString()) ? where.toStdString()
                                                                            : QFile::encodeName(where).toStdString());
    }
    return *store_;
}

}  // namespace kest::app
