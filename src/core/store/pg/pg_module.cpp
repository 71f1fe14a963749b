// The PostgreSQL module: the program's text statements run on a libpqxx connection. Loaded only when
// a postgresql:// location is opened, so that no other run pays for loading libpq and its TLS and
// Kerberos libraries.

#include <pqxx/pqxx>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/store/server_module.h"

namespace {

struct Connection {
    explicit Connection(const char* uri) : c(uri), work(c) {}
    pqxx::connection c;
    // One statement at a time on the connection; BEGIN and COMMIT are the program's own.
    pqxx::nontransaction work;
};

void Fill(KestPgError* error, const char* sqlstate, const char* what) {
    if (error == nullptr) return;
    std::snprintf(error->sqlstate, sizeof error->sqlstate, "%s", sqlstate);
    // The first line: a server's DETAIL line quotes the row that failed.
    std::string text(what);
    if (const auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    if (text.rfind("ERROR:  ", 0) == 0) text.erase(0, 8);
    std::snprintf(error->message, sizeof error->message, "%s", text.c_str());
}

void* Connect(const char* uri, KestPgError* error) {
    try {
        return new Connection(uri);
    } catch (const std::exception& e) {
        Fill(error, "", e.what());
    }
    return nullptr;
}

void Disconnect(void* connection) { delete static_cast<Connection*>(connection); }

void* Run(void* connection, const char* sql, int count, const char* const* params, KestPgError* error) {
    auto* c = static_cast<Connection*>(connection);
    try {
        if (count == 0) return new pqxx::result(c->work.exec(sql));  // may be several statements
        std::vector<const char*> values(params, params + count);
        return new pqxx::result(c->work.exec_params(sql, pqxx::prepare::make_dynamic_params(values)));
    } catch (const pqxx::sql_error& e) {
        Fill(error, e.sqlstate().c_str(), e.what());
    } catch (const std::exception& e) {
        Fill(error, "", e.what());
    }
    return nullptr;
}

int Rows(const void* result) { return static_cast<int>(static_cast<const pqxx::result*>(result)->size()); }

const char* Value(const void* result, int row, int column) {
    const pqxx::field f = (*static_cast<const pqxx::result*>(result))[row][column];
    return f.is_null() ? nullptr : f.c_str();
}

long long Affected(const void* result) { return static_cast<const pqxx::result*>(result)->affected_rows(); }

void Release(void* result) { delete static_cast<pqxx::result*>(result); }

constexpr KestPgApi kApi = {kKestPgApiVersion, Connect, Disconnect, Run, Rows, Value, Affected, Release};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KestPgApi* kest_pg_api(void) { return &kApi; }
