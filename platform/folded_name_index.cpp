// SPDX-License-Identifier: MIT
#include "platform/folded_name_index.h"

namespace orvel {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

uint32_t FoldedNameHash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a over the folded bytes
    for (char c : name) h = (h ^ uint32_t(static_cast<unsigned char>(Lower(c)))) * 16777619u;
    return h;
}

bool SameFoldedName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

void FoldedNameIndex::Grow() {
    // Slots move by the hash they keep: no name is read again.
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    for (uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t i = HashOf(slot) & mask();
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = slot;
    }
}

}  // namespace orvel
