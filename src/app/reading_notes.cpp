#include "app/reading_notes.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "app/reading_messages_ru.h"
#include "app/translations.h"
#include "core/reading/reading_messages.h"

namespace kest::app {

namespace {

// Notes and warnings listed in the dialog; the rest are counted.
constexpr std::size_t kNotesShown = 10;

QString Where(const QString& file, std::size_t line) {
    return line == 0 ? file : QStringLiteral("%1:%2").arg(file).arg(line);
}

bool English() { return WindowLanguage() == kest::Language::English; }

}  // namespace

QString ReadProblemWords(const kest::ReadProblem& problem) {
    return QString::fromStdString(English() ? kest::ReadProblemText(problem) : ReadProblemTextRu(problem));
}

QString ReadNoteWords(const kest::ReadNote& note) {
    return QString::fromStdString(English() ? kest::ReadNoteText(note) : ReadNoteTextRu(note));
}

QString ReadWarningWords(const kest::ReadWarning& warning) {
    if (!English()) {
        return QString::fromStdString(ReadWarningTextRu(warning));
    }
    kest::ReadNote n;
    n.kind = kest::ReadNoteKind::OutsideUsualRange;
    n.line = warning.line;
    n.value = warning.value;
    return QString::fromStdString(kest::ReadNoteText(n));
}

QString ReadingNotes(const QString& file, const kest::RRSeries& series) {
    QStringList notes;
    for (const kest::ReadNote& note : series.notes) {
        notes << Where(file, note.line) + QStringLiteral(": ") +
                     ReadNoteWords(note);
    }
    // The warnings are the values outside the usual range, each with its line.
    const std::size_t room = notes.size() >= static_cast<qsizetype>(kNotesShown)
                                 ? 0
                                 : kNotesShown - static_cast<std::size_t>(notes.size());
    const std::size_t shown = std::min(series.warnings.size(), room);
    for (std::size_t i = 0; i < shown; ++i) {
        const kest::ReadWarning& warning = series.warnings[i];
        notes << Where(file, warning.line) + QStringLiteral(": ") +
                     ReadWarningWords(warning);
    }
    if (series.warningCount > shown) {
        notes << QCoreApplication::translate("kest::app::ReadingNotes", "… ещё значений вне диапазона: %1").arg(series.warningCount - shown);
    }
    return notes.join(QLatin1Char('\n'));
}

QString ReadFailure(const QString& file, const kest::RRReadError& error) {
    return Where(file, error.line()) + QStringLiteral(": ") +
           ReadProblemWords(error.problem());
}

}  // namespace kest::app
