// SPDX-License-Identifier: MIT
#pragma once
// Hand-made language modules: a minimal PE32+ (or PE32) file with one ".rsrc" section holding
// one string block, laid out at fixed offsets so tests can damage any field of it. The offsets
// named below are those of the PE32+ layout.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orvel::testing {

struct PeFixture {
    // Offsets inside the file.
    static constexpr uint32_t kPeHeader = 0x40;
    static constexpr uint32_t kOptional = kPeHeader + 24;
    static constexpr uint32_t kResourceDirEntry = kOptional + 112 + 2 * 8;
    static constexpr uint32_t kSectionTable = kOptional + 240;
    static constexpr uint32_t kRsrcFile = 0x200;
    static constexpr uint32_t kRsrcRva = 0x1000;
    // Offsets inside the resource section.
    static constexpr uint32_t kRoot = 0x00;       // 1 entry: type 6
    static constexpr uint32_t kTypeDir = 0x18;    // 1 entry: the block
    static constexpr uint32_t kBlockDir = 0x30;   // 1 entry: language 0x409
    static constexpr uint32_t kDataEntry = 0x48;  // rva, size, code page, reserved
    static constexpr uint32_t kData = 0x58;

    std::vector<uint8_t> bytes;

    // `texts` are the sixteen strings of block `block` (numbers (block - 1) * 16 + i).
    static PeFixture Make(uint32_t block, const std::vector<std::u16string>& texts,
                          bool pe32 = false) {
        std::vector<uint8_t> data;
        for (std::size_t i = 0; i < 16; ++i) {
            std::u16string t = i < texts.size() ? texts[i] : u"";
            Put16(data, uint16_t(t.size()));
            for (char16_t c : t) Put16(data, uint16_t(c));
        }
        PeFixture f;
        f.bytes.assign(kRsrcFile + kData + data.size(), 0);
        f.Set16(0, 0x5A4D);
        f.Set32(0x3C, kPeHeader);
        f.Set32(kPeHeader, 0x00004550);
        f.Set16(kPeHeader + 4, 0x8664);
        f.Set16(kPeHeader + 6, 1);  // one section
        // PE32 has a 4-byte image base where PE32+ has 8, and so its directories sit 16
        // bytes earlier; the section table follows a 224-byte header instead of 240.
        const uint32_t optionalSize = pe32 ? 224 : 240;
        const uint32_t directories = kOptional + (pe32 ? 96 : 112);
        f.Set16(kPeHeader + 20, uint16_t(optionalSize));
        f.Set16(kOptional, pe32 ? 0x10B : 0x20B);
        f.Set32(directories - 4, 16);  // number of data directories
        f.Set32(directories + 2 * 8, kRsrcRva);
        f.Set32(directories + 2 * 8 + 4, uint32_t(kData + data.size()));
        uint32_t s = kOptional + optionalSize;
        std::copy_n(".rsrc", 5, f.bytes.begin() + s);
        f.Set32(s + 8, uint32_t(kData + data.size()));  // virtual size
        f.Set32(s + 12, kRsrcRva);
        f.Set32(s + 16, uint32_t(kData + data.size()));  // raw size
        f.Set32(s + 20, kRsrcFile);
        f.Directory(kRoot, 6, kTypeDir | 0x80000000u);
        f.Directory(kTypeDir, block, kBlockDir | 0x80000000u);
        f.Directory(kBlockDir, 0x409, kDataEntry);
        f.Set32(kRsrcFile + kDataEntry, kRsrcRva + kData);
        f.Set32(kRsrcFile + kDataEntry + 4, uint32_t(data.size()));
        std::copy(data.begin(), data.end(), f.bytes.begin() + kRsrcFile + kData);
        return f;
    }

    // A module whose type directory lists `entries` blocks, numbered 1, 2, .. and starting
    // again at 1 after block `blocks`, all sharing one language entry and one block of data:
    // the shape of a file made to multiply a reader's work.
    static PeFixture MakeShared(uint32_t entries, uint32_t blocks,
                                const std::vector<std::u16string>& texts) {
        PeFixture f = Make(1, texts);
        std::vector<uint8_t> data(f.bytes.begin() + kRsrcFile + kData, f.bytes.end());
        const uint32_t langDir = kTypeDir + 16 + 8 * entries;
        const uint32_t dataEntry = langDir + 24;
        const uint32_t dataAt = dataEntry + 16;
        const uint32_t sectionSize = dataAt + uint32_t(data.size());
        f.bytes.resize(kRsrcFile + kData);
        f.bytes.resize(kRsrcFile + sectionSize, 0);
        std::fill(f.bytes.begin() + kRsrcFile, f.bytes.end(), 0);
        const uint32_t s = kOptional + 240;
        f.Set32(kResourceDirEntry + 4, sectionSize);
        f.Set32(s + 8, sectionSize);
        f.Set32(s + 16, sectionSize);
        f.Directory(kRoot, 6, kTypeDir | 0x80000000u);
        f.Set16(kRsrcFile + kTypeDir + 14, uint16_t(entries));
        for (uint32_t i = 0; i < entries; ++i) {
            f.Set32(kRsrcFile + kTypeDir + 16 + 8 * i, 1 + i % blocks);
            f.Set32(kRsrcFile + kTypeDir + 20 + 8 * i, langDir | 0x80000000u);
        }
        f.Directory(langDir, 0x409, dataEntry);
        f.Set32(kRsrcFile + dataEntry, kRsrcRva + dataAt);
        f.Set32(kRsrcFile + dataEntry + 4, uint32_t(data.size()));
        std::copy(data.begin(), data.end(), f.bytes.begin() + kRsrcFile + dataAt);
        return f;
    }

    // A directory at resource offset `at` with one id entry.
    void Directory(uint32_t at, uint32_t id, uint32_t target) {
        Set16(kRsrcFile + at + 14, 1);
        Set32(kRsrcFile + at + 16, id);
        Set32(kRsrcFile + at + 20, target);
    }
    void Set16(uint32_t at, uint16_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    }
    void Set32(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
    }

  private:
    static void Put16(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
};

}  // namespace orvel::testing
