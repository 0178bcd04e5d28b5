// SPDX-License-Identifier: MIT
#include "skin/button_pos.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>

namespace orvel {
namespace {

// One "%d": leading white space, an optional sign, at least one digit. Values beyond the int
// range saturate instead of overflowing.
std::optional<int> ScanInt(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t digits = pos;
    int64_t value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        if (value <= INT_MAX) value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == digits) return std::nullopt;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int ClampedSum(int a, int b) {
    int64_t sum = int64_t{a} + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

ButtonPos ParseButtonPos(std::string_view value) {
    ButtonPos out;
    std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        out.label = std::string(value.substr(0, kButtonPosLabelMax));
        return out;
    }
    out.label = std::string(value.substr(0, std::min(comma, kButtonPosLabelMax)));

    // Like the scan it stands for: stop at the first number that is missing, or at a separator
    // that is not a comma right after a number.
    std::string_view rest = value.substr(comma + 1);
    int numbers[4] = {0, 0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= rest.size() || rest[pos] != ',') break;
            ++pos;
        }
        std::optional<int> n = ScanInt(rest, pos);
        if (!n) break;
        numbers[i] = *n;
    }
    out.rect = {numbers[0], numbers[1], ClampedSum(numbers[0], numbers[2]),
                ClampedSum(numbers[1], numbers[3])};
    return out;
}

}  // namespace orvel
