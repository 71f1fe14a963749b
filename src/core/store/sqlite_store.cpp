/*
 * Keeps subjects and their examinations in one SQLite file. Opening inspects the file's header,
 * then looks at it through a read-only connection, copies an older schema aside, and migrates it
 * on the read-write connection that the store keeps. The store's public calls run inside Guard,
 * which turns SQLite's errors into StoreErrors naming the file, and those that write do so in one
 * transaction. Deletes are followed by a scrub that rewrites the file without the old pages.
 * Column lists and the numbers used to read and bind them have to change together.
 */
#include "core/store/sqlite_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>

#include "core/store/sqlite_handle.h"
#include "core/store/stored_values.h"

namespace kest {

namespace {

using sqlite::SqliteDatabase;
using sqlite::SqliteError;
using sqlite::SqliteStatement;
using sqlite::SqliteTransaction;

// Version 1. Small columns first and the series and outputs last, so that listing rows reads
// only the first page of each (the blobs sit on overflow pages).
constexpr std::string_view kSchemaV1 = R"sql(
CREATE TABLE subject (
    id          INTEGER PRIMARY KEY,
    uid         TEXT NOT NULL UNIQUE,
    surname     TEXT NOT NULL CHECK (surname <> ''),
    given_name  TEXT NOT NULL CHECK (given_name <> ''),
    patronymic  TEXT,
    birth_date  TEXT NOT NULL CHECK (birth_date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    sex         TEXT NOT NULL CHECK (sex IN ('f', 'm')),
    group_name  TEXT,
    notes       TEXT NOT NULL DEFAULT '',
    created_at  TEXT NOT NULL,
    changed_at  TEXT NOT NULL
);
CREATE TABLE examination (
    id                    INTEGER PRIMARY KEY,
    subject_id            INTEGER NOT NULL REFERENCES subject (id) ON DELETE CASCADE,
    uid                   TEXT NOT NULL UNIQUE,
    recorded_at           TEXT NOT NULL,
    time_source           TEXT NOT NULL CHECK (time_source IN ('file', 'entered', 'file_time')),
    conditions            TEXT NOT NULL DEFAULT '',
    examiner              TEXT NOT NULL DEFAULT '',
    notes                 TEXT NOT NULL DEFAULT '',
    source_name           TEXT NOT NULL,
    source_sha256         TEXT NOT NULL,
    program_version       TEXT NOT NULL,
    saved_at              TEXT NOT NULL,
    artefact_mode         TEXT NOT NULL CHECK (artefact_mode IN ('off', 'detect', 'correct')),
    artefacts_explicit    INTEGER NOT NULL,
    artefact_method       TEXT NOT NULL CHECK (artefact_method IN ('lipponen', 'threshold')),
    artefact_threshold_ms REAL NOT NULL,
    indices               INTEGER NOT NULL,
    welch_window_s        REAL,
    band_vlf_hz           REAL,
    band_lf_hz            REAL,
    band_hf_hz            REAL,
    band_end_hz           REAL,
    read_options          TEXT NOT NULL DEFAULT '',
    windows               INTEGER NOT NULL,
    gap_windows           INTEGER NOT NULL,
    stationary_windows    INTEGER,
    mean_ms               REAL,
    sdnn_ms               REAL,
    b1                    REAL,
    n_mean                INTEGER,
    n_sdnn                INTEGER,
    n_b1                  INTEGER,
    class                 INTEGER,
    score                 INTEGER,
    percent               INTEGER,
    rmssd_ms              REAL,
    rr                    BLOB NOT NULL,
    corrected             BLOB,
    gaps                  BLOB NOT NULL,
    artefacts             BLOB NOT NULL,
    output_text           TEXT NOT NULL,
    output_json           TEXT NOT NULL
);
CREATE INDEX examination_by_subject ON examination (subject_id, recorded_at, id);
CREATE TABLE examination_index (
    examination_id INTEGER NOT NULL REFERENCES examination (id) ON DELETE CASCADE,
    position       INTEGER NOT NULL,
    key            TEXT NOT NULL,
    value          REAL,
    undefined      TEXT,
    PRIMARY KEY (examination_id, position)
) WITHOUT ROWID;
)sql";

// Version 2: an examination's hand edits, who made them and when, and the run's settings as the
// JSON document gave them. Rows from before get none.
constexpr std::string_view kSchemaV2 = R"sql(
ALTER TABLE examination ADD COLUMN edits BLOB NOT NULL DEFAULT x'';
ALTER TABLE examination ADD COLUMN edits_by TEXT NOT NULL DEFAULT '';
ALTER TABLE examination ADD COLUMN edits_at TEXT NOT NULL DEFAULT '';
ALTER TABLE examination ADD COLUMN settings_json TEXT NOT NULL DEFAULT '';
ALTER TABLE examination ADD COLUMN artefact_codes BLOB NOT NULL DEFAULT x'';
)sql";

// The steps stand in ascending order: Connect takes the last one's version as the newest it knows
// and runs the steps in sequence. A file at version 1 gets the second step alone.
constexpr std::array<SchemaMigration, 2> kMigrations = {{{1, kSchemaV1}, {2, kSchemaV2}}};

// SQLite retries a locked file for up to 10 seconds before it reports SQLITE_BUSY, which Rethrow
// gives as StoreProblem::Busy.
constexpr int kBusyTimeoutMs = 10000;
/// The database file grows by this much at a time.
constexpr int kChunkBytes = 1 << 20;


std::string Errno(int e) { return std::generic_category().message(e); }

// --- the file before SQLite sees it ------------------------------------------------------

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
    // The first byte ends up highest: the bytes 0x10 0x00 give 0x1000, or 4096. Four bytes at most
    // fit the result.
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Makes the folders up to `dir` that are missing, each 0700.
void MakeFolders(const std::filesystem::path& dir, const std::string& db) {
    if (dir.empty()) return;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return;
    // mkdir makes one level, so the parents come first. The recursion ends at a folder that exists
    // or, for a relative path, at the empty parent.
    MakeFolders(dir.parent_path(), db);
    // EEXIST is accepted because another process may have made the folder since the check above.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        throw StoreError(StoreProblem::CannotCreate, db, dir.string() + ": " + Errno(errno));
    }
}

