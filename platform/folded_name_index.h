// SPDX-License-Identifier: MIT
#pragma once
// Positions by name, names compared with ASCII letters folded, for the INI reader's keys.
// The names themselves stay where their owner keeps them: the index holds only a position and
// 32 bits of the name's hash per slot, in one flat table, so building it for a file of tens of
// thousands of keys is one pass without an allocation per key.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvel {

uint32_t FoldedNameHash(std::string_view name);
bool SameFoldedName(std::string_view a, std::string_view b);

class FoldedNameIndex {
  public:
    static constexpr std::size_t kNone = std::size_t(-1);

    void Clear() {
        slots_.clear();
        used_ = 0;
    }

    // The position stored for `name`; `nameAt(position)` gives the name kept at a position.
    template <class NameAt>
    std::size_t Find(std::string_view name, const NameAt& nameAt) const {
        if (slots_.empty()) return kNone;
        const uint32_t hash = FoldedNameHash(name);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const uint64_t slot = slots_[i];
            if (slot == 0) return kNone;
            const std::size_t position = PositionOf(slot);
            if (HashOf(slot) == hash && SameFoldedName(nameAt(position), name)) return position;
        }
    }

    // Stores `position` for `name` unless the name is there already (the first one stays);
    // true when it was stored.
    template <class NameAt>
    bool TryAdd(std::string_view name, std::size_t position, const NameAt& nameAt) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        const uint32_t hash = FoldedNameHash(name);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const uint64_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = uint64_t(hash) << 32 | uint64_t(position + 1);
                ++used_;
                return true;
            }
            if (HashOf(slot) == hash && SameFoldedName(nameAt(PositionOf(slot)), name))
                return false;
        }
    }

  private:
    // A slot is 0 when empty, else the hash in the upper half and position + 1 in the lower.
    static uint32_t HashOf(uint64_t slot) { return uint32_t(slot >> 32); }
    static std::size_t PositionOf(uint64_t slot) { return std::size_t(uint32_t(slot)) - 1; }
    std::size_t mask() const { return slots_.size() - 1; }
    void Grow();

    std::vector<uint64_t> slots_;
    std::size_t used_ = 0;
};

}  // namespace orvel
