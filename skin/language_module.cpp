// SPDX-License-Identifier: MIT
#include "skin/language_module.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "platform/program_folder.h"
#include "skin/built_in_english.h"
#include "skin/language_choice.h"

namespace orvel {
namespace {

constexpr uint32_t kResourceTypeString = 6;
constexpr std::size_t kDataDirectoryResource = 2;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
// Blocks 1..4096 hold the numbers 0..65535.
constexpr uint32_t kMaxBlock = 4096;
// A resource directory holds at most this many entries of one level; real modules have a
// handful. Together with the file size this bounds the work on a hostile file.
constexpr uint32_t kMaxDirectoryEntries = 65536;
// Directory entries looked at in one file, over all levels: blocks that share one language
// directory of many entries would otherwise multiply the work.
constexpr uint32_t kMaxEntriesPerFile = 1u << 20;

// Bounds-checked little-endian reads over the file image.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint64_t size() const { return bytes_.size(); }
    bool Has(uint64_t offset, uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::optional<uint16_t> U16(uint64_t offset) const {
        if (!Has(offset, 2)) return std::nullopt;
        return uint16_t(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::optional<uint32_t> U32(uint64_t offset) const {
        if (!Has(offset, 4)) return std::nullopt;
        return uint32_t(bytes_[offset]) | uint32_t(bytes_[offset + 1]) << 8 |
               uint32_t(bytes_[offset + 2]) << 16 | uint32_t(bytes_[offset + 3]) << 24;
    }

  private:
    std::span<const uint8_t> bytes_;
};

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Where the resource section sits in the file, and how RVAs inside it map to file offsets.
struct ResourceView {
    uint64_t rootOffset = 0;  // file offset of the root directory
    std::vector<Section> sections;
    mutable uint32_t entryBudget = kMaxEntriesPerFile;

    std::optional<uint64_t> FileOffsetOfRva(uint32_t rva, uint32_t length) const {
        for (const Section& s : sections) {
            uint64_t span = std::min(s.virtualSize ? s.virtualSize : s.rawSize, s.rawSize);
            if (rva >= s.virtualAddress && uint64_t(rva) - s.virtualAddress + length <= span)
                return uint64_t(s.rawOffset) + (rva - s.virtualAddress);
        }
        return std::nullopt;
    }
};

std::optional<ResourceView> LocateResources(const Reader& r) {
    if (r.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
    std::optional<uint32_t> peOffset = r.U32(0x3C);
    if (!peOffset || r.U32(*peOffset) != 0x00004550) return std::nullopt;  // "PE\0\0"
    uint64_t coff = uint64_t(*peOffset) + 4;
    std::optional<uint16_t> sectionCount = r.U16(coff + 2);
    std::optional<uint16_t> optionalSize = r.U16(coff + 16);
    if (!sectionCount || !optionalSize) return std::nullopt;
    uint64_t optional = coff + 20;
    std::optional<uint16_t> magic = r.U16(optional);
    uint64_t countField, directories;
    if (magic == 0x10B) {
        countField = optional + 92;
        directories = optional + 96;
    } else if (magic == 0x20B) {
        countField = optional + 108;
        directories = optional + 112;
    } else {
        return std::nullopt;
    }
    std::optional<uint32_t> directoryCount = r.U32(countField);
    if (!directoryCount || *directoryCount <= kDataDirectoryResource) return std::nullopt;
    uint64_t resourceEntry = directories + kDataDirectoryResource * 8;
    if (resourceEntry + 8 > optional + *optionalSize) return std::nullopt;
    std::optional<uint32_t> rva = r.U32(resourceEntry);
    if (!rva || *rva == 0) return std::nullopt;

    ResourceView view;
    uint64_t table = optional + *optionalSize;
    for (uint16_t i = 0; i < *sectionCount; ++i) {
        uint64_t at = table + uint64_t(i) * 40;
        std::optional<uint32_t> vsize = r.U32(at + 8), vaddr = r.U32(at + 12),
                                rsize = r.U32(at + 16), roff = r.U32(at + 20);
        if (!vsize || !vaddr || !rsize || !roff) return std::nullopt;
        // Keep only the part of a section that really lies in the file.
        if (!r.Has(*roff, 0)) continue;
        uint32_t inFile = uint32_t(std::min<uint64_t>(*rsize, r.size() - *roff));
        view.sections.push_back({*vaddr, *vsize, inFile, *roff});
    }
    std::optional<uint64_t> root = view.FileOffsetOfRva(*rva, 16);
    if (!root) return std::nullopt;
    view.rootOffset = *root;
    return view;
}

struct DirectoryEntry {
    uint32_t name;
    uint32_t offset;  // relative to the root; kSubdirectoryBit marks a directory
};

// Entries of the directory at `offset` (relative to the root). Named entries come first in a
// directory; they are returned too, with the name's offset as their number, and callers skip
// them by the high bit.
std::vector<DirectoryEntry> ReadDirectory(const Reader& r, const ResourceView& v, uint32_t offset) {
    std::vector<DirectoryEntry> out;
    uint64_t at = v.rootOffset + offset;
    std::optional<uint16_t> named = r.U16(at + 12), ids = r.U16(at + 14);
    if (!named || !ids) return out;
    uint32_t count = std::min<uint32_t>(uint32_t(*named) + *ids, kMaxDirectoryEntries);
    for (uint32_t i = 0; i < count && v.entryBudget > 0; ++i, --v.entryBudget) {
        std::optional<uint32_t> name = r.U32(at + 16 + uint64_t(i) * 8);
        std::optional<uint32_t> target = r.U32(at + 20 + uint64_t(i) * 8);
        if (!name || !target) break;
        out.push_back({*name, *target});
    }
    return out;
}

// One string block: sixteen counted UTF-16 strings, numbers (block - 1) * 16 .. + 15.
void ReadBlock(const Reader& r, uint64_t at, uint32_t size, int firstId,
               std::map<int, std::u16string>& texts) {
    uint64_t end = at + size;
    for (int i = 0; i < 16 && at + 2 <= end; ++i) {
        std::optional<uint16_t> length = r.U16(at);
        if (!length) return;
        at += 2;
        if (*length == 0) continue;
        if (at + uint64_t(*length) * 2 > end) return;  // a cut string is not a string
        // Only what a lookup can return is kept: a hostile file of long strings then costs
        // neither the memory nor the time of copying them.
        const uint16_t kept = uint16_t(std::min<std::size_t>(*length, kLanguageTextMax));
        std::u16string text;
        text.reserve(kept);
        for (uint16_t k = 0; k < kept; ++k) {
            std::optional<uint16_t> unit = r.U16(at + k * 2u);
            if (!unit) return;
            text.push_back(char16_t(*unit));
        }
        at += uint64_t(*length) * 2;
        texts.emplace(firstId + i, std::move(text));
    }
}

// The leaf of a block: the first language entry that is data. The three levels (type, block,
// language) are walked exactly, never recursively, so a directory that points back at itself
// cannot loop.
void ReadBlockLanguages(const Reader& r, const ResourceView& v, uint32_t directory, int firstId,
                        std::map<int, std::u16string>& texts) {
    for (const DirectoryEntry& lang : ReadDirectory(r, v, directory)) {
        if (lang.offset & kSubdirectoryBit) continue;
        uint64_t leaf = v.rootOffset + lang.offset;
        std::optional<uint32_t> dataRva = r.U32(leaf), dataSize = r.U32(leaf + 4);
        if (!dataRva || !dataSize) continue;
        std::optional<uint64_t> data = v.FileOffsetOfRva(*dataRva, *dataSize);
        if (!data) continue;
        ReadBlock(r, *data, *dataSize, firstId, texts);
        return;
    }
}

}  // namespace

LanguageModule LanguageModule::Parse(std::span<const uint8_t> bytes) {
    LanguageModule module;
    Reader r(bytes);
    std::optional<ResourceView> view = LocateResources(r);
    if (!view) return module;
    for (const DirectoryEntry& type : ReadDirectory(r, *view, 0)) {
        if (type.name != kResourceTypeString || !(type.offset & kSubdirectoryBit)) continue;
        // A block number listed again is skipped: the first entry is the block, as for the
        // lookup of a resource by number, and repeats cannot multiply the work.
        std::vector<bool> seen(kMaxBlock + 1, false);
        for (const DirectoryEntry& block :
             ReadDirectory(r, *view, type.offset & ~kSubdirectoryBit)) {
            if ((block.name & kSubdirectoryBit) || !(block.offset & kSubdirectoryBit)) continue;
            if (block.name == 0 || block.name > kMaxBlock) continue;
            if (seen[block.name]) continue;
            seen[block.name] = true;
            int firstId = int(block.name - 1) * 16;
            ReadBlockLanguages(r, *view, block.offset & ~kSubdirectoryBit, firstId, module.texts_);
        }
        break;
    }
    return module;
}

LanguageModule LanguageModule::Load(const std::filesystem::path& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kLanguageModuleMaxBytes) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return {};
    return Parse(bytes);
}

std::u16string LanguageModule::LoadString(int id) const {
    auto it = texts_.find(id);
    if (it == texts_.end()) return {};
    return it->second.substr(0, kLanguageTextMax);
}

std::vector<int> LanguageModule::Ids() const {
    std::vector<int> ids;
    ids.reserve(texts_.size());
    for (const auto& [id, text] : texts_) ids.push_back(id);
    return ids;
}

void LanguageModule::FillGapsFrom(const LanguageModule& fallback) {
    for (const auto& [id, text] : fallback.texts_) texts_.emplace(id, text);
}

LanguageModule LoadLanguageModuleFor(const std::filesystem::path& folder) {
    LanguageModule module = LanguageModule::Load(ChooseProgramLanguageModule(folder).module);
    module.FillGapsFrom(LanguageModule::Parse(BuiltInEnglishModule()));
    return module;
}

LanguageModule LoadProgramLanguageModule() {
    return LoadLanguageModuleFor(ProgramFolder());
}

}  // namespace orvel
