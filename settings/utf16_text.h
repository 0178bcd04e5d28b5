// SPDX-License-Identifier: MIT
#pragma once
// Fixed-capacity UTF-16LE text as stored inside records. A field read from a file may lack
// its terminator, so reading stops at the capacity; writing keeps at most capacity - 1 units
// plus the terminator. Clearing sets only the first unit: the rest keeps what it held.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

template <std::size_t N>
struct Utf16Text {
    static_assert(N >= 1);
    char16_t units[N];

    static constexpr std::size_t capacity() { return N; }

    std::size_t length() const {
        std::size_t n = 0;
        while (n < N && units[n] != 0) ++n;
        return n;
    }
    std::u16string str() const { return std::u16string(units, length()); }
    bool empty() const { return units[0] == 0; }

    // Copies at most N - 1 units of `text` and terminates; units after the terminator are
    // left as they were.
    void assign(std::u16string_view text) {
        std::size_t n = std::min(text.size(), N - 1);
        std::copy_n(text.data(), n, units);
        units[n] = 0;
    }
    void clear() { units[0] = 0; }
};

}  // namespace orvel
