/*
 * Checks the FreeType text renderer against values read from the same font file through FreeType
 * directly. The fixture hands the renderer two processors at construction, and Render passes it a
 * third, whose recorded calls and glyph copies the tests compare with what Face reports at the
 * same size and 96 dpi. Positions in FreeType are 26.6 fixed point, 64 units to a pixel, so
 * expected pen positions are shifted right by 6. Collection builds a two-face font file in memory
 * for the test of face indices. Tests skip themselves when the Liberation fonts they measure are
 * not installed.
 */
#include "framework/renderer/fonts/FreeTypeFontRenderer.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/FontFileInfo.h"
#include "framework/renderer/fonts/InstalledFonts.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace {

using BV::LFont;
using BV::LFontFileInfo;
using BV::LFreetypeFontRenderer;
using BV::LGlyphProcessor;
using BV::RCPtr;
using BV::WString;

// Keeps a copy of every glyph it is given and asks for everything.
class RecordingProcessor : public LGlyphProcessor {
public:
  void BeginText(const RCPtr<LFont> &, uint32_t flags) override { calls.push_back("begin " + std::to_string(flags)); }
  void EndText() override { calls.push_back("end"); }
  uint32_t QueryGlyph(SGlyphInfo &) override { return kNeedLoad | kNeedBox | kNeedBitmap; }
  void ProcessGlyph(SGlyphInfo &glyph) override {
    calls.push_back("glyph");
    glyphs.push_back(glyph);
  }
  std::array<float, 4> GetBounds() override { return {}; }

  std::vector<std::string> calls;
  std::vector<SGlyphInfo> glyphs;
};

using BV::Test::InstalledFile;

