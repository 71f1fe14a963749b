/*
 * Finds out what kind of signal record a path names and hands it to the reader for that kind. A
 * WFDB record is recognised by file names alone, the ISHNE and EDF/BDF kinds by their opening
 * bytes. A path that fits none of them ends in a SignalReadError carrying those bytes as text.
 */
#include "core/signal/signal_reader.h"

#include <cstdio>
#include <memory>

#include "core/base/text_safety.h"
#include "core/signal/edf_record.h"
#include "core/signal/ishne_record.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/wfdb_record.h"

namespace kest {

namespace {

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string FirstBytes(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return {};
    std::string b(16, '\0');
    b.resize(std::fread(b.data(), 1, b.size(), f.get()));
    return b;
}

}  // namespace

// The header test comes first because a WFDB record may be given as NAME, which is no file itself:
// "100" with 100.hea beside it is Wfdb. When a file called "100" exists too, its own bytes decide.
SignalFileKind SignalFileKindOf(const std::string& path) {
    if (EndsWith(path, ".hea") ? FileExists(path) : FileExists(path + ".hea") && !FileExists(path))
        return SignalFileKind::Wfdb;
    const std::string b = FirstBytes(path);
    if (b.compare(0, 8, "ISHNE1.0") == 0) return SignalFileKind::Ishne;
    // The literal is split because a hex escape takes every hex digit after it, and the B of
    // BIOSEMI is one.
    if (b.size() >= 8 && (b.compare(0, 8, "0       ") == 0 || b.compare(0, 8, "\xFF" "BIOSEMI") == 0))
        return SignalFileKind::Edf;
    return SignalFileKind::None;
}

SignalRecord ReadSignalRecord(const std::string& path, const SignalReadOptions& options) {
    switch (SignalFileKindOf(path)) {
        case SignalFileKind::Wfdb: return ReadWfdbRecord(path, {options.annotator});
        case SignalFileKind::Ishne: return ReadIshneRecord(path, options.annotator);
        case SignalFileKind::Edf: return ReadEdfRecord(path);
        case SignalFileKind::None: break;
    }
    // The reason a file cannot be read at all (missing, a folder) comes first.
    if (!FileExists(path)) (void)ReadWholeFile(path);
    SignalProblem p;
    p.kind = SignalErrorKind::NotASignalRecord;
    p.file = path;
    p.text = SafeText(FirstBytes(path).substr(0, 8));
    throw SignalReadError(std::move(p));
}

}  // namespace kest
