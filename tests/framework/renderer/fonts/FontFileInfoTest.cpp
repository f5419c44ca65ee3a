/*
 * Checks how LFontFileInfo reads family and style names from font files and turns a font into a
 * file id. Most tests write small hand-made fonts, or collections of them, to a temporary folder,
 * add them with AddFontFile and look up the path and face index through the id. Each family takes
 * four consecutive ids, one for each style, so id % 4 is the style and the first family begins at
 * 0. The list is static and shared by all tests, and ids depend on the order in which families are
 * added. Tests of installed fonts are skipped when those fonts are absent.
 */
#include "framework/renderer/fonts/FontFileInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/InstalledFonts.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/ThrowText.h"

namespace {

using BV::LFont;
using BV::LFontFileInfo;
using BV::RCPtr;
using BV::WString;

// One name record of a hand-made font.
struct Name {
  uint16_t platform;
  uint16_t language;
  // Name 1 is the family, 2 the subfamily and 4 the full name.
  uint16_t nameId;
  std::string text;  // ASCII
};

// Font files are big-endian, so the high byte goes first. Bits above the low 16 are dropped.
void PutU16(std::string &bytes, uint32_t value) {
  bytes.push_back(static_cast<char>(value >> 8));
  bytes.push_back(static_cast<char>(value));
}

void PutU32(std::string &bytes, uint32_t value) {
  PutU16(bytes, value >> 16);
  PutU16(bytes, value & 0xFFFF);
}

// Records and texts are collected separately because a record stores its text's offset from the
// start of the text area, which begins after the 6-byte header and 12 bytes per record. With two
// records it begins at byte 30. For "Alpha" and "Regular" in Windows form, the texts take 10 and
// 14 bytes, at offsets 0 and 10.
std::string NameTable(const std::vector<Name> &names) {
  std::string table;
  std::string strings;
  PutU16(table, 0);
  PutU16(table, static_cast<uint32_t>(names.size()));
  PutU16(table, static_cast<uint32_t>(6 + 12 * names.size()));
  for (const Name &name : names) {
    std::string text;
    for (char c : name.text) {
      // Windows names are big-endian UTF-16, so each ASCII character gets a zero byte in front.
      // The length is taken after this and counts bytes, not characters.
      if (name.platform == 3)
        text.push_back(0);
      text.push_back(c);
    }
    PutU16(table, name.platform);
    PutU16(table, name.platform == 3 ? 1 : 0);
    PutU16(table, name.language);
    PutU16(table, name.nameId);
    PutU16(table, static_cast<uint32_t>(text.size()));
    PutU16(table, static_cast<uint32_t>(strings.size()));
    strings += text;
  }
  return table + strings;
}

// A font whose only table is the name table (tag `tag`), placed at `start` in its file.
std::string Font(const std::vector<Name> &names, uint32_t start = 0, const char *tag = "name") {
  const std::string table = NameTable(names);
  std::string font;
  PutU32(font, 0x00010000);
  PutU16(font, 1);
  PutU16(font, 16);
  PutU16(font, 0);
  PutU16(font, 0);
  font += tag;
  PutU32(font, 0);
  // Table offsets count from the start of the file, not of the font, so a font inside a collection
  // must add its own position. The 28 bytes are the 12-byte header and one 16-byte table record.
  PutU32(font, start + 28);
  PutU32(font, static_cast<uint32_t>(table.size()));
  return font + table;
}

std::vector<Name> WindowsPair(const std::string &family, const std::string &subfamily) {
  return {{3, 0x0409, 1, family}, {3, 0x0409, 2, subfamily}};
}

std::string Collection(const std::vector<std::vector<Name>> &fonts) {
  std::string header = "ttcf";
  PutU32(header, 0x00010000);
  PutU32(header, static_cast<uint32_t>(fonts.size()));
  std::string body;
  // The fonts follow the 12-byte header and one 4-byte offset per font. With three fonts the first
  // starts at byte 24, and each later one where the body built so far ends.
  const uint32_t first = static_cast<uint32_t>(12 + 4 * fonts.size());
  for (const std::vector<Name> &names : fonts) {
    const uint32_t start = first + static_cast<uint32_t>(body.size());
    PutU32(header, start);
    body += Font(names, start);
  }
  return header + body;
}

using BV::Test::InstalledFile;

// Every test starts and ends with an empty font list; the application's default font is
// "DejaVu Sans".
class FontFileInfoTest : public ::testing::Test {
protected:
  FontFileInfoTest() { LFontFileInfo::ReleaseFonts(); }
  ~FontFileInfoTest() override { LFontFileInfo::ReleaseFonts(); }

