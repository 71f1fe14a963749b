#pragma once

#include <cstdint>
#include <string>

#include "core/signal/signal_record.h"

namespace kest {

/// The layout of a signal record found from its name and first bytes; nothing when it is none.
enum class SignalFileKind : std::uint8_t { None, Wfdb, Ishne, Edf };

/// What a path holds: a WFDB header (NAME.hea, or NAME with NAME.hea beside it), an ISHNE Holter
/// file (magic "ISHNE1.0"), an EDF or BDF file (version "0" / 0xFF "BIOSEMI"); None otherwise
/// (an RR file, or nothing that opens).
SignalFileKind SignalFileKindOf(const std::string& path);

/// What to read beside the signals.
struct SignalReadOptions {
    /// Annotation file beside the record: its extension (WFDB "atr", "qrs", a lead's "ii"; ISHNE
    /// "ann"); empty = none. EDF+ annotations are always read: they are in the file.
    std::string annotator{};
};

/// Reads the signal record at `path` by its kind. Throws SignalReadError (NotASignalRecord when it
/// is none, with its first bytes).
SignalRecord ReadSignalRecord(const std::string& path, const SignalReadOptions& options = {});

}  // namespace kest
