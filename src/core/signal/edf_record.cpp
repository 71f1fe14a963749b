/*
 * Reads an EDF or BDF file from its path by two readers that must agree. The header is parsed here
 * first, so its errors carry a field and an offset. A discontinuous file is then decoded wholly by
 * DecodeEdf; for others EDFlib opens and checks the file and supplies the format, start time and
 * annotations, while DecodeEdf supplies the samples. Calls into EDFlib are made under one
 * process-wide lock.
 */
#include "core/signal/edf_record.h"

#include <edflib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/text_safety.h"
#include "core/signal/edf_layout.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// EDFlib keeps its open files in one table of its own: one caller at a time.
std::mutex& EdfLibLock() {
    // A local static is made on first use, safely even when several threads arrive together.
    static std::mutex m;
    return m;
}

// `error` is an errno value, or 0 when the system reported none; `value` carries EDFlib's own
// code.
[[noreturn]] void Fail(SignalErrorKind kind, const std::string& file, int error, std::string text = {}, double value = 0) {
    SignalProblem p;
    p.kind = kind;
    p.file = file;
    p.errorNumber = error;
    p.text = std::move(text);
    p.value = value;
    throw SignalReadError(std::move(p));
}

/// The header's bytes (and the file's size) without reading the samples.
std::string HeaderBytes(const std::string& path, std::uint64_t& size) {
    // The pointer closes the file on every way out, including when Fail throws.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) Fail(SignalErrorKind::CannotOpen, path, errno);
    if (std::fseek(f.get(), 0, SEEK_END) != 0) Fail(SignalErrorKind::CannotRead, path, errno);
    const long end = std::ftell(f.get());
    if (end < 0) Fail(SignalErrorKind::CannotRead, path, errno);
    size = static_cast<std::uint64_t>(end);
    std::rewind(f.get());
    std::string b(kEdfFixedHeader, '\0');
    // Cut to what was read, so a file under 256 bytes gives a short string, which ParseEdfHeader
    // refuses by its length.
    b.resize(std::fread(b.data(), 1, b.size(), f.get()));
    if (b.size() == kEdfFixedHeader) {
        std::size_t ns = 0;
        // A lenient reading, just to know how much to fetch: "2" asks for 512 bytes more, 768 in
        // all. ParseEdfHeader checks the field strictly afterwards.
        for (std::size_t i = 252; i < 256; ++i)
            if (b[i] >= '0' && b[i] <= '9') ns = ns * 10 + static_cast<std::size_t>(b[i] - '0');
        // The cap is the most signals ParseEdfHeader accepts, and holds the buffer to about 1 MB
        // whatever the field says.
        const std::size_t more = kEdfFixedHeader * std::min<std::size_t>(ns, 4096);
        b.resize(kEdfFixedHeader + more);
        b.resize(kEdfFixedHeader + std::fread(b.data() + kEdfFixedHeader, 1, more, f.get()));
    }
    return b;
}

std::string EdfLibError(int code) {
    switch (code) {
        case EDFLIB_MALLOC_ERROR: return "EDFlib ran out of memory";
        case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS: return "EDFlib finds format errors in it";
        case EDFLIB_MAXFILES_REACHED: return "EDFlib has too many files open";
        case EDFLIB_FILE_READ_ERROR: return "EDFlib cannot read it";
        case EDFLIB_FILE_ALREADY_OPENED: return "EDFlib has it open already";
        case EDFLIB_FILETYPE_ERROR: return "EDFlib does not take it for EDF or BDF";
        case EDFLIB_FILE_IS_DISCONTINUOUS: return "EDFlib does not read discontinuous files";
        default: return "EDFlib error " + std::to_string(code);
    }
}

struct Handle {
    // A negative handle means nothing is open, so a failed open closes nothing.
    int h = -1;
    ~Handle() {
        if (h >= 0) edfclose_file(h);
    }
};

}  // namespace

