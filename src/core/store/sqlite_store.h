#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "core/store/examination_store.h"

namespace kest {

/// The schema's steps, in order; the last one's version is the schema this program writes.
std::span<const SchemaMigration> SchemaMigrations();

/// Marks the program's databases (PRAGMA application_id): "KEST" in ASCII.
inline constexpr std::int32_t kStoreApplicationId = 0x4B455354;

/// Opens the SQLite store at `path`, making it (mode 0600; a folder made for it 0700) when it is
/// not there. Refuses, without writing to the file, one that is not an SQLite database, is
/// shorter than its header says, belongs to another program, or has a newer schema; migrates an
/// older one after writing a copy beside it (PATH.vN.bak). Throws StoreError.
std::unique_ptr<ExaminationStore> OpenSqliteStore(const std::filesystem::path& path);

/// OpenSqliteStore with other schema steps (the tests' migrations).
std::unique_ptr<ExaminationStore> OpenSqliteStore(const std::filesystem::path& path,
                                                  std::span<const SchemaMigration> migrations);

}  // namespace kest
