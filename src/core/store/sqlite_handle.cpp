/*
 * Wraps SQLite's C handles in objects that release them, and turns its result codes into
 * SqliteError. A SqliteStatement keeps a reference to its database for error texts, and a
 * SqliteTransaction keeps one to roll back, so the database has to outlive both.
 */
#include "core/store/sqlite_handle.h"

namespace kest::sqlite {

namespace {

[[noreturn]] void Throw(sqlite3* db, int rc) {
    throw SqliteError(rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, int flags) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. A constructor that
        // throws gets no destructor call, hence the close by hand.
        const SqliteError e(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw e;
    }
    // With extended codes off, errors carry the primary codes, such as SQLITE_BUSY, which callers
    // can switch on.
    sqlite3_extended_result_codes(db_, 0);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

void SqliteDatabase::Check(int rc) const {
    if (rc != SQLITE_OK) Throw(db_, rc);
}

void SqliteDatabase::Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

std::int64_t SqliteDatabase::Integer(const char* sql) {
    SqliteStatement s(*this, sql);
    if (!s.Step()) throw SqliteError(SQLITE_ERROR, "no row");
    return s.Int(0);
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, std::string_view sql) : db_(db) {
    db.Check(sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::Bind(int i, std::int64_t v) {
    db_.Check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
}
SqliteStatement& SqliteStatement::Bind(int i, double v) {
    db_.Check(sqlite3_bind_double(stmt_, i, v));
    return *this;
}
SqliteStatement& SqliteStatement::Bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
    // bound.
    db_.Check(sqlite3_bind_text64(stmt_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}
SqliteStatement& SqliteStatement::Bind(int i, std::span<const unsigned char> blob) {
    // A zero-length blob stays a blob, not NULL.
    static const unsigned char none = 0;
    db_.Check(sqlite3_bind_blob64(stmt_, i, blob.empty() ? &none : blob.data(), blob.size(), SQLITE_TRANSIENT));
    return *this;
}
SqliteStatement& SqliteStatement::BindNull(int i) {
    db_.Check(sqlite3_bind_null(stmt_, i));
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Throw(db_.get(), rc);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the old values bound; clearing them makes a parameter left out next time
    // NULL.
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::IsNull(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
std::int64_t SqliteStatement::Int(int c) const { return sqlite3_column_int64(stmt_, c); }
double SqliteStatement::Real(int c) const { return sqlite3_column_double(stmt_, c); }
std::string SqliteStatement::Text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    // The bytes are counted after the text was fetched, so the length is that of the UTF-8 form.
    // Zero bytes inside the text are kept.
    return p != nullptr ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
}
std::optional<std::string> SqliteStatement::OptText(int c) const {
    return IsNull(c) ? std::nullopt : std::optional(Text(c));
}
std::optional<double> SqliteStatement::OptReal(int c) const {
    return IsNull(c) ? std::nullopt : std::optional(Real(c));
}
std::optional<std::int64_t> SqliteStatement::OptInt(int c) const {
    return IsNull(c) ? std::nullopt : std::optional(Int(c));
}
std::span<const unsigned char> SqliteStatement::Blob(int c) const {
    // The span points into SQLite's own memory and ends with the next step, reset or destruction
    // of the statement.
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, c));
    return {p, p != nullptr ? static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)) : 0};
}

// IMMEDIATE takes the write lock at the start, so a wait for another writer happens here and not
// halfway through the work.
SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

SqliteTransaction::~SqliteTransaction() {
    if (open_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
    db_.Exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failure open_ stays true and the destructor
    // rolls back.
    open_ = false;
}

}  // namespace kest::sqlite
