// SPDX-License-Identifier: MIT
#include "tools/orvel/json_input.h"

#include <algorithm>
#include <charconv>

#include "tools/orvel/key_names.h"

namespace orvel::tool {

[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw JsonInputError(path, message);
}

std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}
std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

void ExpectObject(const Json& v, const std::string& path,
                  std::initializer_list<std::string_view> allowed) {
    if (!v.is_object()) Fail(path, "must be an object");
    for (const auto& item : v.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
            Fail(Join(path, item.key()), "unknown field");
        }
    }
}

const Json& ExpectArray(const Json& v, const std::string& path, std::size_t maxSize) {
    if (!v.is_array()) Fail(path, "must be an array");
    if (v.size() > maxSize) Fail(path, "at most " + std::to_string(maxSize) + " entries");
    return v;
}

int64_t ReadInt(const Json& v, const std::string& path, int64_t lo, int64_t hi) {
    if (!v.is_number_integer()) Fail(path, "must be an integer");
    // Unsigned values above the signed range are out of every range we accept.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) {
        Fail(path, "out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    int64_t n = v.get<int64_t>();
    if (n < lo || n > hi) {
        Fail(path, "out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return n;
}

std::string ReadString(const Json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, "must be a string");
    return v.get<std::string>();
}

std::optional<int64_t> HashNumber(std::string_view text) {
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

int64_t NumberInRange(int64_t n, const std::string& path, int64_t hi) {
    if (n < 0 || n > hi) Fail(path, "out of range 0.." + std::to_string(hi));
    return n;
}

uint16_t CodeFromText(std::string_view text, const std::string& path, int64_t hi) {
    if (auto code = KeyCodeFromJsonName(text)) return *code;
    if (auto n = HashNumber(text)) return uint16_t(NumberInRange(*n, path, hi));
    Fail(path, "unknown key name \"" + std::string(text) + "\"");
}

uint16_t ReadCode(const Json& v, const std::string& path, int64_t hi) {
    if (v.is_string()) return CodeFromText(v.get<std::string>(), path, hi);
    if (v.is_number_integer()) return uint16_t(ReadInt(v, path, 0, hi));
    Fail(path, "must be a key name or a number");
}

std::vector<uint8_t> ReadHex(const Json& v, const std::string& path, std::size_t exactSize) {
    std::string text = ReadString(v, path);
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) Fail(path, "hex digits come in pairs");
    if (exactSize && text.size() != 2 * exactSize) {
        Fail(path, "must be " + std::to_string(exactSize) + " bytes of hex");
    }
    std::vector<uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) Fail(path, "not a hex digit");
        bytes[i] = uint8_t(hi * 16 + lo);
    }
    return bytes;
}

std::string Hex(const uint8_t* bytes, std::size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace orvel::tool
