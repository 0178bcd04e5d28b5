// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace orvel {
namespace {

const char* kSample =
    "; skin of the main window\r\n"
    "[SCREEN]\r\n"
    "Normal = main_normal.bmp \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "[buttonpos]\n"
    "Record=Record,10,20,100,30\n"
    "   Spaced Key   =   value with  inner  spaces   \n"
    "NoValue\n"
    "Empty=\n";

TEST(IniFile, StringLookupFollowsProfileSemantics) {
    IniFile ini = IniFile::Parse(kSample);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"SCREEN", "Normal", "main_normal.bmp"},
        {"screen", "NORMAL", "main_normal.bmp"},
        {"Screen", "Quoted", "  padded  "},
        {"Screen", "Single", "x"},
        {"Screen", "Mismatched", "\"x'"},
        {"BUTTONPOS", "Record", "Record,10,20,100,30"},
        {"ButtonPos", "spaced key", "value with  inner  spaces"},
        {"ButtonPos", "NoValue", ""},
        {"ButtonPos", "Empty", ""},
        {"ButtonPos", "Missing", "fallback"},
        {"Nowhere", "Normal", "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.GetString(c.section, c.key, "fallback  "), c.expected);
    }
    EXPECT_EQ(ini.Keys("buttonpos"),
              (std::vector<std::string>{"Record", "Spaced Key", "NoValue", "Empty"}));

    // A file saved with a UTF-8 byte-order mark still has its first section.
    IniFile marked = IniFile::Parse("\xEF\xBB\xBF[OSD]\r\nx=5\r\n");
    EXPECT_EQ(marked.GetInt("osd", "x", 0), 5);
}

TEST(IniFile, IntegerLookup) {
    IniFile ini =
        IniFile::Parse("[N]\na=42\nb= -7 \nc=0x1F\nd=12abc\ne=abc\nf=\ng=+3\nh=4294967295\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 42}, {"b", -7}, {"c", 31}, {"d", 12},      {"e", 0},
                 {"f", 99}, {"g", 3},  {"h", -1}, {"missing", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.GetInt("n", c.key, 99), c.expected);
    }
}

TEST(IniFile, StructEncodingOfANamedMacroRecord) {
    // A 408-byte macro record whose UTF-16 name is "M1".
    std::vector<std::byte> record(408);
    record[0] = std::byte('M');
    record[2] = std::byte('1');
    std::string text = EncodeStruct(record);
    EXPECT_EQ(text.size(), 818u);
    EXPECT_EQ(text.substr(0, 12), "4D0031000000");
    EXPECT_EQ(text.substr(816), "7E");  // 0x4D + 0x31

    auto back = DecodeStruct(text, 408);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(back->data(), record.data(), 408), 0);

    std::string badSum = text;
    badSum[817] = 'F';
    std::string badDigit = text;
    badDigit[5] = 'G';
    EXPECT_FALSE(DecodeStruct(badSum, 408));
    EXPECT_FALSE(DecodeStruct(badDigit, 408));
    EXPECT_FALSE(DecodeStruct(text, 407)) << "length must match exactly";
    EXPECT_FALSE(DecodeStruct(text.substr(0, 816), 408));
}

// Every byte value at every position, in the groups of eight that are encoded together and in
// the bytes after the last group, against the digits printf writes; either case of letter
// reads back, and a character that is not a hex digit is refused wherever it stands.
TEST(IniFile, StructEncodingOfEveryByteValueAtEveryPosition) {
    auto digits = [](unsigned v) {
        char d[3];
        std::snprintf(d, sizeof d, "%02X", v & 0xFF);
        return std::string(d);
    };
    for (std::size_t size : {1, 7, 8, 9, 16, 19}) {
        SCOPED_TRACE(size);
        std::vector<std::byte> bytes(size);
        for (unsigned start = 0; start < 256; ++start) {
            std::string want;
            unsigned sum = 0;
            for (std::size_t i = 0; i < size; ++i) {
                const unsigned v = (start + unsigned(i) * 37) & 0xFF;
                bytes[i] = std::byte(v);
                sum += v;
                want += digits(v);
            }
            want += digits(sum);
            ASSERT_EQ(EncodeStruct(bytes), want) << start;
            std::string lower = want;
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string& text : {want, lower}) {
                auto back = DecodeStruct(text, size);
                ASSERT_TRUE(back) << text;
                ASSERT_EQ(std::memcmp(back->data(), bytes.data(), size), 0) << text;
            }
        }
        const std::string text = EncodeStruct(bytes);
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (char bad : {'G', 'g', '/', ':', '@', '`', 'x', ' ', '\0', '\xB0', '\xC6'}) {
                std::string damaged = text;
                damaged[at] = bad;
                EXPECT_FALSE(DecodeStruct(damaged, size)) << at << " " << int(bad);
            }
        }
    }
}

