#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kest::sqlite {

/// An SQLite call failed: its result code and SQLite's own text (never a subject's data).
class SqliteError : public std::exception {
public:
    SqliteError(int code, std::string text) : code_(code), text_(std::move(text)) {}
    int code() const { return code_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    int code_;
    std::string text_;
};

/// One open connection, closed with the object.
class SqliteDatabase {
public:
    /// Opens `path` with the sqlite3_open_v2 `flags`; throws SqliteError.
    SqliteDatabase(const std::string& path, int flags);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    sqlite3* get() const { return db_; }
    /// Runs statements that return no rows; throws SqliteError.
    void Exec(const char* sql);
    /// The single integer the statement returns (a PRAGMA, a count).
    std::int64_t Integer(const char* sql);
    /// Throws SqliteError for a result code other than SQLITE_OK.
    void Check(int rc) const;

private:
    sqlite3* db_ = nullptr;
};

/// A prepared statement: bind from 1, step, read columns from 0.
class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase& db, std::string_view sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    SqliteStatement& Bind(int i, std::int64_t v);
    SqliteStatement& Bind(int i, double v);
    SqliteStatement& Bind(int i, std::string_view v);
    SqliteStatement& Bind(int i, std::span<const unsigned char> blob);
    SqliteStatement& BindNull(int i);
    template <class T>
    SqliteStatement& Bind(int i, const std::optional<T>& v) {
        return v ? Bind(i, *v) : BindNull(i);
    }
    /// True while a row is there; false when done. Throws SqliteError.
    bool Step();
    /// Steps a statement that returns no row.
    void Run();
    void Reset();

    bool IsNull(int c) const;
    std::int64_t Int(int c) const;
    double Real(int c) const;
    std::string Text(int c) const;
    std::optional<std::string> OptText(int c) const;
    std::optional<double> OptReal(int c) const;
    std::optional<std::int64_t> OptInt(int c) const;
    std::span<const unsigned char> Blob(int c) const;

private:
    const SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

/// A write transaction (BEGIN IMMEDIATE), rolled back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();
    void Commit();

private:
    SqliteDatabase& db_;
    bool open_ = true;
};

}  // namespace kest::sqlite
