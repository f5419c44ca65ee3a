#include <array>
#include <cstdint>
#include <vector>

#include "framework/core/ApplicationServices.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/renderer/opengl/GLGlyphRenderer.h"
#include "support/MeasuringApplication.h"

// After our headers: it brings in Xlib.
#include "GLContextFixture.h"

namespace {

using BV::LFont;
using BV::LGLGlyphRenderer;
using BV::LMeasurementRenderer;
using BV::LPixelBuffer;
using BV::RCPtr;
using Glyph = BV::LGlyphProcessor::SGlyphInfo;

constexpr int32_t kAscent = -11;

// Gives every font an ascent of 11 pixels.
class FixedMetricsRenderer : public LMeasurementRenderer {
public:
  BVRESULT GetFontMetrics(const RCPtr<LFont> &, int32_t &lineHeight, int32_t &ascent, int32_t &descent) override {
    lineHeight = 14;
    ascent = kAscent;
    descent = 3;
    return S_OK;
  }
  BV::RectT<float> MeasureString(const BV::WString &, const RCPtr<LFont> &) override { return {}; }

protected:
  ~FixedMetricsRenderer() override = default;
};

using BV::Test::MeasuringApplication;

class GLGlyphRendererGuiTest : public GLContextFixture {
protected:
  void SetUp() override {
    GLContextFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
  }

