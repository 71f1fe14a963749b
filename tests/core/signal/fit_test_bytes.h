#pragma once

// A writer of FIT bytes for the tests: definitions, data messages (normal and compressed-timestamp
// headers, either byte order, developer fields) and a file with its header and CRC.
#include <cstdint>
#include <string>
#include <vector>

#include "core/signal/fit_reader.h"

namespace kest::test {

struct FitField {
    std::uint8_t number = 0;
    std::uint8_t size = 0;
    std::uint8_t baseType = 0x84;  // uint16
};

class FitWriter {
public:
    /// A definition of local type `local` for message `global`; `devSizes`: developer fields' sizes.
    FitWriter& Define(std::uint8_t local, std::uint16_t global, std::vector<FitField> fields, bool bigEndian = false,
                      std::vector<std::uint8_t> devSizes = {}) {
        data_ += static_cast<char>(0x40 | (devSizes.empty() ? 0 : 0x20) | local);
        data_ += '\0';
        data_ += static_cast<char>(bigEndian ? 1 : 0);
        Put(global, 2, bigEndian);
        data_ += static_cast<char>(fields.size());
        for (const FitField& f : fields) {
            data_ += static_cast<char>(f.number);
            data_ += static_cast<char>(f.size);
            data_ += static_cast<char>(f.baseType);
        }
        if (!devSizes.empty()) {
            data_ += static_cast<char>(devSizes.size());
            for (std::size_t i = 0; i < devSizes.size(); ++i) {
                data_ += static_cast<char>(i);
                data_ += static_cast<char>(devSizes[i]);
                data_ += '\0';
            }
        }
        big_[local & 15] = bigEndian;
        return *this;
    }
    /// A data message: each value written in `sizes[i]` bytes in the definition's byte order.
    FitWriter& Data(std::uint8_t local, const std::vector<std::uint32_t>& values, const std::vector<std::uint8_t>& sizes) {
        data_ += static_cast<char>(local & 15);
        for (std::size_t i = 0; i < values.size(); ++i) Put(values[i], sizes[i], big_[local & 15]);
        return *this;
    }
    /// A data message with a compressed-timestamp header (local type 0-3, 5-bit time offset).
    FitWriter& Compressed(std::uint8_t local, std::uint8_t offset, const std::vector<std::uint32_t>& values,
                          const std::vector<std::uint8_t>& sizes) {
        data_ += static_cast<char>(0x80 | ((local & 3) << 5) | (offset & 0x1F));
        for (std::size_t i = 0; i < values.size(); ++i) Put(values[i], sizes[i], big_[local & 3]);
        return *this;
    }
    /// Raw bytes in the data.
    FitWriter& Raw(const std::string& bytes) {
        data_ += bytes;
        return *this;
    }
    /// The whole file: a 14-byte header (with its CRC when `headerCrc`), the data, the file CRC.
    std::string File(bool headerCrc = true) const {
        std::string f;
        f += static_cast<char>(14);
        f += static_cast<char>(0x20);  // protocol 2.0
        f += static_cast<char>(0x08);  // profile 21.40, little-endian
        f += static_cast<char>(0x08);
        std::string size;
        for (int i = 0; i < 4; ++i) size += static_cast<char>((data_.size() >> (8 * i)) & 0xFF);
        f += size;
        f += ".FIT";
        const std::uint16_t hc = headerCrc ? FitCrc(f) : 0;
        f += static_cast<char>(hc & 0xFF);
        f += static_cast<char>(hc >> 8);
        f += data_;
        const std::uint16_t c = FitCrc(f);
        f += static_cast<char>(c & 0xFF);
        f += static_cast<char>(c >> 8);
        return f;
    }
    std::size_t DataSize() const { return data_.size(); }

private:
    void Put(std::uint32_t v, std::size_t size, bool big) {
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t shift = 8 * (big ? size - 1 - i : i);
            data_ += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    std::string data_;
    bool big_[16] = {};
};

/// A FIT file with a file_id (time_created) and HRV messages of five intervals each (ms), the
/// last one padded with 0xFFFF.
inline std::string FitWithIntervals(const std::vector<std::uint32_t>& ms, std::uint32_t created = 1'000'000'000) {
    FitWriter w;
    w.Define(0, kFitFileId, {{0, 1, 0}, {4, 4, 0x86}}).Data(0, {4, created}, {1, 4});
    w.Define(1, kFitHrv, {{0, 10, 0x84}});
    for (std::size_t i = 0; i < ms.size(); i += 5) {
        std::vector<std::uint32_t> five;
        for (std::size_t k = i; k < i + 5; ++k) five.push_back(k < ms.size() ? ms[k] : 0xFFFF);
        w.Data(1, five, {2, 2, 2, 2, 2});
    }
    return w.File();
}

}  // namespace kest::test
