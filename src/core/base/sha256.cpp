/*
 * Computes SHA-256 digests as hex text, either of bytes in memory or of a file read in pieces.
 * Both entry points feed one Hasher, which gathers input into 64-byte blocks and mixes each full
 * block into eight running words, so memory use does not grow with the input. The digest is taken
 * last, since asking for it pads the message through the same path.
 */
#include "core/base/sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace kest {
namespace {

// SHA-256 as FIPS 180-4 defines it, section 6.2. Our own rather than OpenSSL's: every run of the
// terminal would otherwise load (or, linked in, relocate) the whole of libcrypto for a digest that
// only the edits files and the examination store ask for.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be from 1 to 31: at 0 the left shift would be by the full 32 bits, which is undefined.
constexpr std::uint32_t Rotate(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Good for one message: Hex adds padding to the state, so a later Add or second Hex would continue
// from the padded message.
class Hasher {
public:
    void Add(const unsigned char* data, std::size_t size) {
        length_ += size;
        while (size > 0) {
            const std::size_t take = std::min(size, block_.size() - used_);
            std::copy(data, data + take, block_.begin() + static_cast<std::ptrdiff_t>(used_));
            used_ += take;
            data += take;
            size -= take;
            // A full block is used up at once, so between calls used_ is at most 63 and the first
            // padding byte has room.
            if (used_ == block_.size()) {
                Compress();
                used_ = 0;
            }
        }
    }

    std::string Hex() {
        // Taken before the padding, because Add counts padding bytes into length_ too.
        const std::uint64_t bits = length_ * 8;
        const unsigned char one = 0x80;
        Add(&one, 1);
        const unsigned char zero = 0;
        // The zeros leave 8 bytes for the length. After a 3-byte message used_ is 4, and 52 zeros
        // reach 56; after a 56-byte one it is 57, so 7 zeros complete that block and 56 more go
        // into another.
        while (used_ != 56) {
            Add(&zero, 1);
        }
        // High byte first; the eighth byte fills the block and so triggers the last Compress.
        for (int i = 7; i >= 0; --i) {
            const auto b = static_cast<unsigned char>(bits >> (8 * i));
            Add(&b, 1);
        }
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (const std::uint32_t word : state_) {
            for (int i = 28; i >= 0; i -= 4) {
                hex += kDigits[(word >> i) & 15];
            }
        }
        return hex;
    }

private:
    void Compress() {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t t = 0; t < 16; ++t) {
            // Bytes are joined high byte first whatever the processor's order: 61 62 63 80 gives
            // 0x61626380.
            w[t] = std::uint32_t{block_[4 * t]} << 24 | std::uint32_t{block_[4 * t + 1]} << 16 |
                   std::uint32_t{block_[4 * t + 2]} << 8 | std::uint32_t{block_[4 * t + 3]};
        }
        for (std::size_t t = 16; t < 64; ++t) {
            const std::uint32_t s0 = Rotate(w[t - 15], 7) ^ Rotate(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = Rotate(w[t - 2], 17) ^ Rotate(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
        for (std::size_t t = 0; t < 64; ++t) {
            const std::uint32_t sum1 = Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25);
            const std::uint32_t choose = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + sum1 + choose + kRound[t] + w[t];
            const std::uint32_t sum0 = Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = sum0 + majority;
            // Shifted from h down so that each takes its neighbour's old value; e needs d before c
            // replaces it.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding to the old words, not replacing them, chains this block to those before it; sums
        // wrap modulo 2^32.
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
        state_[4] += e;
        state_[5] += f;
        state_[6] += g;
        state_[7] += h;
    }

    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> block_{};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    Hasher h;
    h.Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return h.Hex();
}

std::string Sha256HexOfFile(const std::string& path, int& error) {
    error = 0;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return {};
    }
    Hasher h;
    std::array<unsigned char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Saved before close, which may change errno.
            error = errno;
            ::close(fd);
            return {};
        }
        if (got == 0) {
            break;
        }
        h.Add(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return h.Hex();
}

}  // namespace kest
