#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kest {

/// Why the store could not do what was asked; the front ends word it.
enum class StoreProblem : std::uint8_t {
    CannotCreate,      ///< the folder or the file could not be made (detail: the system's reason)
    CannotOpen,        ///< the file exists but could not be opened (permissions, a folder)
    NotADatabase,      ///< the file is not an SQLite database
    Truncated,         ///< the file is shorter than its header says
    Damaged,           ///< SQLite found the database damaged
    OtherProgram,      ///< an SQLite database of another program
    NewerSchema,       ///< made by a newer version of this program (version, known)
    BackupFailed,      ///< the copy before a migration could not be written (detail)
    Busy,              ///< another program held the database too long
    UnknownSubject,    ///< no subject has the id (id)
    UnknownExamination,  ///< no examination has the id (id)
    DuplicateImport,   ///< a subject or examination imported is there already (id: the one there)
    ScrubPending,      ///< deleted (id), but another connection kept the old pages from being rewritten yet
    BadData,           ///< a value refused by the schema (detail)
    Failed,            ///< any other SQLite failure (detail)
};

/// A store failure: the problem, the database file, and what goes with the problem. Never holds
/// a subject's name.
class StoreError : public std::runtime_error {
public:
    StoreError(StoreProblem what, std::string file, std::string about = {}, std::int64_t which = 0,
               std::int64_t fileVersion = 0, std::int64_t knownVersion = 0)
        : std::runtime_error(about.empty() ? file : file + ": " + about),
          problem(what), path(std::move(file)), detail(std::move(about)), id(which), version(fileVersion),
          known(knownVersion) {}

    StoreProblem problem;
    std::string path;
    std::string detail;
    std::int64_t id;
    std::int64_t version;  ///< the file's schema version (NewerSchema)
    std::int64_t known;    ///< the newest version this program knows (NewerSchema)
};

}  // namespace kest