// Binary mode keeps the font's bytes untranslated. A file that does not open yields an empty
// string.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Font files store numbers with the most significant byte first. Each byte passes through uint8_t
// because a signed char of 0x80 or more would extend its sign over the higher bytes. The bytes 00
// 01 00 0C give 65548.
uint32_t GetU32(const std::string &bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// Overwrites four bytes in place, so the string must already reach at + 4; Collection appends
// zeros as placeholders before it calls this.
void SetU32(std::string &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A TrueType collection of whole single-font files: each font's table directory with its
// tables behind it, the table offsets made relative to the collection's start.
std::string Collection(const std::vector<std::string> &fonts) {
  std::string out = "ttcf";
  // The length is given because the literal begins with a zero byte, at which a plain append would
  // stop.
  out.append("\x00\x01\x00\x00", 4);
  out.append(4, '\0');
  SetU32(out, 8, static_cast<uint32_t>(fonts.size()));
  // One offset slot per font, starting at byte 12. With two fonts the header ends at 20, where the
  // first table directory begins.
  out.append(4 * fonts.size(), '\0');
  for (size_t f = 0; f < fonts.size(); ++f) {
    const std::string &font = fonts[f];
    const size_t start = out.size();
    SetU32(out, 12 + 4 * f, static_cast<uint32_t>(start));
    const uint32_t tables = static_cast<uint8_t>(font[4]) << 8 | static_cast<uint8_t>(font[5]);
    // The directory is a 12-byte header and a 16-byte record per table. It is copied whole, so its
    // offsets are still those of the single file until the loop below rewrites them.
    out.append(font, 0, 12 + 16 * tables);
    for (uint32_t t = 0; t < tables; ++t) {
      const size_t record = 12 + 16 * t;
      // Pads to a multiple of four: a size of 21 gets 3 bytes. The outer remainder makes an
      // aligned size get none instead of 4.
      out.append((4 - out.size() % 4) % 4, '\0');
      // A record holds its table's offset at byte 8 and its length at byte 12. The new offset is
      // taken after the padding and before the table is appended, when the size of out is exactly
      // where the table will start.
      SetU32(out, start + record + 8, static_cast<uint32_t>(out.size()));
      out.append(font, GetU32(font, record + 8), GetU32(font, record + 12));
    }
  }
  return out;
}

// An independent look at a font file, for the values the renderer must reproduce.
class Face {
public:
  Face(const std::string &path, float points) {
    FT_Init_FreeType(&mLibrary);
    FT_New_Face(mLibrary, path.c_str(), 0, &mFace);
    // The size is in 1/64 point, so 12 points are passed as 768; the width of 0 means the same as
    // the height.
    FT_Set_Char_Size(mFace, 0, static_cast<FT_F26Dot6>(points * 64), 96, 96);
  }
  // The face goes before the library, which would otherwise have destroyed it already.
  ~Face() {
    FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
  }
  FT_Face operator->() const { return mFace; }
  // The hinted advance in 1/64 pixel. Each load replaces the contents of the face's single glyph
  // slot, so the number is copied out at once.
  int32_t Advance(char16_t c) {
    FT_Load_Glyph(mFace, FT_Get_Char_Index(mFace, c), FT_LOAD_DEFAULT);
    return static_cast<int32_t>(mFace->glyph->advance.x);
  }
  // The scaled, grid-fitted kerning in 1/64 pixel, zero when FreeType finds none for the pair. The
  // order of the two characters matters.
  int32_t Kerning(char16_t left, char16_t right) {
    FT_Vector delta{};
    FT_Get_Kerning(mFace, FT_Get_Char_Index(mFace, left), FT_Get_Char_Index(mFace, right), FT_KERNING_DEFAULT,
                   &delta);
    return static_cast<int32_t>(delta.x);
  }

private:
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

class FreeTypeFontRendererTest : public ::testing::Test {
protected:
  // A skip here also keeps the test body from running, so no test meets the null renderer.
  void SetUp() override {
    sansFile = InstalledFile("Liberation Sans", "Regular");
    if (sansFile.empty())
      GTEST_SKIP() << "Liberation Sans is not installed (fonts-liberation2)";
    renderer = RCPtr<LFreetypeFontRenderer>(new LFreetypeFontRenderer(first, measuring));
  }

  static RCPtr<LFont> Sans(float points) { return RCPtr<LFont>(new LFont(u"Liberation Sans", points, 0)); }

  // The closing 3 is the flags value that shows up as "begin 3" in the recorded calls. The
  // recorder is not emptied here, so a test that renders more than once clears it itself.
  uint32_t Render(const WString &text, const RCPtr<LFont> &font) {
    RCPtr<LGlyphProcessor> processor(recorder);
    return renderer->RenderText(text, font, processor, 0, 0.0f, 3);
  }

  // Members are destroyed in reverse order, so the renderer's pointer is released before the
  // processors, the folder and the application.
  RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  BV::Test::TemporaryFolder folder;
  RCPtr<RecordingProcessor> first{new RecordingProcessor()};
  RCPtr<RecordingProcessor> measuring{new RecordingProcessor()};
  RCPtr<RecordingProcessor> recorder{new RecordingProcessor()};
  RCPtr<LFreetypeFontRenderer> renderer;
  std::string sansFile;
};

TEST_F(FreeTypeFontRendererTest, RendersEachGlyphWithItsMetricsAndBitmap) {
  Face face(sansFile, 12.0f);
  ASSERT_EQ(Render(u"Ag", Sans(12.0f)), 2u);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin 3", "glyph", "glyph", "end"}));
  ASSERT_EQ(recorder->glyphs.size(), 2u);
  const auto &a = recorder->glyphs[0];
  const auto &g = recorder->glyphs[1];
  EXPECT_EQ(a.charCode, u'A');
  EXPECT_EQ(a.glyphIndex, FT_Get_Char_Index(face.operator->(), u'A'));
  EXPECT_EQ(a.advance[0], face.Advance(u'A'));
  EXPECT_EQ(a.advance[1], 0);
  EXPECT_EQ(a.consumed, 0u);
  EXPECT_EQ(g.consumed, 1u);
  // 12 points at 96 dpi is a 16-pixel em: a capital stands about 11 pixels on the baseline,
  // the g hangs below it.
  EXPECT_GE(a.box[1], -13);
  EXPECT_LE(a.box[1], -10);
  EXPECT_EQ(a.box[3], 0);
  EXPECT_GT(g.box[3], 0);
  for (const auto &glyph : recorder->glyphs) {
    ASSERT_TRUE(glyph.bitmap);
    // The box holds left, top, right and bottom edges with y growing downwards. A glyph from -11
    // to 0 therefore needs a bitmap 11 pixels high.
    EXPECT_EQ(glyph.bitmap->GetWidth(), glyph.box[2] - glyph.box[0]);
    EXPECT_EQ(glyph.bitmap->GetHeight(), glyph.box[3] - glyph.box[1]);
  }
  const float kerning = FT_HAS_KERNING(face.operator->()) ? face.Kerning(u'A', u'g') >> 6 : 0;
  EXPECT_EQ(a.penX, 0.0f);
  // The pen moves in whole pixels: an advance of 704 and a kerning of -64 would put the g at 11 -
  // 1 = 10.
  EXPECT_EQ(g.penX, (face.Advance(u'A') >> 6) + kerning);
  EXPECT_EQ(g.penY, 0.0f);
}

TEST_F(FreeTypeFontRendererTest, KerningMovesTheSecondGlyphOfAPair) {
  Face face(sansFile, 24.0f);
  const int32_t delta = face.Kerning(u'A', u'V') >> 6;
  // With a delta of zero the expected position would be the plain advance, and the test would pass
  // without any kerning being applied.
  if (!FT_HAS_KERNING(face.operator->()) || delta == 0)
    GTEST_SKIP() << "the installed Liberation Sans has no kerning for \"AV\" that FreeType reads";
  Render(u"AV", Sans(24.0f));
  ASSERT_EQ(recorder->glyphs.size(), 2u);
  EXPECT_EQ(recorder->glyphs[1].penX, (face.Advance(u'A') >> 6) + delta);
}

TEST_F(FreeTypeFontRendererTest, ACharacterTheFaceLacksIsSkippedWithoutMovingThePen) {
  Face face(sansFile, 12.0f);
  ASSERT_EQ(FT_Get_Char_Index(face.operator->(), 0xE000), 0u);
  // The result counts all three characters, while only two glyphs reach the processor. The g keeps
  // a consumed value of 1, as in "Ag", and is kerned against the A as if they were neighbours.
  EXPECT_EQ(Render(u"A\uE000g", Sans(12.0f)), 3u);
  ASSERT_EQ(recorder->glyphs.size(), 2u);
  EXPECT_EQ(recorder->glyphs[1].charCode, u'g');
  EXPECT_EQ(recorder->glyphs[1].consumed, 1u);
  const float kerning = FT_HAS_KERNING(face.operator->()) ? face.Kerning(u'A', u'g') >> 6 : 0;
  EXPECT_EQ(recorder->glyphs[1].penX, (face.Advance(u'A') >> 6) + kerning);
}

TEST_F(FreeTypeFontRendererTest, EmptyTextStillBeginsAndEnds) {
  EXPECT_EQ(Render(u"", Sans(12.0f)), 0u);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin 3", "end"}));
}

TEST_F(FreeTypeFontRendererTest, SmallSizesRenderMonochromeAndLargerOnesAntiAliased) {
  struct Case {
    float points;
    bool greys;
  };
  // At 96 dpi these are 10 and about 10.7 pixels, so the switch lies above 7.5 points and no
  // higher than 8.
  for (const Case &c : {Case{7.5f, false}, Case{8.0f, true}}) {
    recorder->glyphs.clear();
    Render(u"W", Sans(c.points));
    ASSERT_EQ(recorder->glyphs.size(), 1u) << c.points;
    const auto &bitmap = recorder->glyphs[0].bitmap;
    bool greys = false;
    for (int32_t y = 0; y < bitmap->GetHeight(); ++y)
      for (int32_t x = 0; x < bitmap->GetWidth(); ++x) {
        const uint8_t value = *bitmap->GetPixelPointer(x, y);
        // A monochrome glyph has only 0 and 0xFF in its bytes; one value in between proves
        // anti-aliasing.
        greys = greys || (value != 0 && value != 0xFF);
      }
    EXPECT_EQ(greys, c.greys) << c.points;
  }
}

TEST_F(FreeTypeFontRendererTest, FontMetricsComeFromTheSizedFace) {
  Face face(sansFile, 12.0f);
  int32_t lineHeight = 0, top = 0, bottom = 0;
  ASSERT_EQ(renderer->GetFontMetrics(Sans(12.0f), lineHeight, top, bottom), S_OK);
  const FT_Size_Metrics &metrics = face->size->metrics;
  // FreeType measures upwards from the baseline and the renderer downwards, so both signs flip: an
  // ascender of 896 becomes -14 and a descender of -256 becomes 4.
  EXPECT_EQ(top, -(metrics.ascender >> 6));
  EXPECT_EQ(bottom, -(metrics.descender >> 6));
  EXPECT_GE(lineHeight, 16);  // never below the em of 96 × 12 / 72 pixels
  EXPECT_GE(lineHeight, bottom - top);
  EXPECT_GE(lineHeight, metrics.height / 64);
}

TEST_F(FreeTypeFontRendererTest, AFaceThatDoesNotOpenFailsWithoutTouchingTheProcessor) {
  // The family now points at a copy that is gone before FreeType opens it.
  const std::string copy = folder / "gone.ttf";
  std::filesystem::copy_file(sansFile, copy);
  ASSERT_EQ(LFontFileInfo::AddFontFile(WString(copy.c_str())), S_OK);
  std::filesystem::remove(copy);
  // Empty text also returns 0 but still sends a begin and an end; here not even those may arrive.
  EXPECT_EQ(Render(u"Ag", Sans(12.0f)), 0u);
  EXPECT_TRUE(recorder->calls.empty());
  int32_t lineHeight = 0, top = 0, bottom = 0;
  EXPECT_EQ(renderer->GetFontMetrics(Sans(12.0f), lineHeight, top, bottom), E_FAIL);
}

TEST_F(FreeTypeFontRendererTest, AFaceOfACollectionOpensAtItsOwnIndex) {
  const std::string monoFile = InstalledFile("Liberation Mono", "Regular");
  if (monoFile.empty())
    GTEST_SKIP() << "Liberation Mono is not installed (fonts-liberation2)";
  const std::string path = folder / "pair.ttc";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // it is registered. The sans face gets index 0 and the mono face index 1.
  std::ofstream(path, std::ios::binary) << Collection({ReadFile(sansFile), ReadFile(monoFile)});
  ASSERT_EQ(LFontFileInfo::AddFontFile(WString(path.c_str())), S_OK);
  const RCPtr<LFont> mono(new LFont(u"Liberation Mono", 12.0f, 0));
  // Makes sure the family resolves to the collection; with the installed file the test would pass
  // without opening a second face.
  ASSERT_EQ(LFontFileInfo::GetFilePath(LFontFileInfo::GetFileID(mono)).ToNarrowString().GetChars(), path);

  Face monoFace(monoFile, 12.0f);
  Face sansFace(sansFile, 12.0f);
  // The two advances must differ, or the last check could not tell the faces apart.
  ASSERT_NE(monoFace.Advance(u'i'), sansFace.Advance(u'i'));
  Render(u"i", mono);
  ASSERT_EQ(recorder->glyphs.size(), 1u);
  EXPECT_EQ(recorder->glyphs[0].advance[0], monoFace.Advance(u'i'));
}

TEST_F(FreeTypeFontRendererTest, RenderersShareFreeTypeAndLeaveInAnyOrder) {
  // Whether a renderer still sets text: its metrics, and a glyph with its bitmap.
  auto keepsText = [this](LFreetypeFontRenderer &text) {
    int32_t lineHeight = 0, top = 0, bottom = 0;
    if (text.GetFontMetrics(Sans(12.0f), lineHeight, top, bottom) != S_OK)
      return false;
    recorder->glyphs.clear();
    RCPtr<LGlyphProcessor> processor(recorder);
    return text.RenderText(u"A", Sans(12.0f), processor, 0, 0.0f, 3) == 1 && recorder->glyphs.size() == 1 &&
           recorder->glyphs[0].bitmap;
  };
  // Drops the fixture's renderer so that the two made below are the only ones, and none is left
  // between the rounds.
  renderer.Reset();
  for (const bool madeFirstLeavesFirst : {true, false}) {
    SCOPED_TRACE(madeFirstLeavesFirst ? "the renderer made first leaves first" : "the one made last leaves first");
    RCPtr<LFreetypeFontRenderer> madeFirst(new LFreetypeFontRenderer(first, measuring));
    RCPtr<LFreetypeFontRenderer> madeLast(new LFreetypeFontRenderer(first, measuring));
    EXPECT_TRUE(keepsText(*madeFirst));
    (madeFirstLeavesFirst ? madeFirst : madeLast).Reset();
    // The survivor must still load glyphs after the other has released its share of FreeType.
    EXPECT_TRUE(keepsText(madeFirstLeavesFirst ? *madeLast : *madeFirst));
    // With both gone, the next renderer sets FreeType up anew.
  }
}

}  // namespace