  WString Write(const std::string &name, const std::string &bytes) {
    const std::string path = folder / name;
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // anyone reads them. A failed open goes unreported and the path is still returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return WString(path.c_str());
  }

  // Makes a new LFont for each call, so a lookup never reuses an id that an earlier font object
  // was given. Throws when neither the face nor the default font is in the list.
  static int32_t FileId(const char16_t *face, int32_t style) {
    return LFontFileInfo::GetFileID(RCPtr<LFont>(new LFont(face, 10.0f, style)));
  }
  static WString PathOf(const char16_t *face, int32_t style) {
    return LFontFileInfo::GetFilePath(FileId(face, style));
  }

  BV::Test::TemporaryFolder folder;
  RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
};

TEST_F(FontFileInfoTest, ScanFindsEachStyleOfAnInstalledFamily) {
  // The position in this array is the style number used below, so the order must stay regular,
  // bold, italic, bold italic.
  const char *styles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
  for (const char *style : styles)
    if (InstalledFile("Liberation Sans", style).empty())
      GTEST_SKIP() << "Liberation Sans " << style << " is not installed (fonts-liberation2)";
  ASSERT_EQ(LFontFileInfo::ScanSystemFonts(), S_OK);
  for (int32_t style = 0; style < 4; ++style) {
    const int32_t id = FileId(u"Liberation Sans", style);
    EXPECT_EQ(id % 4, style);
    EXPECT_EQ(LFontFileInfo::GetFilePath(id).ToNarrowString().GetChars(),
              InstalledFile("Liberation Sans", styles[style]));
    EXPECT_EQ(LFontFileInfo::GetFaceIndex(id), 0);
  }
}

TEST_F(FontFileInfoTest, InstalledDejaVuKeepsItsBookFaceAsRegularInEitherOrder) {
  const std::string book = InstalledFile("DejaVu Sans", "Book");
  const std::string bold = InstalledFile("DejaVu Sans", "Bold");
  const std::string boldOblique = InstalledFile("DejaVu Sans", "Bold Oblique");
  if (book.empty() || bold.empty() || boldOblique.empty())
    GTEST_SKIP() << "DejaVu Sans Book, Bold and Bold Oblique are not installed (fonts-dejavu-core)";
  // "Book" names the regular style; "Bold Oblique" is no style the slots know.
  const std::vector<std::string> orders[] = {{boldOblique, book, bold}, {bold, book, boldOblique}};
  // The Bold Oblique file comes first in one order and last in the other. In neither may it keep
  // the regular or the bold slot from the file that fits it.
  for (const std::vector<std::string> &order : orders) {
    SCOPED_TRACE(order.front());
    LFontFileInfo::ReleaseFonts();
    for (const std::string &file : order)
      EXPECT_EQ(LFontFileInfo::AddFontFile(WString(file.c_str())), S_OK);
    EXPECT_EQ(PathOf(u"DejaVu Sans", LFont::kStyleRegular).ToNarrowString().GetChars(), book);
    EXPECT_EQ(PathOf(u"DejaVu Sans", LFont::kStyleBold).ToNarrowString().GetChars(), bold);
  }
}

TEST_F(FontFileInfoTest, ScanPicksTheRegularFaceOfAnInstalledFamily) {
  const std::string book = InstalledFile("DejaVu Sans", "Book");
  if (book.empty())
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  ASSERT_EQ(LFontFileInfo::ScanSystemFonts(), S_OK);
  EXPECT_EQ(PathOf(u"DejaVu Sans", LFont::kStyleRegular).ToNarrowString().GetChars(), book);
}

// Files of one family compete for its slots, and the outcome must not depend on which is read
// first: "Regular" wins over "Book", and "Normal" over "Light". "BOLD" shows that case is ignored.
TEST_F(FontFileInfoTest, SubfamiliesChooseTheSlotsAndTheRegularFaceWhateverTheOrder) {
  const WString boldOblique = Write("a.ttf", Font(WindowsPair("Test Sans", "Bold Oblique")));
  const WString regular = Write("b.ttf", Font(WindowsPair("Test Sans", "Regular")));
  const WString book = Write("c.ttf", Font(WindowsPair("Test Sans", "Book")));
  const WString bold = Write("d.ttf", Font(WindowsPair("Test Sans", "BOLD")));
  const WString boldItalic = Write("e.ttf", Font(WindowsPair("Other Sans", "Bold Italic")));
  const WString light = Write("f.ttf", Font(WindowsPair("Light Sans", "Light")));
  const WString normal = Write("g.ttf", Font(WindowsPair("Light Sans", "Normal")));
  const WString lightOblique = Write("h.ttf", Font(WindowsPair("Light Sans", "Light Oblique")));
  std::vector<WString> files = {boldOblique, regular, book, bold, boldItalic, light, normal, lightOblique};
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "read from last to first" : "read from first to last");
    // Without this the second pass would find the slots filled by the first, and the reversed
    // order would prove nothing.
    LFontFileInfo::ReleaseFonts();
    if (reversed)
      std::reverse(files.begin(), files.end());
    for (const WString &path : files)
      ASSERT_EQ(LFontFileInfo::AddFontFile(path), S_OK);

