// Speed of the signal readers on synthetic records written once to a temporary folder: a 30-minute
// two-lead WFDB record at 360 Hz (format 212) with its beat annotations, and a 24-hour two-lead
// EDF+ record at 250 Hz. Run on one core with `taskset -c 2`.
#include <benchmark/benchmark.h>
#include <edflib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/signal/annotation_beats.h"
#include "core/signal/edf_layout.h"
#include "core/signal/edf_record.h"
#include "core/signal/signal_file.h"
#include "core/signal/wfdb_record.h"

namespace {

// Kept for the exit handler that removes it, which runs after function-local statics are gone.
const std::string* folderPath = nullptr;

std::string Folder() {
    if (folderPath == nullptr) {
        std::string t = std::filesystem::temp_directory_path() / "kest-signal-bench-XXXXXX";
        if (::mkdtemp(t.data()) == nullptr) std::abort();
        folderPath = new std::string(t);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(*folderPath, e);
        });
    }
    return *folderPath;
}

/// An ECG-like value: a narrow peak every `period` samples on a slow wave, in ADC units.
int Adc(std::int64_t i, int period) {
    const auto k = static_cast<int>(i % period);
    const double peak = k < 10 ? 800.0 * (1 - std::abs(k - 5) / 5.0) : 0.0;
    return static_cast<int>(peak + 50 * std::sin(static_cast<double>(i) * 0.001));
}

const std::string& WfdbRecord() {
    static const std::string header = [] {
        const std::int64_t frames = 650000;
        const int period = 288;  // 75 beats a minute at 360 Hz
        std::string dat;
        dat.reserve(static_cast<std::size_t>(frames) * 3);
        for (std::int64_t i = 0; i < frames; ++i) {
            const unsigned a = static_cast<unsigned>(Adc(i, period)) & 0xFFFu;
            const unsigned b = static_cast<unsigned>(Adc(i + 7, period)) & 0xFFFu;
            dat += static_cast<char>(a & 0xFF);
            dat += static_cast<char>(((a >> 8) & 0x0F) | ((b >> 4) & 0xF0));
            dat += static_cast<char>(b & 0xFF);
        }
        std::string atr;
        for (std::int64_t t = 5; t < frames; t += period) {
            const unsigned w = (1u << 10) | static_cast<unsigned>(t == 5 ? 5 : period);
            atr += static_cast<char>(w & 0xFF);
            atr += static_cast<char>(w >> 8);
        }
        atr += std::string(2, '\0');
        const std::string base = Folder() + "/b";
        std::ofstream(base + ".dat", std::ios::binary) << dat;
        std::ofstream(base + ".atr", std::ios::binary) << atr;
        std::ofstream(base + ".hea") << "b 2 360 650000\nb.dat 212 200 11 1024 0 0 0 MLII\nb.dat 212 200 11 1024 0 0 0 V5\n";
        return base + ".hea";
    }();
    return header;
}

void BM_ReadWfdbHalfHour(benchmark::State& state) {
    const std::string& path = WfdbRecord();
    for (auto _ : state) {
        const auto r = kest::ReadWfdbRecord(path, {"atr"});
        const auto s = kest::BeatSeriesFromAnnotations(r, r.annotationFile);
        benchmark::DoNotOptimize(s.intervals.data());
    }
    state.counters["samples"] = 2 * 650000.0;
}
BENCHMARK(BM_ReadWfdbHalfHour)->Unit(benchmark::kMillisecond);

const std::string& EdfDay() {
    static const std::string path = [] {
        const std::string p = Folder() + "/day.edf";
        const int h = edfopen_file_writeonly(p.c_str(), EDFLIB_FILETYPE_EDFPLUS, 2);
        for (int i = 0; i < 2; ++i) {
            edf_set_samplefrequency(h, i, 250);
            edf_set_physical_maximum(h, i, 10);
            edf_set_physical_minimum(h, i, -10);
            edf_set_digital_maximum(h, i, 32767);
            edf_set_digital_minimum(h, i, -32768);
            edf_set_label(h, i, i == 0 ? "ECG1" : "ECG2");
            edf_set_physical_dimension(h, i, "mV");
        }
        std::vector<int> buf(500);
        for (std::int64_t second = 0; second < 86400; ++second) {
            for (int k = 0; k < 500; ++k) buf[static_cast<std::size_t>(k)] = Adc(second * 250 + k % 250, 200) * 8;
            edf_blockwrite_digital_samples(h, buf.data());
        }
        edfclose_file(h);
        return p;
    }();
    return path;
}

void BM_ReadEdfDay(benchmark::State& state) {
    const std::string& path = EdfDay();
    for (auto _ : state) {
        const auto r = kest::ReadEdfRecord(path);
        benchmark::DoNotOptimize(r.channels.data());
    }
    state.counters["samples"] = 2 * 86400 * 250.0;
}
BENCHMARK(BM_ReadEdfDay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

void BM_DecodeEdfDayOwn(benchmark::State& state) {
    const std::string& path = EdfDay();
    for (auto _ : state) {
        const kest::MappedFile file(path);
        const auto layout = kest::ParseEdfHeader(file.bytes(), file.bytes().size(), path);
        const auto r = kest::DecodeEdf(file.bytes(), layout, path, false);
        benchmark::DoNotOptimize(r.channels.data());
    }
}
BENCHMARK(BM_DecodeEdfDayOwn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

void BM_EdfLibOpenOnly(benchmark::State& state) {
    const std::string& path = EdfDay();
    auto hdr = std::make_unique<edf_hdr_struct>();
    for (auto _ : state) {
        if (edfopen_file_readonly(path.c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0) std::abort();
        edfclose_file(hdr->handle);
    }
}
BENCHMARK(BM_EdfLibOpenOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
