#include "platform/crypto/unpadded_digest.h"

#include <openssl/md5.h>
#include <openssl/sha.h>

#include <cstdint>

// The block functions are reached only through the older per-algorithm
// interface, which OpenSSL 3 marks as deprecated.
// The warning is silenced here, not through the headers: another source
// compiled in the same unit may have read them first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace platform::crypto {

namespace {

template <class Word>
void append_big_endian(std::string& out, Word w) {
    for (int shift = static_cast<int>(sizeof(Word)) * 8 - 8; shift >= 0; shift -= 8)
        out += static_cast<char>((w >> shift) & 0xff);
}

void append_little_endian(std::string& out, std::uint32_t w) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((w >> shift) & 0xff);
}

}  // namespace

std::size_t block_size(Hash hash) { return hash == Hash::sha384 || hash == Hash::sha512 ? 128 : 64; }

std::string unpadded_digest(Hash hash, std::string_view blocks) {
    blocks = blocks.substr(0, blocks.size() - blocks.size() % block_size(hash));
    std::string out;
    switch (hash) {
        case Hash::md5: {
            MD5_CTX c;
            MD5_Init(&c);
            MD5_Update(&c, blocks.data(), blocks.size());
            for (auto w : {c.A, c.B, c.C, c.D}) append_little_endian(out, w);
            return out;
        }
        case Hash::sha1: {
            SHA_CTX c;
            SHA1_Init(&c);
            SHA1_Update(&c, blocks.data(), blocks.size());
            for (auto w : {c.h0, c.h1, c.h2, c.h3, c.h4}) append_big_endian(out, w);
            return out;
        }
        case Hash::sha224:
        case Hash::sha256: {
            SHA256_CTX c;
            if (hash == Hash::sha224)
                SHA224_Init(&c);
            else
                SHA256_Init(&c);
            SHA256_Update(&c, blocks.data(), blocks.size());
            for (auto w : c.h) append_big_endian(out, w);
            return out.substr(0, hash == Hash::sha224 ? 28 : 32);
        }
        case Hash::sha384:
        case Hash::sha512: {
            SHA512_CTX c;
            if (hash == Hash::sha384)
                SHA384_Init(&c);
            else
                SHA512_Init(&c);
            SHA512_Update(&c, blocks.data(), blocks.size());
            for (auto w : c.h) append_big_endian(out, w);
            return out.substr(0, hash == Hash::sha384 ? 48 : 64);
        }
    }
    return out;
}

}  // namespace platform::crypto

#pragma GCC diagnostic pop
