/*
 * Builds a keyed one-block transform and drives it over messages in five modes, with padding as a
 * separate step. make_cipher picks OpenSSL in ECB mode or AesAnyKey, and apply_mode does the
 * chaining itself on top of encrypt_block and decrypt_block. A caller that wants padding applies
 * pad before encrypting and unpad after decrypting, since apply_mode returns exactly as many bytes
 * as it gets. Bad names, keys or a missing IV come back as error values, while an OpenSSL failure
 * goes to platform::fatal.
 */
#include "domain/script/crypto_js/ciphers.h"
#include "domain/script/crypto_js/codec.h"

#include <openssl/evp.h>

#include "domain/script/crypto_js/aes_any_key.h"
#include "domain/script/helpers/error_text.h"
#include "platform/result.h"

namespace domain::script::crypto_js {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// OpenSSL takes the key as a bare pointer and reads the cipher's full key length from it, so key
// must hold that many bytes. Its own padding is off because it would add a block or hold one back,
// and run expects each block out at once.
Ctx keyed(EVP_CIPHER const* cipher, std::string_view key, bool encrypt) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) platform::fatal("OpenSSL cipher context failed");
    auto const* k = reinterpret_cast<unsigned char const*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        platform::fatal("OpenSSL cipher set-up failed");
    return ctx;
}

// Transforms in place. ECB carries nothing from one block to the next, so the same context serves
// call after call.
void run(EVP_CIPHER_CTX* ctx, unsigned char* block, std::size_t size) {
    int out = 0;
    if (EVP_CipherUpdate(ctx, block, &out, block, static_cast<int>(size)) != 1 ||
        out != static_cast<int>(size))
        platform::fatal("OpenSSL block transform failed");
}

platform::rhai::EvalError failure(std::string text) { return crypto_error(text); }

platform::rhai::EvalError type_error(std::string text) { return helpers::script_error("TypeError", text); }

bool is_mode(std::string_view mode) {
    return mode == "ECB" || mode == "CBC" || mode == "CFB" || mode == "OFB" || mode == "CTR";
}

bool is_padding(std::string_view padding) {
    return padding == "Pkcs7" || padding == "AnsiX923" || padding == "Iso97971" || padding == "ZeroPadding" ||
           padding == "NoPadding";
}

}  // namespace

// Holds either the two OpenSSL contexts or any, not both; the block methods test any first because
// the contexts are null beside it.
struct BlockCipher::Contexts {
    Ctx encrypt;
    Ctx decrypt;
    // AES keys of other sizes than 16, 24 and 32 bytes.
    std::optional<AesAnyKey> any;
};

BlockCipher::BlockCipher(std::unique_ptr<Contexts> contexts, std::size_t block_size)
    : contexts_(std::move(contexts)), block_size_(block_size) {}
// The moves and the destructor are defined here because destroying the unique_ptr needs the
// complete Contexts. A moved-from cipher has no contexts left and must not transform blocks.
BlockCipher::BlockCipher(BlockCipher&&) noexcept = default;
BlockCipher& BlockCipher::operator=(BlockCipher&&) noexcept = default;
BlockCipher::~BlockCipher() = default;

void BlockCipher::encrypt_block(unsigned char* block) const {
    if (contexts_->any) return contexts_->any->encrypt_block(block);
    run(contexts_->encrypt.get(), block, block_size_);
}
void BlockCipher::decrypt_block(unsigned char* block) const {
    if (contexts_->any) return contexts_->any->decrypt_block(block);
    run(contexts_->decrypt.get(), block, block_size_);
}

