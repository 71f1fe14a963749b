#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "core/store/examination_store.h"

namespace kest {

/// The schema's steps on a PostgreSQL server: the same tables, columns and versions as the
/// SQLite file's, in the server's types.
std::span<const SchemaMigration> ServerSchemaMigrations();

/// Opens the store on the PostgreSQL server that `uri` names (through the module beside the
/// executable, loaded now). Makes the tables in an empty schema; refuses, altering nothing, a
/// schema with other tables or a newer version; migrates an older one in one transaction.
/// Throws StoreError naming ShownLocation(uri).
std::unique_ptr<ExaminationStore> OpenServerStore(std::string_view uri);

/// OpenServerStore with other schema steps (the tests' migrations).
std::unique_ptr<ExaminationStore> OpenServerStore(std::string_view uri, std::span<const SchemaMigration> migrations);

}  // namespace kest
