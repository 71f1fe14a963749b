/*
 * Computes SHA-256 digests as hex text, for bytes in memory or for a file. Both functions feed a
 * Digest, which owns one OpenSSL context: it is set up in the constructor, fed by Add and ended by
 * Hex.
 */
#include "core/store/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

namespace kest {

namespace {

// OpenSSL's digest (libcrypto): the well-kept implementation, with the CPU's SHA instructions.
class Digest {
public:
    Digest() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
    }
    void Add(const void* data, std::size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
    // Ends the digest, so it is called once, after the last Add. The high half of a byte comes
    // first: 0xaf gives "af".
    std::string Hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx_.get(), md.data(), &len);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < len; ++i) {
            out += kHex[md[i] >> 4];
            out += kHex[md[i] & 15];
        }
        return out;
    }

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx_;
};

}  // namespace

std::string Sha256Hex(std::span<const unsigned char> bytes) {
    Digest d;
    d.Add(bytes.data(), bytes.size());
    return d.Hex();
}

std::optional<std::string> Sha256OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Digest d;
    std::array<char, 1 << 16> block;
    while (in) {
        in.read(block.data(), block.size());
        // The last read is usually short and sets the fail bit, yet gcount still tells how many
        // bytes arrived, so the tail is hashed too.
        d.Add(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return d.Hex();
}

}  // namespace kest
