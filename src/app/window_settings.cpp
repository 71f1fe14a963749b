/*
 * Gathers everything that shaped the numbers a window shows into one settings record, and words
 * that record as report lines. WindowRunSettings reads the session group by group and lets later
 * facts override earlier defaults, as a correction does with the artefact mode. Hand edits come
 * from the caller, and their file is named only after its contents have been parsed and compared
 * with them. WindowSettingsLines then formats a finished record with the locale's decimal
 * separator.
 */
#include "app/window_settings.h"

#include <QFile>
#include <algorithm>

#include "app/edit_session.h"
#include "app/record_session.h"
#include "core/artefacts/edits_file.h"
#include "core/base/number_format.h"
#include "core/base/sha256.h"
#include "core/indices/index_settings.h"
#include "core/model/analysis.h"
#include "core/reading/reading_settings.h"

namespace kest::app {

namespace {

// The SHA-256 of the edits file when it holds exactly `done`; empty otherwise. The file is read
// once, for its digest and its edits alike.
std::string EditsFileDigest(const std::string& file, std::span<const kest::BeatEdit> done) {
    QFile f(QFile::decodeName(QByteArray::fromStdString(file)));
    // The size is checked before readAll, so an oversized file is never loaded. A file that cannot
    // be opened gives the same empty result as one whose edits differ.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMostEditsFileBytes) return {};
    const QByteArray bytes = f.readAll();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const kest::EditsFileRead read = kest::ParseEditsFile(text);
    // With both end iterators given, std::equal compares the lengths too: one edit more or fewer,
    // or the same edits in another order, is a mismatch.
    if (!read.file || !std::equal(read.file->edits.begin(), read.file->edits.end(), done.begin(), done.end())) {
        return {};
    }
    return kest::Sha256Hex(text);
}

}  // namespace

kest::RunSettings WindowRunSettings(const RecordSession& session, const WindowEdits& edits) {
    kest::RunSettings s;
    s.version = KEST_VERSION;
    s.program = "kest-hrv";
    s.windowLength = kest::kWindowLength;
    s.windowStep = kest::kWindowStep;
    const bool builtIn = session.RecordSource() == RecordSession::Source::BuiltIn;
    if (session.Reading() && !session.IsStored()) {
        s.reading = kest::ReadingSettingsOf(session.ReadOptionsUsed(), *session.Reading());
        if (const auto& g = s.reading->signal; g && g->channel != 0) {
            // The channel read, named, so that a re-run takes it whatever the labels would choose.
            s.reading->channel = std::to_string(g->channel);
        }
        // The annotator is the file's extension: "data/100.atr" gives "atr". The dot must come
        // after the last slash, so "data.v1/rec" gives nothing and the setting stays as it was.
        if (const auto& g = s.reading->signal; g && !g->annotationFile.empty()) {
            const std::size_t dot = g->annotationFile.rfind('.');
            const std::size_t slash = g->annotationFile.rfind('/');
            if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
                s.reading->annotations = g->annotationFile.substr(dot + 1);
            }
        }
    }
    s.artefacts.mode = builtIn ? "off" : "detect";
    // A correction counts only while the session has no hand edits, and then replaces either mode
    // chosen above.
    if (const auto& c = session.Correction(); c && !session.Edits()) {
        s.artefacts.mode = "correct";
        s.artefacts.corrected = true;
        s.artefacts.corrections = c->artefacts.size();
        s.artefacts.changedIntervals = c->changedIntervals;
    }
    s.indices = kest::IndexSettingsOf(kest::IndexOptions{});
    if (const auto& segment = session.Segment()) {
        s.segment = kest::RunSettings::Segment{segment->name, {}, {}, segment->fromSeconds, segment->toSeconds};
    }
    if (session.Edits() && !edits.done.empty()) {
        // Named only when the file beside the record holds exactly these edits.
        std::string digest = edits.file.empty() ? std::string() : EditsFileDigest(edits.file, edits.done);
        // Without a matching file an empty Edits is still assigned, which keeps the presence of
        // hand edits on record without naming a file.
        s.edits = digest.empty() ? kest::RunSettings::Edits{} : kest::RunSettings::Edits{edits.file, std::move(digest)};
    }
    return s;
}

std::vector<std::string> WindowSettingsLines(const kest::RunSettings& settings, kest::Language language) {
    return kest::RunSettingsLines(settings, kest::LocaleDecimalSeparator(), language);
}

}  // namespace kest::app
