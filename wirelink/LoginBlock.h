// The login request's 64-byte credential block. The password never travels: the block holds the account name and
// HMAC-SHA256(key = the account's verifier, message = the salt of the server's greeting), where the verifier is
// SHA-256("wirelink-login" 0 account 0 password). A fresh salt per connection keeps a captured block from being
// replayed on another connection; the server may store the verifier instead of the password.
#pragma once

#include "wirelink/Frame.h"

#include <array>
#include <cstdint>
#include <string>

namespace wirelink {

constexpr size_t kLoginBlockBytes = 64;
constexpr size_t kAccountField = 32; // account name, zero-padded; at most 31 bytes
constexpr size_t kDigestBytes = 32;

using Verifier = std::array<unsigned char, kDigestBytes>;
using Salt = std::array<unsigned char, kSaltSize>;

Verifier MakeVerifier(const std::string& account, const std::string& password);

// false when the account is empty or longer than 31 bytes, or capacity is below 64.
bool BuildLoginBlock(const Salt& salt, const char* account, const char* password, char* out, size_t capacity);

// The account name inside a block ("" when the field is not zero-terminated).
std::string LoginBlockAccount(const char* block);
// Constant-time check of a block against an account's verifier and the connection's salt.
bool CheckLoginBlock(const Salt& salt, const char* block, const Verifier& verifier);

// A random salt for a greeting.
Salt RandomSalt();

} // namespace wirelink
