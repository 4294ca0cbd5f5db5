/*
 * Makes player tokens from random bytes, checks the shape of one that is handed in, and turns it
 * into the hash that storage keeps. The functions share no state. WellFormed spells out the length
 * and alphabet Make produces, so a change to either must be made in both.
 */
#include "api/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace server::Tokens {

namespace {

constexpr size_t kBytes = 32;
constexpr size_t kLength = 43;  // 256 bits in base64url, unpadded
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string Make() {
    std::array<unsigned char, kBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
    std::string token;
    token.reserve(kLength);
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        // At most 4 bits are still unread from earlier bytes, so what shifts out of the 32-bit acc
        // has already been written.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            token.push_back(kAlphabet[(acc >> bits) & 0x3F]);
        }
    }
    // 256 bits make 42 whole characters and leave 4 bits, which two zero bits widen into the 43rd.
    if (bits > 0) token.push_back(kAlphabet[(acc << (6 - bits)) & 0x3F]);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return token;
}

bool WellFormed(std::string_view token) {
    if (token.size() != kLength) return false;
    for (char c : token) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string Hash(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(token.data(), token.size(), digest.data(), &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

bool SameHash(std::string_view a, std::string_view b) {
    // Sizes first, since the comparison reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server::Tokens
