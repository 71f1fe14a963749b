#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kest {

/// Why the line scanner stopped before the end of its input.
enum class ScanStop : std::uint8_t {
    None,           ///< all complete lines were given out
    BinaryContent,  ///< a control byte other than tab, CR and LF (ScanResult::byte)
    LineTooLong,    ///< a line longer than the limit
};

struct ScanResult {
    std::size_t used = 0;           ///< bytes consumed: complete lines (all of them when at the end)
    ScanStop stop = ScanStop::None;
    unsigned char byte = 0;         ///< the offending byte for BinaryContent
};

/// Splits data[0, size) into lines ended by LF, CR LF or CR and gives each, without its end, to
/// onLine(std::string_view). An unfinished last line is left for the next call (with what
/// follows) unless `atEnd`; a CR LF split between two calls is one line end. Stops at a control
/// byte or a line longer than `maxLine`. The lines are independent of each other: a piece of
/// whole lines can be scanned on its own.
template <typename OnLine>
ScanResult ScanLines(const char* data, std::size_t size, bool atEnd, std::size_t maxLine, OnLine&& onLine) {
    // Bytes that end a scan: line ends and control characters other than tab.
    static constexpr auto kStop = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 0x20; ++c) {
            t[static_cast<std::size_t>(c)] = c != '\t';
        }
        t[0x7F] = true;
        return t;
    }();
    std::size_t p = 0;
    while (p < size) {
        std::size_t q = p;
        // Eight bytes at a time while none is below 0x20 (this includes tab) or 0x7F: each test is
        // exact for "any byte", which is all that is asked here.
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        constexpr std::uint64_t kHighs = 0x8080808080808080;
        while (q + 8 <= size) {
            std::uint64_t x = 0;
            std::memcpy(&x, data + q, 8);
            const std::uint64_t del = x ^ (kOnes * 0x7F);
            if ((((x - kOnes * 0x20) & ~x) | ((del - kOnes) & ~del)) & kHighs) {
                break;
            }
            q += 8;
        }
        while (q < size && !kStop[static_cast<unsigned char>(data[q])]) {
            ++q;
        }
        if (q - p > maxLine) {
            return {p, ScanStop::LineTooLong, 0};
        }
        if (q == size) {
            if (!atEnd) {
                return {p, ScanStop::None, 0};
            }
            onLine(std::string_view(data + p, q - p));
            return {size, ScanStop::None, 0};
        }
        const char c = data[q];
        if (c == '\n') {
            onLine(std::string_view(data + p, q - p));
            p = q + 1;
        } else if (c == '\r') {
            if (q + 1 == size && !atEnd) {
                return {p, ScanStop::None, 0};  // a CR LF may be split between two pieces
            }
            onLine(std::string_view(data + p, q - p));
            p = q + 1;
            if (p < size && data[p] == '\n') {
                ++p;
            }
        } else {
            return {p, ScanStop::BinaryContent, static_cast<unsigned char>(c)};
        }
    }
    return {p, ScanStop::None, 0};
}

}  // namespace kest
