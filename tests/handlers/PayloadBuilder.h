// Payloads written field by field, little-endian, as the server sends them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace handlertest {

class Payload {
public:
    Payload& I8(int8_t v) { return Raw(&v, 1); }
    Payload& U8(uint8_t v) { return Raw(&v, 1); }
    Payload& I16(int16_t v) { return Raw(&v, 2); }
    Payload& U16(uint16_t v) { return Raw(&v, 2); }
    Payload& I32(int32_t v) { return Raw(&v, 4); }
    Payload& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, '\0');
        return *this;
    }
    // The text cut or zero-padded to n bytes (no terminating zero when it fills them).
    Payload& Fixed(size_t n, const std::string& text) {
        std::string field = text.substr(0, n);
        field.resize(n, '\0');
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    Payload& Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\0');
        return *this;
    }
    Payload& Append(const Payload& other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    Payload& Raw(const void* data, size_t n) {
        const char* p = static_cast<const char*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    const char* Data() const { return bytes.empty() ? nullptr : bytes.data(); }
    int32_t Length() const { return int32_t(bytes.size()); }

    std::vector<char> bytes;
};

} // namespace handlertest
