#include "app/reading_notes.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "app/reading_messages_ru.h"

namespace kest::app {

namespace {

// Notes and warnings listed in the dialog; the rest are counted.
constexpr std::size_t kNotesShown = 10;

QString Where(const QString& file, std::size_t line) {
    return line == 0 ? file : QStringLiteral("%1:%2").arg(file).arg(line);
}

}  // namespace

QString ReadingNotes(const QString& file, const kest::RRSeries& series) {
    QStringList notes;
    for (const kest::ReadNote& note : series.notes) {
        notes << Where(file, note.line) + QStringLiteral(": ") +
                     QString::fromStdString(ReadNoteTextRu(note));
    }
    // The warnings are the values outside the usual range, each with its line.
    const std::size_t room = notes.size() >= static_cast<qsizetype>(kNotesShown)
                                 ? 0
                                 : kNotesShown - static_cast<std::size_t>(notes.size());
    const std::size_t shown = std::min(series.warnings.size(), room);
    for (std::size_t i = 0; i < shown; ++i) {
        const kest::ReadWarning& warning = series.warnings[i];
        notes << Where(file, warning.line) + QStringLiteral(": ") +
                     QString::fromStdString(ReadWarningTextRu(warning));
    }
    if (series.warningCount > shown) {
        notes << QCoreApplication::translate("kest::app::ReadingNotes", "… ещё значений вне диапазона: %1").arg(series.warningCount - shown);
    }
    return notes.join(QLatin1Char('\n'));
}

QString ReadFailure(const QString& file, const kest::RRReadError& error) {
    return Where(file, error.line()) + QStringLiteral(": ") +
           QString::fromStdString(ReadProblemTextRu(error.problem()));
}

}  // namespace kest::app
