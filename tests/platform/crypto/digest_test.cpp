#include "platform/crypto/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::crypto {
namespace {

struct DigestCase {
    char const* name;
    Hash hash;
    std::string input;
    char const* hex;
};

constexpr char kTwoBlock[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

// FIPS 180-2 appendix examples and RFC 1321 section A.5.
TEST(Digest, KnownAnswers) {
    DigestCase const cases[] = {
        {"md5 empty", Hash::md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5 abc", Hash::md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5 message digest", Hash::md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"sha1 empty", Hash::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"sha1 abc", Hash::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1 two blocks", Hash::sha1, kTwoBlock, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"sha256 empty", Hash::sha256, "",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"sha256 abc", Hash::sha256, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha256 two blocks", Hash::sha256, kTwoBlock,
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"sha256 a million a", Hash::sha256, std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"sha224 abc", Hash::sha224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"sha384 abc", Hash::sha384, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"sha512 abc", Hash::sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
        {"sha512 two blocks", Hash::sha512,
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pq"
         "rstnopqrstu",
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
         "c7d329eeb6dd26545e96e55b874be909"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digest_hex(c.hash, c.input), c.hex);
        EXPECT_EQ(digest(c.hash, c.input).size(), digest_size(c.hash));
    }
}

TEST(Digest, FixedSizeFormsAgreeWithTheGeneralOne) {
    std::string const data = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(to_bytes(md5(data)), digest(Hash::md5, data));
    EXPECT_EQ(to_bytes(sha1(data)), digest(Hash::sha1, data));
    EXPECT_EQ(to_bytes(sha512(data)), digest(Hash::sha512, data));
    EXPECT_EQ(to_hex(sha256(data)), sha256_hex(data));
    EXPECT_EQ(sha256_hex(data), "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592");
}

// Pieces that straddle the 64-byte block in every way must give the one-shot
// digest, and the hasher must start over after finish.
TEST(Sha256Hasher, PiecesGiveTheOneShotDigest) {
    std::string data;
    for (int i = 0; i < 1000; ++i) data.push_back(static_cast<char>(i * 7 + 3));
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
        SCOPED_TRACE(piece);
        Sha256Hasher h;
        for (std::size_t at = 0; at < data.size(); at += piece)
            h.update(std::string_view(data).substr(at, piece));
        EXPECT_EQ(h.finish(), sha256(data));
        h.update("abc");
        EXPECT_EQ(to_hex(h.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }
    Sha256Hasher empty;
    EXPECT_EQ(empty.finish(), sha256(""));
}

}  // namespace
}  // namespace platform::crypto
