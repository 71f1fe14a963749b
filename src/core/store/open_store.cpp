/*
 * Opens an examination store, choosing the backend by the location's prefix, and makes a form of
 * that location fit to show. A PostgreSQL URI goes to the server store; other text is taken as the
 * path of an SQLite file.
 */
#include <algorithm>
#include <string>

#include "core/store/examination_store.h"
#include "core/store/server_store.h"
#include "core/store/sqlite_store.h"

namespace kest {

bool IsServerLocation(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string ShownLocation(std::string_view location) {
    if (!IsServerLocation(location)) return std::string(location);
    std::string out(location);
    const std::size_t from = out.find("://") + 3;
    // user:password@ in the authority, up to the first / ? or #.
    const std::size_t end = std::min(out.find_first_of("/?#", from), out.size());
    const std::size_t at = out.rfind('@', end);
    if (at != std::string::npos && at >= from) {
        const std::size_t colon = out.find(':', from);
        // A colon past the @ starts the port, and npos is greater than any position, so
        // user@host:5432 stays as it is while user:abc@host becomes user:***@host.
        if (colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    // password=... among the parameters.
    for (std::size_t q = out.find_first_of("?&", from); q != std::string::npos; q = out.find('&', q + 1)) {
        if (out.compare(q + 1, 9, "password=") != 0) continue;
        const std::size_t value = q + 10;
        const std::size_t stop = std::min(out.find_first_of("&#", value), out.size());
        out.replace(value, stop - value, "***");
    }
    return out;
}

std::unique_ptr<ExaminationStore> OpenStore(std::string_view location) {
    if (IsServerLocation(location)) return OpenServerStore(location);
    return OpenSqliteStore(std::filesystem::path(location));
}

}  // namespace kest