CryptoResult<BlockCipher> make_cipher(std::string_view algorithm, std::optional<std::string_view> key) {
    EVP_CIPHER const* cipher = nullptr;
    auto contexts = std::make_unique<BlockCipher::Contexts>();
    std::string key_bytes;
    std::size_t block = 16;
    if (algorithm == "AES") {
        // An empty key and a missing one both give n = 0 but stay distinct: the first reaches
        // AesAnyKey with size 0, the second with no size.
        std::size_t n = key ? key->size() : 0;
        if (key && n == 16)
            cipher = EVP_aes_128_ecb();
        else if (key && n == 24)
            cipher = EVP_aes_192_ecb();
        else if (key && n == 32)
            cipher = EVP_aes_256_ecb();
        else
            contexts->any.emplace(key.value_or(std::string_view()),
                                  key ? std::optional<double>(static_cast<double>(n)) : std::nullopt);
        if (key) key_bytes = std::string(*key);
    } else if (algorithm == "DES" || algorithm == "TripleDES") {
        bool triple = algorithm == "TripleDES";
        if (!key)
            return platform::unexpected(
                type_error(triple ? "Cannot read properties of undefined (reading 'length')"
                                  : "Cannot read properties of undefined (reading '1')"));
        // Key words missing from a short key count as zero bits.
        auto part = [&](std::size_t from) {
            // The test on from keeps substr from throwing when the key ends before this part; the
            // resize then fills up to 8 bytes, so a 3-byte key gets five zeros.
            std::string k = from < key->size() ? std::string(key->substr(from, 8)) : std::string();
            k.resize(8, '\0');
            return k;
        };
        // Counts a partly filled word as whole: 13 bytes make 4 words and pass the check below,
        // while 12 bytes make 3 and fail.
        std::size_t words = (key->size() + 3) / 4;
        if (triple && words != 2 && words != 4 && words < 6)
            return platform::unexpected(
                failure("Invalid key length - 3DES requires the key length to be 64, 128, 192 or >192."));
        // Single DES is triple DES with one key three times (encrypt,
        // decrypt, encrypt cancel to one encryption); OpenSSL keeps plain
        // DES in its legacy provider.
        if (!triple || words == 2)
            key_bytes = part(0) + part(0) + part(0);
        else if (words < 6)
            key_bytes = part(0) + part(8) + part(0);
        else
            key_bytes = part(0) + part(8) + part(16);
        // Each branch above joins three 8-byte parts, the 24 bytes this cipher reads. Key bytes
        // after those used are ignored.
        cipher = EVP_des_ede3_ecb();
        block = 8;
    } else {
        return platform::unexpected(failure("CryptoJS." + std::string(algorithm) + " is not supported"));
    }
    // cipher is still null when AesAnyKey does the work. Otherwise two contexts are needed, as
    // each is set up for one direction.
    if (cipher) {
        contexts->encrypt = keyed(cipher, key_bytes, true);
        contexts->decrypt = keyed(cipher, key_bytes, false);
    }
    return BlockCipher(std::move(contexts), block);
}

CryptoResult<void> check_mode(std::string_view mode, Direction direction) {
    if (is_mode(mode)) return {};
    return platform::unexpected(type_error(
        direction == Direction::encrypt ? "Cannot read properties of undefined (reading 'createEncryptor')"
                                        : "Cannot read properties of undefined (reading 'createDecryptor')"));
}