// What the file is before any SQLite connection touches it: nothing yet (made now, empty, 0600),
// empty, or an SQLite file whose header agrees with its size. Reads only.
void PrepareFile(const std::filesystem::path& path, std::int64_t known) {
    const std::string name = path.string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only a file that is not there may be created; a failure such as a folder without access
        // is reported as it is.
        if (errno != ENOENT) throw StoreError(StoreProblem::CannotOpen, name, Errno(errno));
        MakeFolders(path.parent_path(), name);
        // O_EXCL lets just one process make the file, so the mode set below is not applied to a
        // file that somebody else made.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) return;  // made by another process just now
            throw StoreError(StoreProblem::CannotCreate, name, Errno(errno));
        }
        const int rc = ::fchmod(fd, 0600);  // whatever the umask
        ::close(fd);
        if (rc != 0) throw StoreError(StoreProblem::CannotCreate, name, Errno(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) throw StoreError(StoreProblem::CannotOpen, name, "not a regular file");
    // An empty file is a valid empty database to SQLite, and Connect then makes the tables in it.
    if (st.st_size == 0) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StoreError(StoreProblem::CannotOpen, name, Errno(errno));
    std::array<unsigned char, 100> h{};
    in.read(reinterpret_cast<char*>(h.data()), h.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    // The magic is tested before the length, so a short text file is reported as no database, and
    // a file that starts like SQLite's but ends inside the 100-byte header as truncated.
    if (got < 16 || std::memcmp(h.data(), kMagic, 16) != 0) {
        throw StoreError(StoreProblem::NotADatabase, name);
    }
    if (got < h.size()) throw StoreError(StoreProblem::Truncated, name);
    std::uint32_t pageSize = BigEndian(&h[16], 2);
    // 65536 does not fit into the header's two-byte field, so the format stores it as 1.
    if (pageSize == 1) pageSize = 65536;
    const std::uint32_t pages = BigEndian(&h[28], 4);
    // The page count is valid when the header's "valid for" number matches its change counter.
    if (pageSize >= 512 && pages != 0 && BigEndian(&h[92], 4) == BigEndian(&h[24], 4) &&
        static_cast<std::uint64_t>(st.st_size) < std::uint64_t{pageSize} * pages) {
        throw StoreError(StoreProblem::Truncated, name);
    }
    // The header's application id and schema version: a file plainly not ours, or newer, is
    // refused before SQLite opens it (which would leave its -wal and -shm files beside it). The
    // read-only look below checks again, with what the log may hold.
    const std::uint32_t app = BigEndian(&h[68], 4);
    // An id of 0 passes here, since a new database has none yet; the read-only look decides
    // whether that file is really empty.
    if (app != 0 && app != static_cast<std::uint32_t>(kStoreApplicationId)) throw StoreError(StoreProblem::OtherProgram, name);
    const std::uint32_t version = BigEndian(&h[60], 4);
    if (app != 0 && version > known) throw StoreError(StoreProblem::NewerSchema, name, {}, 0, version, known);
}

// The cases are primary result codes, which is what SqliteDatabase reports because it turns the
// extended ones off. No path returns, so Guard and Connect need no return after calling it.
[[noreturn]] void Rethrow(const SqliteError& e, const std::string& path) {
    switch (e.code()) {
        case SQLITE_NOTADB:
            throw StoreError(StoreProblem::NotADatabase, path);
        case SQLITE_CORRUPT:
            throw StoreError(StoreProblem::Damaged, path, e.what());
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw StoreError(StoreProblem::Busy, path);
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            throw StoreError(StoreProblem::CannotOpen, path, e.what());
        case SQLITE_CONSTRAINT:
            throw StoreError(StoreProblem::BadData, path, e.what());
        default:
            throw StoreError(StoreProblem::Failed, path, e.what());
    }
}

using namespace stored;

// The order is fixed by the column numbers in SubjectFrom; a new column goes at the end, with a
// line there to read it.
constexpr const char* kSubjectColumns =
    "id, uid, surname, given_name, patronymic, birth_date, sex, group_name, notes, created_at, changed_at";

Subject SubjectFrom(const SqliteStatement& s) {
    Subject r;
    r.id = s.Int(0);
    r.uid = s.Text(1);
    r.surname = s.Text(2);
    r.givenName = s.Text(3);
    r.patronymic = s.OptText(4);
    r.birthDate = s.Text(5);
    // Whatever is not "m" reads as female. The table's CHECK admits just "f" and "m", so no third
    // value arrives here.
    r.sex = s.Text(6) == "m" ? Sex::Male : Sex::Female;
    r.group = s.OptText(7);
    r.notes = s.Text(8);
    r.createdAt = s.Text(9);
    r.changedAt = s.Text(10);
    return r;
}

// The summary columns from `first` on: stationary_windows, mean_ms, sdnn_ms, b1, n_mean,
// n_sdnn, n_b1, class, score, percent.
std::optional<StoredSummary> SummaryFrom(const SqliteStatement& s, int first) {
    // The class column stands for the whole group: InsertExamination writes the ten summary
    // columns together or leaves them all NULL.
    if (s.IsNull(first + 7)) return std::nullopt;
    StoredSummary r;
    r.stationaryWindows = static_cast<std::int32_t>(s.Int(first));
    r.meanMs = s.Real(first + 1);
    r.sdnnMs = s.Real(first + 2);
    r.b1 = s.Real(first + 3);
    r.levels = {static_cast<std::uint8_t>(s.Int(first + 4)), static_cast<std::uint8_t>(s.Int(first + 5)),
                static_cast<std::uint8_t>(s.Int(first + 6))};
    r.functionalClass = static_cast<std::uint8_t>(s.Int(first + 7));
    r.score = static_cast<std::uint8_t>(s.Int(first + 8));
    r.percent = s.Int(first + 9);
    return r;
}

// SummaryFrom reads these ten by their distance from the first, so they have to stay together and
// in this order in each SELECT. InsertExamination binds them in the same order.
constexpr const char* kSummaryColumns =
    "stationary_windows, mean_ms, sdnn_ms, b1, n_mean, n_sdnn, n_b1, class, score, percent";

// The store on one open connection. That connection is opened with SQLITE_OPEN_NOMUTEX, so two
// threads must not use the store at the same time; other processes are held off by SQLite's file
// locks and the busy timeout.
class SqliteStore final : public ExaminationStore {
public:
    // Connect does the checks and the migration, so a file that is refused makes the constructor
    // throw and no store comes to exist.
    SqliteStore(std::filesystem::path path, std::span<const SchemaMigration> migrations)
        : path_(path.string()), db_(Connect(path, migrations)) {}

    // The subject is taken by value: InsertSubject fills in the new id, uid and times on this
    // copy, which is returned once the commit has succeeded. What the caller had in those fields
    // is replaced.
    Subject AddSubject(Subject subject) override {
        return Guard([&] {
            SqliteTransaction t(*db_);
            InsertSubject(subject, true);
            t.Commit();
            return subject;
        });
    }

    std::vector<Subject> Subjects() override {
        return Guard([&] {
            SqliteStatement s(*db_, std::string("SELECT ") + kSubjectColumns + " FROM subject ORDER BY id");
            std::vector<Subject> out;
            while (s.Step()) out.push_back(SubjectFrom(s));
            return out;
        });
    }

    std::optional<Subject> FindSubject(std::int64_t id) override {
        // The return type is spelled out because the two returns, nullopt and a Subject, would not
        // deduce to one type.
        return Guard([&]() -> std::optional<Subject> {
            SqliteStatement s(*db_, std::string("SELECT ") + kSubjectColumns + " FROM subject WHERE id = ?");
            s.Bind(1, id);
            if (!s.Step()) return std::nullopt;
            return SubjectFrom(s);
        });
    }

    Subject UpdateSubject(const Subject& subject) override {
        return Guard([&] {
            SqliteTransaction t(*db_);
            // The uid and created_at are not among the columns set, so values for them in the
            // argument are ignored and the stored ones stay.
            SqliteStatement s(*db_,
                              "UPDATE subject SET surname = ?, given_name = ?, patronymic = ?, birth_date = ?, sex = ?, "
                              "group_name = ?, notes = ?, changed_at = ? WHERE id = ?");
            s.Bind(1, subject.surname).Bind(2, subject.givenName).Bind(3, subject.patronymic).Bind(4, subject.birthDate);
            s.Bind(5, std::string_view(subject.sex == Sex::Male ? "m" : "f")).Bind(6, subject.group).Bind(7, subject.notes);
            s.Bind(8, UtcNow()).Bind(9, subject.id).Run();
            // A matched row counts as changed even when its values are the same, so zero means
            // that no subject has this id. The throw leaves the transaction uncommitted, and it is
            // rolled back.
            if (sqlite3_changes(db_->get()) == 0) throw StoreError(StoreProblem::UnknownSubject, path_, {}, subject.id);
            // The row is read back before the commit, while the write lock keeps others out, so
            // the result is what this call stored, with the new changed_at and the kept uid and
            // created_at.
            SqliteStatement back(*db_, std::string("SELECT ") + kSubjectColumns + " FROM subject WHERE id = ?");
            back.Bind(1, subject.id);
            back.Step();
            Subject out = SubjectFrom(back);
            t.Commit();
            return out;
        });
    }

    void DeleteSubject(std::int64_t id) override {
        Guard([&] {
            {
                // The block ends the statement and the transaction before Scrub runs, because
                // VACUUM fails inside an open transaction. The subject's examinations and their
                // index rows go with it by ON DELETE CASCADE, which works because Configure turns
                // foreign_keys on.
                SqliteTransaction t(*db_);
                SqliteStatement s(*db_, "DELETE FROM subject WHERE id = ?");
                s.Bind(1, id).Run();
                // Rows removed by the cascade are not counted, so this is 1 for a known id and 0
                // for an unknown one.
                if (sqlite3_changes(db_->get()) == 0) throw StoreError(StoreProblem::UnknownSubject, path_, {}, id);
                t.Commit();
            }
            // The delete is committed by now. A ScrubPending thrown from here means that old pages
            // may remain in the files, not that the subject is still stored.
            Scrub(id);
            return 0;
        });
    }

    // Saves all the examinations or none: one that fails rolls back those before it. The ids come
    // back in the order of the input. Passing false gives each a new uid and the present time as
    // its time of saving, whatever it carried.
    std::vector<std::int64_t> SaveExaminations(std::span<const Examination> exams) override {
        return Guard([&] {
            SqliteTransaction t(*db_);
            std::vector<std::int64_t> ids;
            for (const Examination& e : exams) ids.push_back(InsertExamination(e, false));
            t.Commit();
            return ids;
        });
    }

    std::vector<ExamListing> ListExaminations(std::optional<std::int64_t> subject) override {
        return Guard([&] {
            // The seven columns named here are 0 to 6, the ten of the summary 7 to 16, and
            // rmssd_ms is 17. A column added in front moves the numbers below.
            std::string sql = std::string("SELECT id, subject_id, recorded_at, time_source, conditions, examiner, source_name, ") +
                              kSummaryColumns + ", rmssd_ms FROM examination";
            // The id settles the order of examinations with the same time. For one subject this is
            // the order of the index examination_by_subject, so SQLite can read the rows from it
            // without sorting.
            sql += subject ? " WHERE subject_id = ? ORDER BY recorded_at, id" : " ORDER BY recorded_at, id";
            SqliteStatement s(*db_, sql);
            if (subject) s.Bind(1, *subject);
            std::vector<ExamListing> out;
            while (s.Step()) {
                ExamListing l;
                l.id = s.Int(0);
                l.subjectId = s.Int(1);
                l.recordedAt = s.Text(2);
                l.timeSource = TimeSourceFrom(s.Text(3));
                l.conditions = s.Text(4);
                l.examiner = s.Text(5);
                l.sourceName = s.Text(6);
                l.summary = SummaryFrom(s, 7);
                l.rmssdMs = s.OptReal(17);
                out.push_back(std::move(l));
            }
            return out;
        });
    }

    std::optional<Examination> LoadExamination(std::int64_t id) override {
        return Guard([&]() -> std::optional<Examination> {
            // The id is column 0 and the rest follow in the order of InsertExamination's column
            // list, so a column's number here equals its parameter number there: rr is 26 in both,
            // the summary starts at 32 and the edits stand at 42.
            SqliteStatement s(*db_, std::string(
                "SELECT id, subject_id, uid, recorded_at, time_source, conditions, examiner, notes, source_name, "
                "source_sha256, program_version, saved_at, artefact_mode, artefacts_explicit, artefact_method, "
                "artefact_threshold_ms, indices, welch_window_s, band_vlf_hz, band_lf_hz, band_hf_hz, band_end_hz, "
                "read_options, windows, gap_windows, rmssd_ms, rr, corrected, gaps, artefacts, output_text, "
                "output_json, ") + kSummaryColumns + ", edits, edits_by, edits_at, settings_json, artefact_codes FROM examination WHERE id = ?");
            s.Bind(1, id);
            if (!s.Step()) return std::nullopt;
            Examination e;
            e.id = s.Int(0);
            e.subjectId = s.Int(1);
            e.uid = s.Text(2);
            e.recordedAt = s.Text(3);
            e.timeSource = TimeSourceFrom(s.Text(4));
            e.conditions = s.Text(5);
            e.examiner = s.Text(6);
            e.notes = s.Text(7);
            e.sourceName = s.Text(8);
            e.sourceSha256 = s.Text(9);
            e.programVersion = s.Text(10);
            e.savedAt = s.Text(11);
            e.settings.artefactMode = ModeFrom(s.Text(12));
            e.settings.artefactsExplicit = s.Int(13) != 0;
            e.settings.artefacts.method = s.Text(14) == "threshold" ? ArtefactMethod::Threshold : ArtefactMethod::Lipponen;
            e.settings.artefacts.thresholdMs = s.Real(15);
            // Column 16 tells whether index options were set. When it is 0 the five columns after
            // it are NULL, and reading them would give zeros that look like settings.
            if (s.Int(16) != 0) {
                IndexOptions o;
                o.spectrum.welchWindowSeconds = s.Real(17);
                o.spectrum.bands = {s.Real(18), s.Real(19), s.Real(20), s.Real(21)};
                e.settings.indices = o;
            }
            e.settings.readOptions = s.Text(22);
            e.results.windows = s.Int(23);
            e.results.gapWindows = s.Int(24);
            e.results.rmssdMs = s.OptReal(25);
            // The blobs are views into the current row, so they are used before the statement is
            // stepped again or destroyed.
            e.rr = FromBytes<double>(s.Blob(26), path_, "the series");
            // NULL stands for no corrected series, which leaves the vector empty, as
            // InsertExamination found it.
            if (!s.IsNull(27)) e.corrected = FromBytes<double>(s.Blob(27), path_, "the corrected series");
            for (const std::uint64_t g : FromBytes<std::uint64_t>(s.Blob(28), path_, "the gaps")) {
                e.gaps.push_back(static_cast<std::size_t>(g));
            }
            e.artefacts = ArtefactsFrom(s.Blob(29), path_);
            e.outputText = s.Text(30);
            e.outputJson = s.Text(31);
            e.results.summary = SummaryFrom(s, 32);
            e.edits = EditsFrom(s.Blob(42), path_);
            e.editsBy = s.Text(43);
            e.editsAt = s.Text(44);
            e.settingsJson = s.Text(45);
            // This works on the list filled from column 29, so it has to come after it. Rows that
            // were migrated from version 1 bring an empty blob here.
            SetArtefactCodes(e.artefacts, s.Blob(46), path_);
            // The settings decide whether the values are looked up, not the presence of rows in
            // examination_index.
            if (e.settings.indices) e.results.indices = LoadIndices(e.id);
            return e;
        });
    }

    void DeleteExamination(std::int64_t id) override {
        Guard([&] {
            {
                // The same two phases as in DeleteSubject: the delete is committed and its
                // statement finished inside the block, and only then is the file rewritten.
                SqliteTransaction t(*db_);
                SqliteStatement s(*db_, "DELETE FROM examination WHERE id = ?");
                s.Bind(1, id).Run();
                if (sqlite3_changes(db_->get()) == 0) throw StoreError(StoreProblem::UnknownExamination, path_, {}, id);
                t.Commit();
            }
            Scrub(id);
            return 0;
        });
    }

    // Imports all records in one transaction, so a single duplicate leaves nothing of the batch
    // behind. Unlike AddSubject and SaveExaminations it keeps the uids and times that the records
    // bring.
    std::vector<std::int64_t> ImportSubjects(std::span<const SubjectRecord> records) override {
        return Guard([&] {
            SqliteTransaction t(*db_);
            std::vector<std::int64_t> ids;
            for (const SubjectRecord& r : records) {
                Subject s = r.subject;
                // The lookup runs inside the transaction and so sees the subjects inserted by
                // earlier turns of the loop: a uid that occurs twice in the batch is refused too.
                // The error carries the id of the subject already there.
                if (const auto there = IdOfUid("subject", s.uid)) {
                    throw StoreError(StoreProblem::DuplicateImport, path_, {}, *there);
                }
                InsertSubject(s, false);
                for (Examination e : r.examinations) {
                    if (IdOfUid("examination", e.uid)) {
                        throw StoreError(StoreProblem::DuplicateImport, path_, {}, s.id);
                    }
                    // The id in the record need not be the one given here, so the copy is pointed
                    // at the row just inserted.
                    e.subjectId = s.id;
                    InsertExamination(e, true);
                }
                ids.push_back(s.id);
            }
            t.Commit();
            return ids;
        });
    }

private:
    // Runs a call, giving SQLite's failures as StoreErrors that name the file.
    template <class F>
    auto Guard(F&& f) -> decltype(f()) {
        // By the time the catch runs, the objects inside the call are gone, so an open transaction
        // has been rolled back. StoreErrors thrown by the call itself pass through unchanged.
        try {
            return f();
        } catch (const SqliteError& e) {
            Rethrow(e, path_);
        }
    }

    std::optional<std::int64_t> IdOfUid(const char* table, const std::string& uid) {
        // A table name cannot be a bound parameter, so it is pasted into the text; the callers
        // pass fixed names. The uid is data and is bound.
        SqliteStatement s(*db_, std::string("SELECT id FROM ") + table + " WHERE uid = ?");
        s.Bind(1, uid);
        if (!s.Step()) return std::nullopt;
        return s.Int(0);
    }

    void InsertSubject(Subject& subject, bool fresh) {
        // With fresh set, uid and times are replaced; without it only empty ones are filled, so an
        // imported subject keeps its own. The argument is changed in place for the caller to use.
        if (fresh || subject.uid.empty()) subject.uid = NewUid();
        const std::string now = UtcNow();
        if (fresh || subject.createdAt.empty()) subject.createdAt = now;
        if (fresh || subject.changedAt.empty()) subject.changedAt = now;
        SqliteStatement s(*db_,
                          "INSERT INTO subject (uid, surname, given_name, patronymic, birth_date, sex, group_name, "
                          "notes, created_at, changed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, subject.uid).Bind(2, subject.surname).Bind(3, subject.givenName).Bind(4, subject.patronymic);
        s.Bind(5, subject.birthDate).Bind(6, std::string_view(subject.sex == Sex::Male ? "m" : "f"));
        s.Bind(7, subject.group).Bind(8, subject.notes).Bind(9, subject.createdAt).Bind(10, subject.changedAt);
        s.Run();
        // The id column is an INTEGER PRIMARY KEY and thus the rowid itself. It is read before
        // another insert on this connection can replace it.
        subject.id = sqlite3_last_insert_rowid(db_->get());
    }

    std::int64_t InsertExamination(const Examination& e, bool keepUid) {
        {
            // The foreign key would refuse an unknown subject too, but as a constraint error that
            // Rethrow gives as BadData; this check names the subject. Callers hold the write
            // transaction, so the subject cannot vanish before the insert.
            SqliteStatement s(*db_, "SELECT 1 FROM subject WHERE id = ?");
            s.Bind(1, e.subjectId);
            if (!s.Step()) throw StoreError(StoreProblem::UnknownSubject, path_, {}, e.subjectId);
        }
        SqliteStatement s(*db_, std::string(
            "INSERT INTO examination (subject_id, uid, recorded_at, time_source, conditions, examiner, notes, "
            "source_name, source_sha256, program_version, saved_at, artefact_mode, artefacts_explicit, "
            "artefact_method, artefact_threshold_ms, indices, welch_window_s, band_vlf_hz, band_lf_hz, band_hf_hz, "
            "band_end_hz, read_options, windows, gap_windows, rmssd_ms, rr, corrected, gaps, artefacts, "
            "output_text, output_json, ") + kSummaryColumns +
            ", edits, edits_by, edits_at, settings_json, artefact_codes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const ResultSettings& st = e.settings;
        // keepUid governs both the uid and the time of saving: an import keeps them where they are
        // not empty, a plain save gets new ones.
        s.Bind(1, e.subjectId).Bind(2, keepUid && !e.uid.empty() ? e.uid : NewUid()).Bind(3, e.recordedAt);
        s.Bind(4, std::string_view(TimeSourceText(e.timeSource))).Bind(5, e.conditions).Bind(6, e.examiner);
        s.Bind(7, e.notes).Bind(8, e.sourceName).Bind(9, e.sourceSha256).Bind(10, e.programVersion);
        s.Bind(11, keepUid && !e.savedAt.empty() ? e.savedAt : UtcNow());
        s.Bind(12, std::string_view(ModeText(st.artefactMode))).Bind(13, std::int64_t{st.artefactsExplicit});
        s.Bind(14, std::string_view(st.artefacts.method == ArtefactMethod::Threshold ? "threshold" : "lipponen"));
        s.Bind(15, st.artefacts.thresholdMs).Bind(16, std::int64_t{st.indices.has_value()});
        if (st.indices) {
            const SpectrumOptions& sp = st.indices->spectrum;
            s.Bind(17, sp.welchWindowSeconds).Bind(18, sp.bands.vlfLow).Bind(19, sp.bands.lfLow);
            s.Bind(20, sp.bands.hfLow).Bind(21, sp.bands.hfHigh);
        } else {
            for (int i = 17; i <= 21; ++i) s.BindNull(i);
        }
        s.Bind(22, st.readOptions).Bind(23, e.results.windows).Bind(24, e.results.gapWindows);
        s.Bind(25, e.results.rmssdMs).Bind(26, Bytes(e.rr));
        // An empty series is stored as NULL and not as a zero-length blob, since LoadExamination
        // tests this column for NULL.
        if (e.corrected.empty()) {
            s.BindNull(27);
        } else {
            s.Bind(27, Bytes(e.corrected));
        }
        // Positions are widened to 64 bits, so the stored form does not depend on the size of
        // size_t.
        std::vector<std::uint64_t> gaps(e.gaps.begin(), e.gaps.end());
        s.Bind(28, Bytes(gaps));
        const std::vector<unsigned char> artefacts = ArtefactBytes(e.artefacts);
        s.Bind(29, std::span<const unsigned char>(artefacts)).Bind(30, e.outputText).Bind(31, e.outputJson);
        // The ten columns are bound together or set to NULL together; SummaryFrom relies on that
        // when it tests the class alone.
        if (const auto& m = e.results.summary) {
            s.Bind(32, std::int64_t{m->stationaryWindows}).Bind(33, m->meanMs).Bind(34, m->sdnnMs).Bind(35, m->b1);
            s.Bind(36, std::int64_t{m->levels.nMean}).Bind(37, std::int64_t{m->levels.nSDNN});
            s.Bind(38, std::int64_t{m->levels.nb1}).Bind(39, std::int64_t{m->functionalClass});
            s.Bind(40, std::int64_t{m->score}).Bind(41, m->percent);
        } else {
            for (int i = 32; i <= 41; ++i) s.BindNull(i);
        }
        const std::vector<unsigned char> edits = EditBytes(e.edits);
        s.Bind(42, std::span<const unsigned char>(edits)).Bind(43, e.editsBy).Bind(44, e.editsAt).Bind(45, e.settingsJson);
        const std::vector<unsigned char> codes = ArtefactCodeBytes(e.artefacts);
        s.Bind(46, std::span<const unsigned char>(codes));
        s.Run();
        const std::int64_t id = sqlite3_last_insert_rowid(db_->get());
        if (e.results.indices) {
            // One prepared statement serves all the index rows. The position makes up the primary
            // key together with the examination's id, so a position occurs once per examination.
            SqliteStatement ix(*db_, "INSERT INTO examination_index (examination_id, position, key, value, undefined) "
                                     "VALUES (?, ?, ?, ?, ?)");
            for (std::size_t i = 0; i < kIndexCount; ++i) {
                const IndexValue& v = e.results.indices->values[i];
                ix.Bind(1, id).Bind(2, static_cast<std::int64_t>(i)).Bind(3, IndexInfos[i].key).Bind(4, v.value);
                // An index holds either a number or the reason why it has none; LoadIndices reads
                // the reason when the value is NULL.
                if (v.defined()) {
                    ix.BindNull(5);
                } else {
                    ix.Bind(5, UndefinedKey(v.reason));
                }
                ix.Run();
                // SQLite refuses new bindings on a statement that was stepped and not reset, so
                // the next turn of the loop would fail without this.
                ix.Reset();
            }
        }
        return id;
    }

    // Matches rows to indices by key and not by position, so a changed order of IndexInfos does
    // not mix up stored values. A key that is not in IndexInfos is skipped, and an index without a
    // row keeps the TooShort set at the start.
    HrvIndices LoadIndices(std::int64_t id) {
        HrvIndices out;
        for (IndexValue& v : out.values) v = IndexValue::None(Undefined::TooShort);
        SqliteStatement s(*db_, "SELECT key, value, undefined FROM examination_index WHERE examination_id = ?");
        s.Bind(1, id);
        while (s.Step()) {
            const std::string key = s.Text(0);
            for (std::size_t i = 0; i < kIndexCount; ++i) {
                if (IndexInfos[i].key != key) continue;
                if (const auto v = s.OptReal(1)) {
                    out.values[i] = IndexValue::Of(*v);
                } else {
                    const std::string why = s.Text(2);
                    // The stored text is compared with the key of each reason up to
                    // ZeroFluctuation. A reason added after that one in the enum would not be
                    // found and would read back as TooShort, as would an unknown text.
                    for (int r = 0; r <= static_cast<int>(Undefined::ZeroFluctuation); ++r) {
                        if (UndefinedKey(static_cast<Undefined>(r)) == why) out.values[i] = IndexValue::None(static_cast<Undefined>(r));
                    }
                }
            }
        }
        return out;
    }

    // What was deleted, overwritten already (secure_delete), goes into the file first; then every
    // page is rewritten without it (VACUUM) and the file cut to the pages it holds, not to a whole
    // megabyte (a tail of pages from before would still hold it), and the log cut to nothing.
    // Throws ScrubPending (the delete itself is done) when another connection kept it from
    // finishing: the old pages then leave the files when that connection closes.
    void Scrub(std::int64_t id) {
        // Stays false when a step throws, since the catch below swallows the error: the rows are
        // already deleted, and the caller is told ScrubPending in place of SQLite's error.
        bool done = false;
        try {
            Checkpoint();
            // A chunk size of 0 is set before VACUUM so that the file may shrink to its pages;
            // with the usual size it would be kept at whole megabytes.
            int chunk = 0;
            sqlite3_file_control(db_->get(), "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
            db_->Exec("VACUUM");
            // In WAL mode VACUUM writes the new pages to the log, so this second checkpoint is
            // what brings them into the file. Its result decides; that of the first is not looked
            // at.
            done = Checkpoint();
        } catch (const SqliteError&) {
        }
        // Runs after success and failure alike, so that later saves grow the file in whole chunks
        // again.
        int chunk = kChunkBytes;
        sqlite3_file_control(db_->get(), "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
        if (!done) throw StoreError(StoreProblem::ScrubPending, path_, {}, id);
    }

    // Folds the log back and cuts it to nothing; false when a reader kept it from that.
    bool Checkpoint() {
        SqliteStatement s(*db_, "PRAGMA wal_checkpoint(TRUNCATE)");
        return s.Step() && s.Int(0) == 0;
    }

    // Static because it runs while the constructor is still setting up the members; it gets the
    // path as an argument.
    static std::unique_ptr<SqliteDatabase> Connect(const std::filesystem::path& path,
                                                   std::span<const SchemaMigration> migrations);

    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
};

// These settings belong to the connection and not to the file, so they are made at each opening.
// It runs before the migration's transaction, because foreign_keys cannot be switched inside one.
void Configure(SqliteDatabase& db) {
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // The file grows by whole megabytes: a checkpoint that stays inside them syncs the pages
    // alone, not the file's size too (a save from the terminal waits for that sync at its end).
    int chunk = kChunkBytes;
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    db.Exec("PRAGMA foreign_keys = ON; PRAGMA secure_delete = ON; PRAGMA trusted_schema = OFF");
}

// Copies the database as it is to `copy` (made 0600 first, as VACUUM INTO wants an empty file).
void WriteCopy(SqliteDatabase& db, const std::filesystem::path& copy, const std::string& path) {
    // O_EXCL keeps an earlier copy of the same name from being overwritten: the open fails and
    // BackupFailed is thrown before the database is touched.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw StoreError(StoreProblem::BackupFailed, path, copy.string() + ": " + Errno(errno));
    ::fchmod(fd, 0600);
    ::close(fd);
    try {
        // VACUUM INTO reads through the connection, so the copy includes commits that are still in
        // the log, which a plain copy of the file would lack. It writes just to the target, so a
        // read-only connection will do.
        SqliteStatement s(db, "VACUUM INTO ?");
        s.Bind(1, copy.string()).Run();
    } catch (const SqliteError& e) {
        // A half-written copy is removed, as it would pass for a backup and block the next try. A
        // failure to remove it is ignored in favour of the first error.
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        throw StoreError(StoreProblem::BackupFailed, path, copy.string() + ": " + e.what());
    }
}

std::unique_ptr<SqliteDatabase> SqliteStore::Connect(const std::filesystem::path& path,
                                                     std::span<const SchemaMigration> migrations) {
    const std::string name = path.string();
    // Needs the steps in ascending order. With no steps the newest known version is 0.
    const int known = migrations.empty() ? 0 : migrations.back().version;
    PrepareFile(path, known);
    try {
        std::int64_t version = 0;
        {
            // A look first without the right to write: nothing is changed in a file refused.
            SqliteDatabase look(name, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
            sqlite3_busy_timeout(look.get(), kBusyTimeoutMs);
            const std::int64_t app = look.Integer("PRAGMA application_id");
            version = look.Integer("PRAGMA user_version");
            const std::int64_t objects = look.Integer("SELECT count(*) FROM sqlite_schema");
            // A file with our id passes. One without an id passes only if it is wholly empty, with
            // version 0 and no tables, so another program's database that sets no id is refused.
            if (app != kStoreApplicationId && (app != 0 || version != 0 || objects != 0)) {
                throw StoreError(StoreProblem::OtherProgram, name);
            }
            if (version > known) throw StoreError(StoreProblem::NewerSchema, name, {}, 0, version, known);
            // Version 0 has no data to keep. For version 1 with 2 known, the copy of
            // examinations.sqlite is examinations.sqlite.v1.bak. If the copy fails, the exception
            // ends the opening before the migration starts.
            if (version > 0 && version < known) {
                std::filesystem::path copy = path;
                copy += ".v" + std::to_string(version) + ".bak";
                WriteCopy(look, copy, name);
            }
        }
        // SQLITE_OPEN_CREATE is left out: PrepareFile has made the file with its mode, and if it
        // has gone since, this fails and does not make another. The read-only connection is closed
        // by now.
        auto db = std::make_unique<SqliteDatabase>(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        Configure(*db);
        if (version < known) {
            // The journal mode cannot be changed to WAL inside a transaction, so it comes first.
            // The file remembers it, which is why a file already at the known version skips this.
            db->Exec("PRAGMA journal_mode = WAL");
            SqliteTransaction t(*db);
            // Read again under the write lock: another process may have done it meanwhile.
            const std::int64_t now = db->Integer("PRAGMA user_version");
            if (now > known) throw StoreError(StoreProblem::NewerSchema, name, {}, 0, now, known);
            for (const SchemaMigration& m : migrations) {
                // With now at 1, step 1 is skipped and step 2 runs. If another process finished
                // the migration while this one waited for the lock, now equals known and no step
                // runs.
                if (m.version <= now) continue;
                // The string_view need not end in a zero, which Exec expects, so it is copied into
                // a string.
                db->Exec(std::string(m.sql).c_str());
                db->Exec(("PRAGMA user_version = " + std::to_string(m.version)).c_str());
            }
            db->Exec(("PRAGMA application_id = " + std::to_string(kStoreApplicationId)).c_str());
            t.Commit();
        }
        // FULL makes a commit wait until the log is synced, so a finished save outlasts a power
        // cut. It belongs to the connection and is set outside the transaction, where SQLite
        // allows the change.
        db->Exec("PRAGMA synchronous = FULL");
        return db;
    } catch (const SqliteError& e) {
        Rethrow(e, name);
    }
}

}  // namespace

std::span<const SchemaMigration> SchemaMigrations() { return kMigrations; }

std::unique_ptr<ExaminationStore> OpenSqliteStore(const std::filesystem::path& path) {
    return OpenSqliteStore(path, SchemaMigrations());
}

std::unique_ptr<ExaminationStore> OpenSqliteStore(const std::filesystem::path& path,
                                                  std::span<const SchemaMigration> migrations) {
    return std::make_unique<SqliteStore>(path, migrations);
}

// Gives the path alone; the folders are made when the store is opened. A relative XDG_DATA_HOME is
// ignored, as the XDG rules ask. With HOME at /home/user the result is
// /home/user/.local/share/kest-hrv/examinations.sqlite; without HOME it is relative to the working
// directory.
std::filesystem::path DefaultStorePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
    }
    return base / "kest-hrv" / "examinations.sqlite";
}

// Brings the four known words to lower case, so "Sitting" and "SITTING" are stored alike. Other
// text comes back as typed: "Sitting, after a walk" keeps its capital because the whole text has
// to match. Lowering touches ASCII letters alone, so the bytes of UTF-8 letters stay as they are.
std::string CanonicalConditions(std::string_view text) {
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* known : {"lying", "sitting", "standing", "orthostatic"}) {
        if (lower == known) return lower;
    }
    return std::string(text);
}

}  // namespace kest
