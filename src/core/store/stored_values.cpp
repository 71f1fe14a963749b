#include "core/store/stored_values.h"

#include <bit>
#include <ctime>
#include <random>

namespace kest::stored {

static_assert(std::endian::native == std::endian::little, "the stored series are little-endian IEEE doubles");

std::vector<unsigned char> ArtefactBytes(const std::vector<Artefact>& artefacts) {
    std::vector<unsigned char> out;
    out.reserve(artefacts.size() * 9);
    for (const Artefact& a : artefacts) {
        const auto interval = static_cast<std::uint64_t>(a.interval);
        const auto* p = reinterpret_cast<const unsigned char*>(&interval);
        out.insert(out.end(), p, p + 8);
        out.push_back(static_cast<unsigned char>(a.kind));
    }
    return out;
}

std::vector<unsigned char> ArtefactCodeBytes(const std::vector<Artefact>& artefacts) {
    std::vector<unsigned char> out;
    for (const Artefact& a : artefacts) {
        if (a.code != 0) {
            out.reserve(artefacts.size());
            for (const Artefact& b : artefacts) out.push_back(static_cast<unsigned char>(b.code));
            break;
        }
    }
    return out;
}

void SetArtefactCodes(std::vector<Artefact>& artefacts, std::span<const unsigned char> b, const std::string& where) {
    if (b.empty()) return;
    if (b.size() != artefacts.size()) throw StoreError(StoreProblem::Damaged, where, "artefact codes have a broken length");
    for (std::size_t i = 0; i < b.size(); ++i) artefacts[i].code = static_cast<char>(b[i]);
}

std::vector<Artefact> ArtefactsFrom(std::span<const unsigned char> b, const std::string& where) {
    if (b.size() % 9 != 0) throw StoreError(StoreProblem::Damaged, where, "artefacts have a broken length");
    std::vector<Artefact> out(b.size() / 9);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint64_t interval = 0;
        std::memcpy(&interval, b.data() + i * 9, 8);
        const unsigned char kind = b[i * 9 + 8];
        if (kind >= kArtefactKinds) throw StoreError(StoreProblem::Damaged, where, "unknown artefact kind");
        out[i] = {static_cast<std::size_t>(interval), static_cast<ArtefactKind>(kind)};
    }
    return out;
}

std::vector<unsigned char> EditBytes(const std::vector<BeatEdit>& edits) {
    std::vector<unsigned char> out;
    out.reserve(edits.size() * 17);
    for (const BeatEdit& e : edits) {
        out.push_back(static_cast<unsigned char>(e.op));
        for (const double v : {e.time, e.to}) {
            const auto* p = reinterpret_cast<const unsigned char*>(&v);
            out.insert(out.end(), p, p + 8);
        }
    }
    return out;
}

std::vector<BeatEdit> EditsFrom(std::span<const unsigned char> b, const std::string& where) {
    if (b.size() % 17 != 0) throw StoreError(StoreProblem::Damaged, where, "the edits have a broken length");
    std::vector<BeatEdit> out(b.size() / 17);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char* p = b.data() + i * 17;
        if (p[0] > static_cast<unsigned char>(BeatEditOp::Reject)) throw StoreError(StoreProblem::Damaged, where, "unknown edit");
        out[i].op = static_cast<BeatEditOp>(p[0]);
        std::memcpy(&out[i].time, p + 1, 8);
        std::memcpy(&out[i].to, p + 9, 8);
    }
    return out;
}

const char* TimeSourceText(TimeSource s) {
    return s == TimeSource::File ? "file" : s == TimeSource::Entered ? "entered" : "file_time";
}
TimeSource TimeSourceFrom(const std::string& t) {
    return t == "file" ? TimeSource::File : t == "entered" ? TimeSource::Entered : TimeSource::FileTime;
}
const char* ModeText(StoredArtefactMode m) {
    return m == StoredArtefactMode::Off ? "off" : m == StoredArtefactMode::Detect ? "detect" : "correct";
}
StoredArtefactMode ModeFrom(const std::string& t) {
    return t == "off" ? StoredArtefactMode::Off : t == "detect" ? StoredArtefactMode::Detect : StoredArtefactMode::Correct;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string NewUid() {
    std::random_device random;  // the kernel's generator
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uid;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = random();
        for (int j = 0; j < 8; ++j, v >>= 4) uid += kHex[v & 15];
    }
    return uid;
}

}  // namespace kest::stored