CryptoResult<std::string> apply_mode(BlockCipher const& cipher, std::string_view mode,
                                     std::optional<std::string_view> iv, std::string_view data,
                                     Direction direction) {
    std::size_t b = cipher.block_size();
    // Comes before the look at the IV and the data, so an unknown mode fails even for empty input.
    if (auto known = check_mode(mode, direction); !known) return platform::unexpected(known.error());
    // crypto-js reads the IV's words when it runs the first block.
    if (!iv && mode != "ECB" && !data.empty())
        return platform::unexpected(type_error(mode == "CTR"
                                                   ? "Cannot read properties of undefined (reading 'slice')"
                                                   : "Cannot read properties of undefined (reading '0')"));
    std::string reg(b, '\0');
    // Replaces as many bytes as it inserts, so reg stays one block long: a short IV keeps zeros at
    // its end and a long one is cut.
    if (iv) reg.replace(0, std::min(b, iv->size()), iv->substr(0, b));
    auto* r = reinterpret_cast<unsigned char*>(reg.data());
    bool enc = direction == Direction::encrypt;
    std::string out;
    out.reserve(data.size() + b);
    for (std::size_t at = 0; at < data.size(); at += b) {
        std::string_view chunk = data.substr(at, b);
        if (mode == "ECB" || mode == "CBC") {
            std::string block(chunk);
            block.resize(b, '\0');
            auto* p = reinterpret_cast<unsigned char*>(block.data());
            if (mode == "ECB") {
                enc ? cipher.encrypt_block(p) : cipher.decrypt_block(p);
            } else if (enc) {
                // CBC mixes in the previous ciphertext block, or the IV for the first, before
                // encrypting.
                for (std::size_t k = 0; k < b; ++k) p[k] ^= r[k];
                cipher.encrypt_block(p);
                reg = block;
                // Assigning to reg may move its buffer, so r has to be fetched again.
                r = reinterpret_cast<unsigned char*>(reg.data());
            } else {
                // Decryption overwrites the block, but the next round needs its ciphertext, so
                // that is kept first.
                std::string next = block;
                cipher.decrypt_block(p);
                for (std::size_t k = 0; k < b; ++k) p[k] ^= r[k];
                reg = next;
                r = reinterpret_cast<unsigned char*>(reg.data());
            }
            out += block;
            continue;
        }
        // The stream modes encrypt a copy of the register, as CTR still has to count up from the
        // old value. Both directions use encrypt_block, since XOR with the same stream undoes
        // itself.
        std::string stream = reg;
        auto* s = reinterpret_cast<unsigned char*>(stream.data());
        cipher.encrypt_block(s);
        std::string piece(chunk);
        for (std::size_t k = 0; k < piece.size(); ++k) piece[k] = static_cast<char>(piece[k] ^ s[k]);
        if (mode == "OFB") {
            reg = stream;
        } else if (mode == "CTR") {
            // Adds one to the register as a big-endian number, carrying left while a byte wraps to
            // zero: 00 ff becomes 01 00, and all ff becomes all zeros.
            for (std::size_t k = b; k-- > 0;)
                if (++reinterpret_cast<unsigned char&>(reg[k]) != 0) break;
        } else {
            // CFB feeds back the ciphertext, which is the output when encrypting and the input
            // when decrypting. A short last piece is filled up to keep the register at block size.
            reg = std::string(enc ? piece : chunk);
            reg.resize(b, '\0');
        }
        r = reinterpret_cast<unsigned char*>(reg.data());
        out += piece;
    }
    // ECB and CBC append whole blocks, so a short last one has to be cut: 20 bytes in give 32 here
    // and 20 out.
    out.resize(data.size());
    return out;
}

CryptoResult<std::string> pad(std::string data, std::string_view padding, std::size_t b) {
    // Lies between 1 and b: with b = 16, 13 bytes give 3, and 16 bytes give 16, a whole extra
    // block for the schemes that must leave a mark.
    std::size_t n = b - data.size() % b;
    if (padding == "Pkcs7") {
        data.append(n, static_cast<char>(n));
    } else if (padding == "AnsiX923") {
        data.append(n - 1, '\0');
        data += static_cast<char>(n);
    } else if (padding == "Iso97971") {
        // The marker is added even to whole blocks, so 16 bytes grow to 17 and then to 32.
        data += '\x80';
        while (data.size() % b) data += '\0';
    } else if (padding == "ZeroPadding") {
        if (n != b) data.append(n, '\0');
    } else if (padding != "NoPadding") {
        return platform::unexpected(type_error("Cannot read properties of undefined (reading 'pad')"));
    }
    return data;
}

CryptoResult<std::string> unpad(std::string data, std::string_view padding) {
    // Checked before the return for empty data, so an unknown scheme fails there too.
    if (!is_padding(padding))
        return platform::unexpected(type_error("Cannot read properties of undefined (reading 'unpad')"));
    if (data.empty()) return data;
    if (padding == "Pkcs7" || padding == "AnsiX923") {
        auto v = static_cast<unsigned char>(data.back());
        // Only the last byte is read as the count: 16 bytes ending in 3 leave 13, a 0 removes
        // nothing, and a count above the size leaves nothing.
        data.resize(v > data.size() ? 0 : data.size() - v);
    } else if (padding == "Iso97971") {
        while (!data.empty() && data.back() == '\0') data.pop_back();
        // After the zeros, one more byte goes as the marker, whatever its value; data of zeros
        // alone is already empty here.
        if (!data.empty()) data.pop_back();
    } else if (padding == "ZeroPadding") {
        while (!data.empty() && data.back() == '\0') data.pop_back();
    }
    return data;
}

}  // namespace domain::script::crypto_js
