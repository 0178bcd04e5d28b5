// SPDX-License-Identifier: MIT
#include "skin/language_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "pe_fixture.h"
#include "skin/built_in_english.h"
#include "skin/string_ids.h"

namespace orvel {
namespace {

using testing::PeFixture;

std::filesystem::path LangDir() {
    return ORVEL_LANG_DIR;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LanguageModule, BuiltModulesGiveTheirTextsExactly) {
    LanguageModule en = LanguageModule::Load(LangDir() / "lan-en.dll");
    LanguageModule de = LanguageModule::Load(LangDir() / "lan-de.dll");
    EXPECT_EQ(en.LoadString(str::kProfile1), u"Profile 1");
    EXPECT_EQ(en.LoadString(str::kFnKeyName), u"Fn");
    EXPECT_EQ(en.LoadString(str::kMediaFirst), u"Play/Pause");
    EXPECT_EQ(de.LoadString(str::kApply), u"\u00DCbernehmen");
    EXPECT_EQ(de.LoadString(str::kResetProfile), u"Profil zur\u00FCcksetzen");
    EXPECT_EQ(de.LoadString(str::kMediaFirst + 3), u"N\u00E4chster Titel");
    EXPECT_EQ(de.LoadString(str::kTrayOpen), u"Orvel \u00F6ffnen");
    // Numbers without a text, and numbers outside the table's range.
    for (int id : {0, 12, 25, 1021, 1119, 65535, 65536, -1}) EXPECT_EQ(en.LoadString(id), u"");
}

TEST(LanguageModule, BundleCarriesAModule) {
    EXPECT_FALSE(LanguageModule::Load(std::filesystem::path(ORVEL_BUNDLE_DIR) / "lan.dll").empty());
}

TEST(LanguageModule, EveryNumberInUseHasATextInBothLanguages) {
    std::set<int> used(str::kAllStringIds.begin(), str::kAllStringIds.end());
    ASSERT_EQ(used.size(), str::kAllStringIds.size()) << "a number is listed twice";
    for (const char* file : {"lan-en.dll", "lan-de.dll"}) {
        SCOPED_TRACE(file);
        std::vector<int> ids = LanguageModule::Load(LangDir() / file).Ids();
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), used);
    }
}

TEST(LanguageModule, MissingOrForeignFilesHaveNoTexts) {
    EXPECT_TRUE(LanguageModule::Load("/nonexistent/lan.dll").empty());
    EXPECT_TRUE(LanguageModule::Load(ORVEL_SOURCE_DIR "/data/lang/en.rc").empty());
    EXPECT_TRUE(LanguageModule::Parse({}).empty());
}

TEST(LanguageModule, LongTextIsCutTo259Units) {
    std::u16string longText(300, u'x');
    longText[258] = u'y';
    PeFixture f = PeFixture::Make(1, {u"", longText});
    LanguageModule m = LanguageModule::Parse(f.bytes);
    EXPECT_EQ(m.LoadString(1), std::u16string(258, u'x') + u"y");
}

TEST(LanguageModule, EveryTruncationOfARealModuleIsSafe) {
    std::vector<uint8_t> full = ReadBytes(LangDir() / "lan-de.dll");
    ASSERT_GT(full.size(), 1000u);
    LanguageModule whole = LanguageModule::Parse(full);
    for (std::size_t n = 0; n < full.size(); ++n) {
        LanguageModule cut = LanguageModule::Parse(std::span(full.data(), n));
        // A cut file loses texts but never invents or alters one.
        for (int id : cut.Ids()) ASSERT_EQ(cut.LoadString(id), whole.LoadString(id)) << n;
    }
}

TEST(LanguageModule, CorruptedBytesOfARealModuleAreSafe) {
    std::vector<uint8_t> full = ReadBytes(LangDir() / "lan-en.dll");
    for (std::size_t i = 0; i < full.size(); ++i) {
        for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(full[i] ^ 0x80)}) {
            std::vector<uint8_t> bad = full;
            bad[i] = v;
            LanguageModule m = LanguageModule::Parse(bad);
            for (int id : m.Ids()) ASSERT_LE(m.LoadString(id).size(), kLanguageTextMax);
        }
    }
}

TEST(LanguageModule, HostileFixturesGiveEmptyTexts) {
    using F = PeFixture;
    struct Damage {
        const char* what;
        void (*apply)(PeFixture&);
    };
    const Damage damages[] = {
        {"data outside the file",
         [](F& f) { f.Set32(F::kRsrcFile + F::kDataEntry, F::kRsrcRva + 0x100000); }},
        {"data size past the section",
         [](F& f) { f.Set32(F::kRsrcFile + F::kDataEntry + 4, 0xFFFFFFF0u); }},
        {"data rva below the section", [](F& f) { f.Set32(F::kRsrcFile + F::kDataEntry, 4); }},
        {"type directory outside the file",
         [](F& f) { f.Set32(F::kRsrcFile + F::kRoot + 20, 0x80000000u | 0x7FFFFFF0u); }},
        {"root directory points at itself",
         [](F& f) { f.Set32(F::kRsrcFile + F::kRoot + 20, 0x80000000u | F::kRoot); }},
        {"block directory points back at the type directory",
         [](F& f) { f.Set32(F::kRsrcFile + F::kTypeDir + 20, 0x80000000u | F::kTypeDir); }},
        {"language level is a directory again",
         [](F& f) { f.Set32(F::kRsrcFile + F::kBlockDir + 20, 0x80000000u | F::kBlockDir); }},
        {"resource rva outside every section", [](F& f) { f.Set32(F::kResourceDirEntry, 0x9000); }},
        {"section raw data past the end of the file",
         [](F& f) { f.Set32(F::kSectionTable + 20, 0x7FFFFFF0u); }},
        {"section count too large", [](F& f) { f.Set16(F::kPeHeader + 6, 0xFFFF); }},
        {"header offset outside the file", [](F& f) { f.Set32(0x3C, 0xFFFFFFF0u); }},
        {"unknown optional header", [](F& f) { f.Set16(F::kOptional, 0x1234); }},
        {"no resource directory slot", [](F& f) { f.Set32(F::kOptional + 108, 2); }},
        {"string length past the block", [](F& f) { f.Set16(F::kRsrcFile + F::kData, 0xFFFF); }},
    };
    PeFixture good = PeFixture::Make(1, {u"zero", u"one"});
    ASSERT_EQ(LanguageModule::Parse(good.bytes).LoadString(1), u"one");
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        PeFixture f = good;
        d.apply(f);
        LanguageModule m = LanguageModule::Parse(f.bytes);
        EXPECT_EQ(m.LoadString(1), u"");
    }
}

