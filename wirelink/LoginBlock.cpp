/*
 * Builds and checks the 64-byte credential block of a login. The client side derives a verifier
 * from account and password and stores its keyed digest of the salt behind the account name. The
 * checking side reads the name, supplies the verifier belonging to it, and compares digests made
 * with the same salt.
 */
#include "wirelink/LoginBlock.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <random>

namespace wirelink {
namespace {

constexpr char kVerifierTag[] = "wirelink-login";

void Digest(const Salt& salt, const Verifier& verifier, unsigned char* out) {
    unsigned int length = 0;
    HMAC(EVP_sha256(), verifier.data(), int(verifier.size()), salt.data(), salt.size(), out, &length);
}

} // namespace

// The zero bytes keep the parts apart: account "ab" with password "c" hashes differently from "a"
// with "bc".
Verifier MakeVerifier(const std::string& account, const std::string& password) {
    std::string text;
    text.append(kVerifierTag, sizeof(kVerifierTag)); // with its terminating zero as separator
    text.append(account);
    text.push_back('\0');
    text.append(password);
    Verifier v{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), v.data());
    // The joined text contains the password, so it is overwritten before its memory is released.
    OPENSSL_cleanse(text.data(), text.size());
    return v;
}

bool BuildLoginBlock(const Salt& salt, const char* account, const char* password, char* out, size_t capacity) {
    if (!account || !password || !out || capacity < kLoginBlockBytes) return false;
    size_t accountLength = std::strlen(account);
    // At most 31 bytes leave room for the terminating zero that LoginBlockAccount searches for.
    if (accountLength == 0 || accountLength >= kAccountField) return false;
    std::memset(out, 0, kLoginBlockBytes);
    std::memcpy(out, account, accountLength);
    Verifier v = MakeVerifier(account, password);
    Digest(salt, v, reinterpret_cast<unsigned char*>(out + kAccountField));
    OPENSSL_cleanse(v.data(), v.size());
    return true;
}

std::string LoginBlockAccount(const char* block) {
    const void* end = std::memchr(block, 0, kAccountField);
    if (!end) return {};
    return std::string(block, static_cast<const char*>(end) - block);
}

// Reads only the digest half of the block; the name is not compared here, so the caller must pass
// the verifier of that account.
bool CheckLoginBlock(const Salt& salt, const char* block, const Verifier& verifier) {
    unsigned char expected[kDigestBytes];
    Digest(salt, verifier, expected);
    return CRYPTO_memcmp(expected, block + kAccountField, kDigestBytes) == 0;
}

Salt RandomSalt() {
    Salt salt{};
    if (RAND_bytes(salt.data(), int(salt.size())) != 1) {
        std::random_device rd;
        for (auto& b : salt)
            b = static_cast<unsigned char>(rd());
    }
    return salt;
}

} // namespace wirelink