TEST(IniFile, WritingKeepsOrderAndPlacesNewKeysInTheirSection) {
    IniFile ini = IniFile::Parse("[Macros]\r\nnumber=1\r\n0=AA\r\n\r\n[Other]\r\nx=1\r\n");
    ini.SetString("MACROS", "Number", "2");
    ini.SetString("Macros", "1", "BB");
    ini.SetString("New", "k", "v");
    ini.RemoveKey("other", "X");
    EXPECT_EQ(ini.Serialize(),
              "[Macros]\r\nnumber=2\r\n0=AA\r\n1=BB\r\n\r\n[Other]\r\n[New]\r\nk=v\r\n");
    ini.RemoveSection("other");
    EXPECT_FALSE(ini.HasSection("Other"));
}

TEST(IniFile, TheFirstOfNamesThatDifferOnlyInCaseWinsInAnyOrderOfLookups) {
    const char* text =
        "[Keys]\r\na=1\r\nA=2\r\nb=3\r\nB=4\r\nc=5\r\n"
        "[KEYS]\r\na=6\r\nd=7\r\n";
    IniFile ini = IniFile::Parse(text);
    // In file order, backwards, and the same name twice: readers that follow the file and
    // readers that jump around must both see the first of each name only.
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"keys", "A", "1"}, {"keys", "a", "1"}, {"Keys", "b", "3"}, {"Keys", "B", "3"},
        {"KEYS", "c", "5"}, {"keys", "C", "5"}, {"keys", "b", "3"}, {"keys", "a", "1"},
        {"keys", "d", "-"},  // only in the second section of that name, which is never read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.GetString(c.section, c.key, "-"), c.expected);
    }

    // A rewrite changes the first of a name in place and keeps every other line where it was.
    ini.SetString("KEYS", "b", "30");
    ini.SetString("keys", "e", "8");
    EXPECT_EQ(ini.Serialize(),
              "[Keys]\r\na=1\r\nA=2\r\nb=30\r\nB=4\r\nc=5\r\ne=8\r\n"
              "[KEYS]\r\na=6\r\nd=7\r\n");
    // Removing a name removes every spelling of it; the names after it are still found.
    ini.RemoveKey("keys", "A");
    EXPECT_EQ(ini.GetString("keys", "a", "-"), "-");
    EXPECT_EQ(ini.GetString("keys", "e", "-"), "8");
    EXPECT_EQ(ini.GetString("keys", "B", "-"), "30");
    ini.RemoveSection("keys");
    EXPECT_EQ(ini.Serialize(), "");
}

TEST(IniFile, ManyKeysKeepTheFirstOfEachNameAcrossTheIndexGrowing) {
    // Thousands of names, each followed later by a spelling in capitals: the index grows many
    // times while it is filled, and must still hold the first of every name.
    std::string text = "[Big]\r\n";
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        text += "key" + std::to_string(i) + "=first" + std::to_string(i) + "\r\n";
    for (int i = 0; i < n; ++i) text += "KEY" + std::to_string(i) + "=second\r\n";
    IniFile ini = IniFile::Parse(text);
    for (int i = n - 1; i >= 0; i -= 7) {
        EXPECT_EQ(ini.GetString("big", "Key" + std::to_string(i)), "first" + std::to_string(i));
    }
    EXPECT_FALSE(ini.HasKey("big", "key" + std::to_string(n)));
    // Keys added afterwards are found too, and so are the old ones.
    for (int i = n; i < n + 100; ++i) ini.SetString("Big", "key" + std::to_string(i), "added");
    EXPECT_EQ(ini.GetString("BIG", "KEY5050"), "added");
    EXPECT_EQ(ini.GetString("BIG", "KEY17"), "first17");
    EXPECT_EQ(ini.Keys("big").size(), std::size_t(2 * n + 100));
}

TEST(IniFile, TheNewFileWriterGivesTheBytesOfTheReaderWriter) {
    std::vector<std::byte> record(8, std::byte{0xA5});
    IniFile ini;
    IniWriter writer;
    writer.Section("Macros");
    ini.SetString("Macros", "number", "2");
    writer.Key("number", "2");
    ini.SetStruct("Macros", "0", record);
    writer.Struct("0", record);
    ini.SetString("Other", "x", " y");
    writer.Section("Other");
    writer.Key("x", " y");
    EXPECT_EQ(writer.Text(), ini.Serialize());
    EXPECT_EQ(writer.Text(), "[Macros]\r\nnumber=2\r\n0=A5A5A5A5A5A5A5A528\r\n[Other]\r\nx= y\r\n");
}

TEST(IniFile, SaveWritesTheWholeFileOnceAndLoadReadsItBack) {
    auto dir = std::filesystem::temp_directory_path() / ("orvel-ini-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    auto path = dir / "Config" / "sequence.dat";
    IniFile ini;
    ini.SetString("Macros", "number", "0");
    ASSERT_TRUE(ini.Save(path));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "[Macros]\r\nnumber=0\r\n");
    EXPECT_EQ(IniFile::Load(path).GetInt("macros", "NUMBER", -1), 0);
    EXPECT_FALSE(IniFile::Load(dir / "missing.ini").HasSection("Macros"));
    EXPECT_FALSE(IniFile::Load(dir).HasSection("Macros")) << "a folder reads as no file";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orvel
