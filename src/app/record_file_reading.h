#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "app/record_session.h"
#include "core/reading/rr_reader.h"

class QWidget;

namespace kest::app {

/// How a record file read off the window's thread came out: read, refused, or given up.
struct RecordFileRead {
    std::optional<RecordSession::FileRecord> record;  ///< the record, when it was read
    std::exception_ptr error;  ///< what RecordSession::ReadFile threw, when it was refused
    bool cancelled = false;    ///< the user gave up waiting, or the window closed meanwhile
};

/// What reads a record file: RecordSession::ReadFile, or a stand-in that tests can hold back.
using RecordFileReader = std::function<RecordSession::FileRecord(const QString& path, const kest::ReadOptions& options)>;

/// Reads `path` with `reader` (RecordSession::ReadFile) on another thread while the window's thread goes on
/// painting. A read that takes more than a moment shows a progress dialog over `parent` with the
/// file's name and size and a "Отмена" button; until then the window's keys and clicks wait, so
/// that nothing starts meanwhile. A cancelled read runs on to its end unseen, and its result is
/// dropped.
RecordFileRead ReadRecordFileAside(QWidget* parent, const QString& path, const kest::ReadOptions& options,
                                   const RecordFileReader& reader = &RecordSession::ReadFile);

/// Why `path` cannot be read as a record, in Russian, where it names something that is no file:
/// a FIFO, a socket or a device, which would wait for a writer or never end; empty otherwise
/// (the reader words every other refusal itself).
QString SpecialFileProblem(const QString& path);

}  // namespace kest::app
