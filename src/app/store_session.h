#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/store/examination.h"
#include "core/store/examination_store.h"
#include "core/store/store_error.h"

namespace kest::app {

class RecordSession;

/// The database the window uses: the file or the server URI (postgresql://…) chosen in
/// "База данных…" (remembered), else the store's default file.
QString StorePathSetting();
/// Remembers `path` (a file, or a server URI) as the database; empty goes back to the default.
void SetStorePathSetting(const QString& path);

/// A store failure in Russian: what went wrong and with which file; never a subject's name.
QString StoreErrorTextRu(const kest::StoreError& error);

/// The four known conditions, their stored words and their Russian names.
struct KnownConditions {
    const char* word;
    const char* russian;
};
inline constexpr KnownConditions kKnownConditions[] = {
    {"lying", QT_TRANSLATE_NOOP("kest::app::StoreSession", "лёжа")},
    {"sitting", QT_TRANSLATE_NOOP("kest::app::StoreSession", "сидя")},
    {"standing", QT_TRANSLATE_NOOP("kest::app::StoreSession", "стоя")},
    {"orthostatic", QT_TRANSLATE_NOOP("kest::app::StoreSession", "активная ортостатическая проба")}};
/// The window's language for stored conditions: the name of a known one, free text as it is.
QString ConditionsRu(const std::string& conditions);
/// The stored word for conditions typed or chosen in Russian, in the window's language or in the stored words.
std::string ConditionsWord(const QString& text);

/// What the subject card says of the examination beside the subject.
struct ExamDetails {
    QDateTime recordedAt;  ///< local time of the recording
    kest::TimeSource source = kest::TimeSource::Entered;
    QString conditions;    ///< stored word or free text
    QString examiner;
    QString notes;
};

/// When the loaded record was made: as its file states, else the file's time, else now (entered).
ExamDetails RecordedDetails(const RecordSession& session);

/// The subject's full name: surname, given name and patronymic.
QString FullName(const kest::Subject& subject);
/// Whole years from `birthDate` ("YYYY-MM-DD") to `on`; -1 when the date is not valid.
int AgeAt(const std::string& birthDate, const QDate& on);

/// The report header lines, "name:\tvalue": subject, age at the examination, date and time,
/// conditions, examiner (the last two when given).
QStringList ReportHeaderLines(const kest::Subject& subject, const ExamDetails& details);

/// The hand edits in force when an examination is saved: in order, who made them and when.
struct ExamEdits {
    std::span<const kest::BeatEdit> done;
    std::string by;
    std::string at;  ///< UTC, ISO 8601
};

/// The analysed session as an examination of subject `subjectId`: the series as analysed (with
/// hand edits, the edited one, beside the record as read and the edits), the artefact decisions,
/// the settings (`settingsJson`, the run's settings object), the results (with the standard
/// indices), the file's SHA-256.
kest::Examination ExaminationOf(const RecordSession& session, std::int64_t subjectId, const ExamDetails& details,
                                const ExamEdits& edits = {}, std::string settingsJson = {});

/// The details of a stored examination.
ExamDetails DetailsOf(const kest::Examination& exam);

/// Loads a stored examination's series into `session` as it was analysed, ready to be analysed
/// again.
void RestoreExamination(RecordSession& session, const kest::Examination& exam);

/// The window's link to the examination store: the database opened on first use, the subject
/// chosen for the record shown and the examination's details.
class StoreSession {
public:
    /// The store; opened at StorePathSetting() on first use. Throws kest::StoreError.
    kest::ExaminationStore& Store();
    /// Closes the store; the next Store() opens the file then set.
    void Close() { store_.reset(); }

    std::optional<kest::Subject> subject;  ///< id 0: new, added when the examination is saved
    ExamDetails details;
    bool detailsEntered = false;  ///< the date was set in the card, not taken from the record

private:
    std::unique_ptr<kest::ExaminationStore> store_;
};

}  // namespace kest::app
