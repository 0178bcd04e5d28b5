// SPDX-License-Identifier: MIT
#pragma once
// Reading the tool's JSON input: every accessor checks type and range and names the field
// at fault (as "keys[3].events[0].delay") in the error it throws.

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/utf16_text.h"
#include "tools/orvel/utf_text.h"

namespace orvel::tool {

using Json = nlohmann::ordered_json;

// A JSON value that does not describe what it should; what() names the field.
class JsonInputError : public std::runtime_error {
  public:
    JsonInputError(const std::string& field, const std::string& message)
        : std::runtime_error((field.empty() ? std::string("top level") : field) + ": " + message),
          field_(field) {}
    const std::string& field() const { return field_; }

  private:
    std::string field_;
};

[[noreturn]] void Fail(const std::string& path, const std::string& message);
std::string Join(const std::string& path, const std::string& name);
std::string Index(const std::string& path, std::size_t i);

// An object whose fields are all among `allowed`: a misspelt field is an error, not ignored.
void ExpectObject(const Json& v, const std::string& path,
                  std::initializer_list<std::string_view> allowed);
const Json& ExpectArray(const Json& v, const std::string& path, std::size_t maxSize);
int64_t ReadInt(const Json& v, const std::string& path, int64_t lo, int64_t hi);
std::string ReadString(const Json& v, const std::string& path);
// "#<decimal>" as a number; nullopt for any other text.
std::optional<int64_t> HashNumber(std::string_view text);
int64_t NumberInRange(int64_t n, const std::string& path, int64_t hi);
// A key code: a name, "#<number>" or a JSON integer, at most `hi`.
uint16_t CodeFromText(std::string_view text, const std::string& path, int64_t hi);
uint16_t ReadCode(const Json& v, const std::string& path, int64_t hi = 0xFF);
// Hex digit pairs; exactly `exactSize` bytes unless it is 0.
std::vector<uint8_t> ReadHex(const Json& v, const std::string& path, std::size_t exactSize);
std::string Hex(const uint8_t* bytes, std::size_t n);

// A text field: the whole field zeroed, then the units (a text of the full capacity is kept
// without a terminator, as files may hold it).
template <std::size_t N>
void ReadText(const Json& v, const std::string& path, Utf16Text<N>& field) {
    std::u16string text = ToUtf16(ReadString(v, path));
    if (text.size() > N) Fail(path, "longer than " + std::to_string(N) + " UTF-16 units");
    std::memset(field.units, 0, sizeof field.units);
    std::copy(text.begin(), text.end(), field.units);
}

template <std::size_t N>
void ReadHexInto(const Json& v, const std::string& path, uint8_t (&field)[N]) {
    auto bytes = ReadHex(v, path, N);
    std::copy(bytes.begin(), bytes.end(), field);
}

}  // namespace orvel::tool