  RCPtr<MeasuringApplication> mApplication =
      MeasuringApplication::Create(RCPtr<LMeasurementRenderer>(new FixedMetricsRenderer()));
  RCPtr<LGLGlyphRenderer> mRenderer = LGLGlyphRenderer::Create();
  RCPtr<LFont> mFont{new LFont(u"Test", 12, 0)};
};

// An 8 x 8 glyph sitting on the baseline whose left half is fully covered and right half empty.
Glyph HalfCoveredGlyph(float penX) {
  Glyph glyph;
  glyph.charCode = 'H';
  glyph.penX = penX;
  glyph.box[0] = 0;
  glyph.box[1] = -8;
  glyph.box[2] = 8;
  glyph.box[3] = 0;
  glyph.advance[0] = 9 * 64;
  std::vector<uint8_t> pixels(64, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x)
      pixels[static_cast<size_t>(y * 8 + x)] = 0xFF;
  glyph.bitmap = LPixelBuffer::Create(8, 8, 8, pixels.data());
  return glyph;
}

// A glyph 6 pixels wide reaching 11 pixels above the baseline and 10 below it, with a different
// coverage in every pixel: taller than the first row of a size-12 atlas.
Glyph TallGlyph(float penX) {
  Glyph glyph;
  glyph.charCode = 'T';
  glyph.penX = penX;
  glyph.box[0] = 0;
  glyph.box[1] = -11;
  glyph.box[2] = 6;
  glyph.box[3] = 10;
  glyph.advance[0] = 7 * 64;
  std::vector<uint8_t> pixels(6 * 21);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(40 + i * 7);
  glyph.bitmap = LPixelBuffer::Create(6, 21, 6, pixels.data());
  return glyph;
}

void Feed(LGLGlyphRenderer &renderer, Glyph glyph) {
  renderer.QueryGlyph(glyph);
  renderer.ProcessGlyph(glyph);
}

// Every pixel of the window, bottom row first.
std::vector<uint8_t> WindowPixels() {
  glFinish();
  std::vector<uint8_t> pixels(GLContextFixture::kSize * GLContextFixture::kSize * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLContextFixture::kSize, GLContextFixture::kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

void ExpectPixel(int x, int y, int value) {
  const auto pixel = GLContextFixture::PixelAt(x, y);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(pixel[c], value, 2) << "channel " << c << " at " << x << ", " << y;
}

TEST_F(GLGlyphRendererGuiTest, APackedGlyphDrawsItsCoverageOnTheBaseline) {
  const uint32_t flags = LGLGlyphRenderer::kUpload | LGLGlyphRenderer::kDraw;
  mRenderer->BeginText(mFont, flags);
  Glyph first = HalfCoveredGlyph(10);
  ASSERT_EQ(mRenderer->QueryGlyph(first), 7u);
  mRenderer->ProcessGlyph(first);
  // Drawn again from the atlas alone.
  Glyph second;
  second.charCode = 'H';
  second.penX = 30;
  ASSERT_EQ(mRenderer->QueryGlyph(second), 0u);
  mRenderer->ProcessGlyph(second);
  mRenderer->EndText();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The glyph's rows lie from 11 - 8 = 3 to 10 below the top of the text.
  for (const int penX : {10, 30}) {
    ExpectPixel(penX + 1, 4, 255);
    ExpectPixel(penX + 2, 9, 255);
    ExpectPixel(penX + 6, 6, 0);
    ExpectPixel(penX + 1, 1, 0);
    ExpectPixel(penX + 1, 12, 0);
  }
}

TEST_F(GLGlyphRendererGuiTest, GlyphsPackedWithoutUploadReachTheTextureAtTheNextText) {
  mRenderer->BeginText(mFont, 0);
  Glyph glyph = HalfCoveredGlyph(0);
  mRenderer->QueryGlyph(glyph);
  mRenderer->ProcessGlyph(glyph);
  mRenderer->EndText();
  EXPECT_EQ(mRenderer->GetCurrentFont(), nullptr);

  mRenderer->BeginText(mFont, LGLGlyphRenderer::kUpload | LGLGlyphRenderer::kDraw);
  EXPECT_EQ(mRenderer->GetCurrentFont()->GetDirty(), (std::array<float, 4>{}));
  Glyph again;
  again.charCode = 'H';
  again.penX = 20;
  ASSERT_EQ(mRenderer->QueryGlyph(again), 0u);
  mRenderer->ProcessGlyph(again);
  mRenderer->EndText();

  ExpectPixel(21, 4, 255);
  ExpectPixel(26, 4, 0);
}

TEST_F(GLGlyphRendererGuiTest, AWholeTextDrawsTheSamePixelsAsItsGlyphsOneByOne) {
  // The tall glyph is new and grows the atlas, which is uploaded again in the middle of the text,
  // before the text's quads are drawn.
  const uint32_t flags = LGLGlyphRenderer::kUpload | LGLGlyphRenderer::kDraw;
  const Glyph glyphs[] = {HalfCoveredGlyph(3), TallGlyph(14), HalfCoveredGlyph(23), TallGlyph(33)};
  for (const Glyph &glyph : glyphs) {
    mRenderer->BeginText(mFont, flags);
    Feed(*mRenderer, glyph);
    mRenderer->EndText();
  }
  const std::vector<uint8_t> oneByOne = WindowPixels();

  Clear();
  const RCPtr<LGLGlyphRenderer> whole = LGLGlyphRenderer::Create();
  whole->BeginText(mFont, flags);
  for (const Glyph &glyph : glyphs)
    Feed(*whole, glyph);
  EXPECT_EQ(whole->GetCurrentFont()->GetAtlas()->GetHeight(), 32) << "the atlas grew";
  whole->EndText();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(WindowPixels() == oneByOne);
  ExpectPixel(4, 4, 255);
}

TEST_F(GLGlyphRendererGuiTest, AnAtlasEvictedOutsideAFrameLosesItsTextureAtTheNextDrawing) {
  mRenderer->BeginText(mFont, LGLGlyphRenderer::kUpload | LGLGlyphRenderer::kDraw);
  Feed(*mRenderer, HalfCoveredGlyph(0));
  const GLuint texture = mRenderer->GetCurrentFont()->GetName();
  mRenderer->EndText();
  ASSERT_TRUE(glIsTexture(texture));

  // Text measured in 16 other fonts with no context current, as layout measures between frames,
  // pushes the first font's atlas out of the cache.
  ReleaseCurrent();
  std::vector<RCPtr<LFont>> others;
  for (int i = 0; i < 16; ++i) {
    others.emplace_back(new LFont(u"Test", 13.0f + float(i), 0));
    mRenderer->BeginText(others.back(), LGLGlyphRenderer::kCollectBounds);
    Feed(*mRenderer, HalfCoveredGlyph(0));
    mRenderer->EndText();
  }
  MakeCurrent();
  EXPECT_TRUE(glIsTexture(texture)) << "nothing could delete it without the context";

  // The next text that draws deletes it. Its font is cached and nothing is uploaded, so no new
  // texture can take over the name.
  mRenderer->BeginText(others.back(), LGLGlyphRenderer::kDraw);
  mRenderer->EndText();
  EXPECT_FALSE(glIsTexture(texture));
}

}  // namespace
