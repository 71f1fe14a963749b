#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/examination.h"
#include "core/store/store_error.h"

namespace kest {

/// The subjects and their examinations, whatever engine holds them. Every call that writes is
/// one transaction: done whole, or not at all. Failures throw StoreError.
class ExaminationStore {
public:
    virtual ~ExaminationStore() = default;

    /// Adds a subject; returns it with its id, uid and times.
    virtual Subject AddSubject(Subject subject) = 0;
    /// Every subject, by id.
    virtual std::vector<Subject> Subjects() = 0;
    virtual std::optional<Subject> FindSubject(std::int64_t id) = 0;
    /// Changes a subject's fields (all but its id, uid and created time) to those given; the store
    /// sets its changed time. Returns it as stored. Throws UnknownSubject.
    virtual Subject UpdateSubject(const Subject& subject) = 0;
    /// Removes the subject and every examination of it, so that nothing of them is left in the
    /// store's files. Throws UnknownSubject.
    virtual void DeleteSubject(std::int64_t id) = 0;

    /// Saves the examinations in one transaction; returns their ids. Throws UnknownSubject.
    virtual std::vector<std::int64_t> SaveExaminations(std::span<const Examination> exams) = 0;
    /// The examinations (of one subject, or all), oldest recording first, then by id.
    virtual std::vector<ExamListing> ListExaminations(std::optional<std::int64_t> subject) = 0;
    /// One examination whole; nullopt when no examination has the id.
    virtual std::optional<Examination> LoadExamination(std::int64_t id) = 0;
    /// Removes one examination, so that nothing of it is left. Throws UnknownExamination.
    virtual void DeleteExamination(std::int64_t id) = 0;

    /// Adds subjects with their examinations, keeping their uids, in one transaction; returns the
    /// new subject ids. Throws DuplicateImport when a uid is there already.
    virtual std::vector<std::int64_t> ImportSubjects(std::span<const SubjectRecord> records) = 0;
};

/// One step of the schema: the SQL that takes a database from version - 1 to `version`.
struct SchemaMigration {
    int version;
    std::string_view sql;
};

/// True when `location` names a PostgreSQL server (postgresql:// or postgres://), not a file.
bool IsServerLocation(std::string_view location);

/// `location` as it may be shown: a server URI with its password (in the user part or as a
/// password= parameter) replaced by "***"; a file's path as it is.
std::string ShownLocation(std::string_view location);

/// Opens the store at `location`: a PostgreSQL server for a postgresql:// or postgres:// URI
/// (libpq's connection URI), else the SQLite file at that path. Throws StoreError, whose path is
/// ShownLocation(location).
std::unique_ptr<ExaminationStore> OpenStore(std::string_view location);

/// The database file used when none is named: $XDG_DATA_HOME/kest-hrv/examinations.sqlite, or
/// ~/.local/share/kest-hrv/examinations.sqlite when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path DefaultStorePath();

}  // namespace kest
