#pragma once

// The boundary between the program and the PostgreSQL module it loads when a server is named: plain
// C, so that the module (linked with libpqxx and the C++ runtime's shared library) and the program
// (whose runtime may be linked in) pass no C++ object and no exception between them.

#include <cstddef>

extern "C" {

/// What went wrong in a call, as the server or libpq said it (the first line only: a server's
/// detail lines may quote a row).
struct KestPgError {
    char sqlstate[6];  ///< "40001" and the like; "" for a broken connection or a failure of libpq
    char message[512];
};

/// The module's functions. Results hold text values, NULL as a null pointer.
struct KestPgApi {
    int version;  ///< kKestPgApiVersion
    /// A connection to `uri`; null on failure.
    void* (*connect)(const char* uri, KestPgError* error);
    void (*disconnect)(void* connection);
    /// Runs one statement with `count` text parameters ($1..); a result, or null on failure.
    void* (*run)(void* connection, const char* sql, int count, const char* const* params, KestPgError* error);
    int (*rows)(const void* result);
    /// The value at `row`, `column` as text; null when it is NULL.
    const char* (*value)(const void* result, int row, int column);
    /// The rows the statement changed.
    long long (*affected)(const void* result);
    void (*release)(void* result);
};

/// Returns the module's functions; the module's one exported symbol.
const KestPgApi* kest_pg_api(void);

}  // extern "C"

inline constexpr int kKestPgApiVersion = 1;
/// The module's file, beside the executable.
inline constexpr const char* kKestPgModuleName = "kest-hrv-postgresql.so";