    EXPECT_TRUE(PathOf(u"Test Sans", LFont::kStyleRegular) == regular);
    EXPECT_TRUE(PathOf(u"Test Sans", LFont::kStyleBold) == bold);
    EXPECT_TRUE(PathOf(u"Light Sans", LFont::kStyleRegular) == normal);
    // Missing styles borrow from the others, and keep what they borrowed.
    EXPECT_TRUE(PathOf(u"Test Sans", LFont::kStyleItalic) == regular);
    // Bold italic borrows from bold, not from the Bold Oblique file, although that one belongs to
    // the same family.
    EXPECT_TRUE(PathOf(u"Test Sans", LFont::kStyleBoldItalic) == bold);
    // Adding the style to the family's regular id reaches the italic slot directly, which shows
    // that the borrowed path is stored there.
    EXPECT_TRUE(LFontFileInfo::GetFilePath(FileId(u"Test Sans", 0) + LFont::kStyleItalic) == regular);
    EXPECT_TRUE(PathOf(u"Other Sans", LFont::kStyleRegular) == boldItalic);
    // A borrowed file does not change the id: it still names the italic slot that was asked for.
    EXPECT_EQ(FileId(u"Other Sans", LFont::kStyleItalic) % 4, LFont::kStyleItalic);
  }
}

TEST_F(FontFileInfoTest, OnlyEnglishMacintoshAndWindowsNamesCount) {
  const std::vector<Name> both = {{1, 0, 1, "Twice Sans"}, {1, 0, 2, "Bold"},
                                  {3, 0x0409, 1, "Twice Sans"}, {3, 0x0409, 2, "Bold"}};
  // The Windows names are German, and the only English Macintosh name is the full name. No usable
  // family is left, so the file is passed over with S_FALSE, which is not the E_FAIL of a broken
  // file.
  const std::vector<Name> german = {{3, 0x0407, 1, "Fremd Sans"}, {3, 0x0407, 2, "Fett"}, {1, 0, 4, "Fremd"}};
  EXPECT_EQ(LFontFileInfo::AddFontFile(Write("twice.ttf", Font(both))), S_OK);
  EXPECT_EQ(LFontFileInfo::AddFontFile(Write("german.ttf", Font(german))), S_FALSE);
  EXPECT_EQ(LFontFileInfo::AddFontFile(Write("nonames.ttf", Font(both, 0, "head"))), S_FALSE);
  // The family is the first one, so its bold id is 1. The same names given for both platforms make
  // one family, and id 4, where a second would begin, stays empty.
  EXPECT_EQ(FileId(u"Twice Sans", LFont::kStyleBold), LFont::kStyleBold);
  EXPECT_TRUE(LFontFileInfo::GetFilePath(4).IsEmpty());
  try {
    // The default font is not in the list here either, so the fallback fails too.
    FileId(u"Fremd Sans", 0);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : BV::LFontFileInfo::GetFileID : "
                          "framework/renderer/fonts/FontFileInfo : Line ");
  }
}

TEST_F(FontFileInfoTest, AnUnknownFaceWithoutAnApplicationIsAnError) {
  ASSERT_EQ(LFontFileInfo::AddFontFile(Write("twice.ttf", Font({{3, 0x0409, 1, "Twice Sans"}, {3, 0x0409, 2, "Bold"}}))),
            S_OK);
  application.Reset();
  // No application: no default font to fall back to.
  EXPECT_THROW(FileId(u"Missing Sans", 0), std::runtime_error);
}

