/*
 * Checks hex digests of strings against known values and a file's digest against that of its
 * bytes, and that a file that cannot be opened gives an empty digest and its errno value.
 */
#include "core/base/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kest {
namespace {

TEST(Sha256, KnownDigests) {
    // FIPS 180-4 examples.
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Exactly 15,625 blocks of 64 bytes, so the padding needs a block of its own.
    const std::string million(1000000, 'a');
    EXPECT_EQ(Sha256Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, OfAFileAsOfItsBytesAndAMissingFileSaysWhy) {
    const std::string path = ::testing::TempDir() + "sha256_test.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text(200000, 'x');
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // Starts nonzero to show that success sets it to 0.
    int error = -1;
    EXPECT_EQ(Sha256HexOfFile(path, error), Sha256Hex(text));
    EXPECT_EQ(error, 0);
    std::remove(path.c_str());
    EXPECT_TRUE(Sha256HexOfFile(path, error).empty());
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace kest