SignalRecord ReadEdfRecord(const std::string& path) {
    std::uint64_t size = 0;
    const std::string head = HeaderBytes(path, size);
    const EdfLayout layout = ParseEdfHeader(head, size, path);
    if (layout.discontinuous) {
        // Annotations are read here too, by the default argument, since the records' own times are
        // what shows the gaps.
        const MappedFile file(path);
        return DecodeEdf(file.bytes(), layout, path);
    }

    // EDFlib checks the file (the EDF+ header's subfields, each record's time) and reads the
    // annotations; the samples are then decoded from the mapped file by the layout both agree on,
    // at a fraction of the time its per-record reads take (see docs/signal.md).
    SignalRecord fromLib;
    std::vector<std::uint32_t> perRecord;
    long long records = 0;
    {
        const std::lock_guard<std::mutex> lock(EdfLibLock());
        auto hdr = std::make_unique<edf_hdr_struct>();
        // Declared after the lock, so it is destroyed before it: the file is closed while the lock
        // is still held, also when something throws.
        Handle file;
        if (edfopen_file_readonly(path.c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
            // When opening fails, EDFlib puts its error code in the field that otherwise holds the
            // file's type.
            const int code = hdr->filetype;
            if (code == EDFLIB_NO_SUCH_FILE_OR_DIRECTORY) Fail(SignalErrorKind::CannotOpen, path, ENOENT);
            Fail(SignalErrorKind::EdfLibRefused, path, 0, EdfLibError(code), code);
        }
        file.h = hdr->handle;
        switch (hdr->filetype) {
            case EDFLIB_FILETYPE_EDFPLUS: fromLib.format = SignalFormat::EdfPlus; break;
            case EDFLIB_FILETYPE_BDF: fromLib.format = SignalFormat::Bdf; break;
            case EDFLIB_FILETYPE_BDFPLUS: fromLib.format = SignalFormat::BdfPlus; break;
            default: fromLib.format = SignalFormat::Edf; break;
        }
        SignalStart start;
        start.hour = hdr->starttime_hour;
        start.minute = hdr->starttime_minute;
        // The fraction comes in units of 100 ns: 2500000 adds 0.25 s.
        start.second = hdr->starttime_second + static_cast<double>(hdr->starttime_subsecond) / EDFLIB_TIME_DIMENSION;
        start.date = CalendarDate{hdr->startdate_year, hdr->startdate_month, hdr->startdate_day};
        fromLib.start = start;
        records = hdr->datarecords_in_file;
        for (int i = 0; i < hdr->edfsignals; ++i)
            perRecord.push_back(static_cast<std::uint32_t>(hdr->signalparam[i].smp_in_datarecord));
        for (long long n = 0; n < hdr->annotations_in_file; ++n) {
            edf_annotation_struct a {};
            if (edf_get_annotation(file.h, static_cast<int>(n), &a) != 0) break;
            BeatAnnotation b;
            // EDFlib's onsets are in 100 ns too, which matches the annotationRate that DecodeEdf
            // sets, so they are taken over unchanged.
            b.sample = a.onset;
            b.time_s = static_cast<double>(a.onset) / EDFLIB_TIME_DIMENSION;
            b.code = SafeText(TrimBlanks(a.annotation), 120);
            // Without a positive duration the annotation keeps its default.
            if (a.duration_l > 0) b.duration_s = static_cast<double>(a.duration_l) / EDFLIB_TIME_DIMENSION;
            fromLib.annotations.push_back(std::move(b));
        }
    }
    if (perRecord.empty()) Fail(SignalErrorKind::EdfNoSignals, path, 0);

    // EDFlib's list of signals leaves out the annotation signals, so they are left out here as
    // well before the two are compared.
    std::vector<std::uint32_t> ours;
    for (const auto& s : layout.signals)
        if (!s.annotations) ours.push_back(s.samplesPerRecord);
    // The samples are placed by our layout but vouched for by EDFlib's checks, so a difference in
    // the signals, their order, their samples per record or the number of records ends the read.
    if (ours != perRecord || static_cast<std::uint64_t>(records) != layout.records)
        Fail(SignalErrorKind::EdfLibRefused, path, 0, "EDFlib reads its signals or data records otherwise than its header says");

    // Mapped after the lock is released, so other threads can use EDFlib while this one decodes.
    const MappedFile file(path);
    SignalRecord r = DecodeEdf(file.bytes(), layout, path, false);
    // DecodeEdf filled these from the header alone; EDFlib's values replace them, with the
    // fraction of the start second included.
    r.format = fromLib.format;
    r.start = fromLib.start;
    r.annotations = std::move(fromLib.annotations);
    std::stable_sort(r.annotations.begin(), r.annotations.end(),
                     [](const BeatAnnotation& x, const BeatAnnotation& y) { return x.sample < y.sample; });
    // Left unset when the file holds no annotations.
    if (!r.annotations.empty()) r.annotationFile = path;
    return r;
}

}  // namespace kest