TEST(LanguageModule, BlocksSharingLongStringsCostNoMoreThanTheyCanShow) {
    // Every block number twice over, each entry pointing at the same sixteen strings of the
    // greatest length: read naively, this 2 MB file asks for gigabytes of text.
    std::vector<std::u16string> longest(16, std::u16string(65535, u'x'));
    longest[3] = u"short";
    PeFixture f = PeFixture::MakeShared(8192, 4096, longest);
    LanguageModule m = LanguageModule::Parse(f.bytes);
    EXPECT_EQ(m.Ids().size(), 65536u);
    EXPECT_EQ(m.LoadString(0), std::u16string(kLanguageTextMax, u'x'));
    EXPECT_EQ(m.LoadString(65535), std::u16string(kLanguageTextMax, u'x'));
    EXPECT_EQ(m.LoadString(16 * 100 + 3), u"short");
}

TEST(LanguageModule, ReadsThirtyTwoBitModulesToo) {
    PeFixture f = PeFixture::Make(1, {u"zero", u"one"}, /*pe32=*/true);
    EXPECT_EQ(LanguageModule::Parse(f.bytes).LoadString(1), u"one");
}

TEST(LanguageModule, EntryCountBeyondTheFileReadsOnlyWhatIsThere) {
    PeFixture f = PeFixture::Make(1, {u"zero", u"one"});
    f.Set16(PeFixture::kRsrcFile + PeFixture::kRoot + 14, 0xFFFF);
    f.Set16(PeFixture::kRsrcFile + PeFixture::kBlockDir + 12, 0xFFFF);
    EXPECT_EQ(LanguageModule::Parse(f.bytes).LoadString(1), u"one");
}

TEST(LanguageModule, BlockNumberGivesTheTextNumbers) {
    // Block 66 holds numbers 1040..1055.
    PeFixture f = PeFixture::Make(
        66, {u"a", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"p"});
    LanguageModule m = LanguageModule::Parse(f.bytes);
    EXPECT_EQ(m.LoadString(1040), u"a");
    EXPECT_EQ(m.LoadString(1055), u"p");
    EXPECT_EQ(m.Ids(), (std::vector<int>{1040, 1055}));
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// A translation made before texts were added: each text it lacks is the English one, from
// the programs themselves (the folder holds no other module); the texts it has stay its own.
TEST(LanguageModule, TextsATranslationLacksComeFromTheEnglishModule) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/orvel-lang-XXXXXX";
    const fs::path folder = mkdtemp(tmpl);
    // Block 1 holds the numbers 0 to 15: OK (8) and Cancel (9) translated, nothing else.
    std::vector<std::u16string> block(16);
    block[str::kOk] = u"Gut";
    block[str::kCancel] = u"Lieber nicht";
    const std::vector<uint8_t> old = testing::PeFixture::Make(1, block).bytes;
    std::ofstream(folder / "lan.dll", std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));

    const LanguageModule builtIn = LanguageModule::Parse(BuiltInEnglishModule());
    const LanguageModule en = LanguageModule::Load(LangDir() / "lan-en.dll");
    ASSERT_EQ(builtIn.Ids(), en.Ids()) << "the built-in module is the English one";

    LanguageModule m = LoadLanguageModuleFor(folder);
    EXPECT_EQ(m.LoadString(str::kOk), u"Gut");
    EXPECT_EQ(m.LoadString(str::kCancel), u"Lieber nicht");
    EXPECT_EQ(m.LoadString(str::kProfile1), u"Profile 1");
    EXPECT_EQ(m.LoadString(str::kKeyboardConnected), u"Keyboard connected");
    EXPECT_EQ(m.LoadString(str::kAgentNotRunning),
              u"Agent not running: changes are saved to the file only");
    EXPECT_EQ(m.LoadString(str::kImportCaption), u"Import Profile");
    EXPECT_EQ(m.LoadString(12), u"") << "a number neither module has";

    // A complete translation keeps every text of its own.
    fs::copy(LangDir() / "lan-de.dll", folder / "lan.dll", fs::copy_options::overwrite_existing);
    const LanguageModule de = LanguageModule::Load(LangDir() / "lan-de.dll");
    LanguageModule full = LoadLanguageModuleFor(folder);
    for (int id : str::kAllStringIds) EXPECT_EQ(full.LoadString(id), de.LoadString(id)) << id;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace orvel
