// SPDX-License-Identifier: MIT
// The library file read in one pass as its pieces come off the disk: a piece may end anywhere,
// and every line must read as the INI reader reads it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "settings/macro_library.h"
#include "settings/macro_library_reader.h"
#include "test_support.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

using testing::MakeMacro;
using testing::SameBytes;

// The text fed in pieces of `piece` bytes, the last one shorter.
MacroLibrary ReadInPieces(std::string_view text, std::size_t piece) {
    MacroLibraryReader reader;
    for (std::size_t at = 0; at < text.size(); at += piece) reader.Feed(text.substr(at, piece));
    MacroLibrary library;
    reader.Finish(library);
    return library;
}

// The text fed as two pieces, split at `at`.
MacroLibrary ReadSplitAt(std::string_view text, std::size_t at) {
    MacroLibraryReader reader;
    reader.Feed(text.substr(0, at));
    reader.Feed(text.substr(at));
    MacroLibrary library;
    reader.Finish(library);
    return library;
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string Encoded(const tagElement& m) { return EncodeStruct(std::as_bytes(std::span(&m, 1))); }

// The macros of data/three_macros.dat, a file written independently of this code.
std::vector<tagElement> ThreeMacros() {
    return {MakeMacro(u"M1", 1, {{0x04, 1, 50}, {0x04, 2, 0}}),
            MakeMacro(u"Copy", 3, {{0xE0, 1, 20}, {0x06, 1, 20}, {0x06, 2, 20}, {0xE0, 2, 0}}),
            MakeMacro(u"\u00c9t\u00e9", 255, {})};
}

void ExpectMacros(const MacroLibrary& got, const std::vector<tagElement>& want,
                  const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(SameBytes(got[i], want[i])) << what << ": macro " << i;
}

// Wherever a piece ends (in the header, in a key, between the two digits of a pair, between
// CR and LF), with LF or CRLF line ends and with or without a line end after the last entry.
TEST(MacroLibraryReaderTest, TheFileReadsTheSameWhereverItsPiecesEnd) {
    std::ifstream in(fs::path(ORVEL_SOURCE_DIR) / "tests/macros/data/three_macros.dat",
                     std::ios::binary);
    const std::string crlf{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(crlf.substr(crlf.size() - 2), "\r\n");
    const std::string lf = Replace(crlf, "\r\n", "\n");
    const struct {
        const char* what;
        std::string text;
    } variants[] = {
        {"CRLF", crlf},
        {"LF", lf},
        {"CRLF, none after the last entry", crlf.substr(0, crlf.size() - 2)},
        {"LF, none after the last entry", lf.substr(0, lf.size() - 1)},
        {"CR CR LF", Replace(crlf, "\r\n", "\r\r\n")},
    };
    const std::vector<tagElement> want = ThreeMacros();
    for (const auto& v : variants) {
        for (std::size_t at = 0; at <= v.text.size(); ++at) {
            ExpectMacros(ReadSplitAt(v.text, at), want, v.what + (", split at " + std::to_string(at)));
            if (HasFatalFailure() || HasNonfatalFailure()) return;
        }
        for (std::size_t piece : {1, 2, 3, 7, 817, 818, 819, 820, 4096})
            ExpectMacros(ReadInPieces(v.text, piece), want, v.what + (", pieces of " + std::to_string(piece)));
    }
}

// Hand-edited files: what a reader of the format finds, written out, and what the INI reader
// finds in the same text.
TEST(MacroLibraryReaderTest, HandEditedFilesReadAsTheIniReaderReadsThem) {
    const tagElement macroA = MakeMacro(u"A", 1, {{0x04, 1, 5}});
    const tagElement macroB = MakeMacro(u"B", 2, {{0x05, 1, 6}});
    const std::string a = Encoded(macroA), b = Encoded(macroB);
    std::string bad = a;
    bad.back() = bad.back() == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::u16string> names;  // "" for an empty macro
    } cases[] = {
        {"case of names, blanks, quotes, LF",
         "[ macros ]\n NUMBER = 2 \n0 = \"" + a + "\"\n1\t=\t'" + b + "'\n", {u"A", u"B"}},
        {"the first line of a key counts", "[Macros]\r\nnumber=1\r\n0=" + a + "\r\n0=" + b + "\r\n", {u"A"}},
        {"the first line of a key counts, even one that fails",
         "[Macros]\r\nnumber=1\r\n0=" + bad + "\r\n0=" + b + "\r\n", {u""}},
        {"the first number counts", "[Macros]\r\nnumber=1\r\nnumber=2\r\n0=" + a + "\r\n1=" + b + "\r\n", {u"A"}},
        {"01, +1 and 1.0 are not key 1",
         "[Macros]\r\nnumber=2\r\n0=" + a + "\r\n01=" + b + "\r\n+1=" + b + "\r\n1.0=" + b + "\r\n", {u"A", u""}},
        {"number after the entries, in hex", "[Macros]\r\n1=" + b + "\r\n0=" + a + "\r\nnumber=0x2\r\n",
         {u"A", u"B"}},
        {"entries beyond number are dropped", "[Macros]\r\nnumber=1\r\n0=" + a + "\r\n1=" + b + "\r\n", {u"A"}},
        {"a later section of the same name is not read",
         "[Macros]\r\nnumber=2\r\n0=" + a + "\r\n[Other]\r\n1=" + a + "\r\n[MACROS]\r\n1=" + b + "\r\n",
         {u"A", u""}},
        {"a number in another section is not read", "[Other]\r\nnumber=1\r\n[Macros]\r\n0=" + a + "\r\n", {}},
        {"lines before any section, comments, a byte-order mark",
         "\xEF\xBB\xBF" "0=" + b + "\r\n[Macros]\r\n; 0=" + b + "\r\nnumber=1\r\n=x\r\n0=" + a + "\r\n", {u"A"}},
        {"a byte-order mark before the section", "\xEF\xBB\xBF[Macros]\r\nnumber=1\r\n0=" + a, {u"A"}},
        {"a key without a value", "[Macros]\r\nnumber=2\r\n0\r\n1=" + b + "\r\n", {u"", u"B"}},
        {"a number of blanks only", "[Macros]\r\nnumber=  \r\n0=" + a + "\r\n", {}},
        {"a negative number", "[Macros]\r\nnumber=-1\r\n0=" + a + "\r\n", {}},
        {"a header without its bracket is a key", "[Macros\r\nnumber=1\r\n0=" + a + "\r\n", {}},
        {"no text", "", {}},
    };
    for (const Case& c : cases) {
        MacroLibrary general;
        LoadMacroLibrary(general, IniFile::Parse(c.text));
        for (std::size_t piece : {std::size_t(1), std::size_t(5), c.text.size() + 1}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const MacroLibrary single = ReadInPieces(c.text, piece);
            ASSERT_EQ(single.size(), c.names.size());
            ASSERT_EQ(general.size(), c.names.size());
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                EXPECT_EQ(single[i].name.str(), c.names[i]) << i;
                const tagElement& want =
                    c.names[i] == u"A" ? macroA : c.names[i] == u"B" ? macroB : EmptyMacro();
                EXPECT_TRUE(SameBytes(single[i], want)) << i;
                EXPECT_TRUE(SameBytes(general[i], want)) << i;
            }
        }
    }
}

