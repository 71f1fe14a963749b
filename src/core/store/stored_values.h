#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/store/examination.h"
#include "core/store/store_error.h"

// How an examination's values are held in columns, the same in every engine: the series and
// lists as little-endian bytes, the enums as words. `where` names the store in errors.
namespace kest::stored {

template <class T>
std::span<const unsigned char> Bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const unsigned char*>(v.data()), v.size() * sizeof(T)};
}

/// The values of a column's bytes; throws Damaged when its length is no whole number of them.
template <class T>
std::vector<T> FromBytes(std::span<const unsigned char> b, const std::string& where, const char* what) {
    if (b.size() % sizeof(T) != 0) throw StoreError(StoreProblem::Damaged, where, std::string(what) + " has a broken length");
    std::vector<T> v(b.size() / sizeof(T));
    if (!b.empty()) std::memcpy(v.data(), b.data(), b.size());
    return v;
}

/// Each artefact as 9 bytes: its interval (8), its kind (1).
std::vector<unsigned char> ArtefactBytes(const std::vector<Artefact>& artefacts);
std::vector<Artefact> ArtefactsFrom(std::span<const unsigned char> b, const std::string& where);
/// The annotation codes of `artefacts`, a byte each (0: none); empty when none has a code.
std::vector<unsigned char> ArtefactCodeBytes(const std::vector<Artefact>& artefacts);
/// Puts the codes of ArtefactCodeBytes back on `artefacts`; empty bytes leave them without.
void SetArtefactCodes(std::vector<Artefact>& artefacts, std::span<const unsigned char> b, const std::string& where);

/// Each hand edit as 17 bytes: its op (1), time and to (8 each, s).
std::vector<unsigned char> EditBytes(const std::vector<BeatEdit>& edits);
std::vector<BeatEdit> EditsFrom(std::span<const unsigned char> b, const std::string& where);

const char* TimeSourceText(TimeSource s);
TimeSource TimeSourceFrom(const std::string& t);
const char* ModeText(StoredArtefactMode m);
StoredArtefactMode ModeFrom(const std::string& t);

/// Now, UTC, "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcNow();
/// 32 random hex digits from the kernel's generator.
std::string NewUid();

}  // namespace kest::stored