TEST_F(FontFileInfoTest, EachFaceOfACollectionKeepsItsIndex) {
  const WString path = Write("three.ttc", Collection({WindowsPair("Alpha", "Regular"), WindowsPair("Beta", "Bold"),
                                                       WindowsPair("Gamma", "Italic")}));
  ASSERT_EQ(LFontFileInfo::AddFontFile(path), S_OK);
  const struct {
    const char16_t *family;
    int32_t style;
    int32_t faceIndex;
  } faces[] = {{u"Alpha", 0, 0}, {u"Beta", 1, 1}, {u"Gamma", 2, 2}, {u"Beta", 0, 1}};
  for (const auto &face : faces) {
    const int32_t id = FileId(face.family, face.style);
    EXPECT_TRUE(LFontFileInfo::GetFilePath(id) == path);
    EXPECT_EQ(LFontFileInfo::GetFaceIndex(id), face.faceIndex);
  }
}

TEST_F(FontFileInfoTest, UnknownFacesFallBackToTheDefaultFontAndStayMapped) {
  ASSERT_EQ(LFontFileInfo::AddFontFile(Write("dv.ttf", Font(WindowsPair("DejaVu Sans", "Regular")))), S_OK);
  const RCPtr<LFont> font(new LFont(u"Later Sans", 10.0f, 0));
  // The face is unknown, so the font gets the default font's id. That answer stays with this LFont
  // object even after the real family is added, while a new object with the same face gets 4, the
  // regular slot of the second family.
  EXPECT_EQ(LFontFileInfo::GetFileID(font), 0);
  ASSERT_EQ(LFontFileInfo::AddFontFile(Write("later.ttf", Font(WindowsPair("Later Sans", "Regular")))), S_OK);
  EXPECT_EQ(LFontFileInfo::GetFileID(font), 0);
  EXPECT_EQ(FileId(u"Later Sans", 0), 4);

  // Two families fill ids 0 to 7, so these lie just outside on both sides.
  for (int32_t id : {-1, 8, 9})
    EXPECT_TRUE(LFontFileInfo::GetFilePath(id).IsEmpty()) << id;
  EXPECT_EQ(LFontFileInfo::GetFaceIndex(-1), -1);
  EXPECT_EQ(LFontFileInfo::GetFaceIndex(8), -1);
}

TEST_F(FontFileInfoTest, TruncatedAndCorruptFilesFailWithoutRegistering) {
  const std::string font = Font(WindowsPair("Broken Sans", "Regular"));
  const std::string collection = Collection({WindowsPair("Broken Sans", "Regular")});
  // Overwrites four bytes, high byte first, in a copy, so the intact font can be used for every
  // case. The caller must keep at + 4 within the size.
  auto patched = [](std::string bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
  };
  // The patch positions follow the layout built above. In a font, byte 4 holds the table count, 20
  // the name table's offset and 24 its length; in a collection, byte 8 holds the font count and 12
  // the first offset. A length of 0xFFFFFFFF added to offset 28 wraps to 27 in 32 bits, so a plain
  // end check on that sum would pass. Byte 42 is the length and text offset of the first name
  // record.
  const struct {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"cut header", font.substr(0, 11)},
      {"cut table record", font.substr(0, 27)},
      {"cut name table", font.substr(0, font.size() - 1)},
      {"cut collection offsets", collection.substr(0, 15)},
      {"cut collection font", collection.substr(0, 20)},
      {"collection font count past the end", patched(collection, 8, 0xFFFFFFFF)},
      {"collection offset past the end", patched(collection, 12, 0xFFFFFFF0)},
      {"table count past the end", patched(font, 4, 0xFFFF0010)},
      {"name table offset past the end", patched(font, 20, 0xFFFFFFF0)},
      {"name table length wrapping 32 bits", patched(font, 24, 0xFFFFFFFF)},
      {"string offset past the end", patched(font, 28 + 6 + 8, 0x0020FFF0)},
      {"record count past the end", patched(font, 28, 0x00007FFF)},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LFontFileInfo::AddFontFile(Write("broken.ttf", c.bytes)), E_FAIL) << c.what;
    // Id 0 would be the first slot handed out, so an empty path shows that the failed file left no
    // family behind.
    EXPECT_TRUE(LFontFileInfo::GetFilePath(0).IsEmpty()) << c.what;
  }
  // The folder "missing" is not created, so nothing is written and the path leads to no file.
  EXPECT_EQ(LFontFileInfo::AddFontFile(Write("missing/none.ttf", font)), E_FAIL);
  // The same bytes without damage are accepted, so the failures above come from the patches and
  // cuts alone.
  EXPECT_EQ(LFontFileInfo::AddFontFile(Write("whole.ttf", font)), S_OK);
}

}  // namespace