// The struct value's own checks: a position whose value fails them holds the empty macro, and
// the next position is read as usual.
TEST(MacroLibraryReaderTest, HexValuesAreCheckedDigitByDigit) {
    const tagElement good = MakeMacro(u"Good", 7, {{0x1E, 1, 0xFFFF}, {0x1E, 2, 0}});
    const std::string value = Encoded(good);
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    auto at = [&](std::size_t i, std::string_view with) {
        return value.substr(0, i) + std::string(with) + value.substr(i + with.size());
    };
    const std::size_t last = value.size() - 1;  // the checksum's second digit
    struct Case {
        const char* what;
        std::string value;
        bool read;
    } cases[] = {
        {"upper case, as written", value, true},
        {"lower case", lower(value), true},
        {"in double quotes", "\"" + value + "\"", true},
        {"in single quotes", "'" + value + "'", true},
        {"quotes that do not match", "\"" + value + "'", false},
        {"a 0x in front", "0x" + value.substr(2), false},
        {"a non-hex checksum digit", at(last, "G"), false},
        {"another checksum", at(last, value[last] == '0' ? "1" : "0"), false},
        {"a blank inside", at(40, " "), false},
        {"a UTF-8 letter for a pair", at(40, "\xC3\xA9"), false},
        {"a digit short", value.substr(1), false},
        {"a pair more", value + "00", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        const std::string text = "[Macros]\r\nnumber=2\r\n0=" + c.value + "\r\n1=" + value + "\r\n";
        for (std::size_t piece : {std::size_t(3), text.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const MacroLibrary lib = ReadInPieces(text, piece);
            ASSERT_EQ(lib.size(), 2u);
            EXPECT_TRUE(SameBytes(lib[0], c.read ? good : EmptyMacro()));
            EXPECT_TRUE(SameBytes(lib[1], good));
        }
    }
}

// Lines far longer than any piece: a comment and an unknown key before the entries, blanks
// around a key, and a name that fills its whole field without a terminator.
TEST(MacroLibraryReaderTest, LinesLongerThanAnyPieceAndFullNames) {
    tagElement full = MakeMacro(u"", 2, {{0x04, 1, 1}});
    for (std::size_t i = 0; i < full.name.capacity(); ++i) full.name.units[i] = char16_t(0x3041 + i);
    const std::u16string fullName = full.name.str();
    ASSERT_EQ(fullName.size(), 100u);
    const tagElement other = MakeMacro(u"Other", 1, {});
    const std::string text = "[Macros]\r\n;" + std::string(300000, 'c') + "\r\n" +
                             std::string(200000, 'k') + "=" + Encoded(other) + "\r\n" +
                             "number=2\r\n" + std::string(100000, ' ') + "0" +
                             std::string(100000, '\t') + "=" + Encoded(full) + "\r\n1=" +
                             Encoded(other);
    for (std::size_t piece : {std::size_t(4096), std::size_t(256) << 10, text.size()}) {
        SCOPED_TRACE(piece);
        const MacroLibrary lib = ReadInPieces(text, piece);
        ASSERT_EQ(lib.size(), 2u);
        EXPECT_EQ(lib[0].name.str(), fullName);
        EXPECT_TRUE(SameBytes(lib[0], full));
        EXPECT_TRUE(SameBytes(lib[1], other));
    }
}

}  // namespace
}  // namespace orvel
