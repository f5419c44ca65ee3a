#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "TextBoxFixture.h"

namespace textboxtest {
namespace {

constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 50;
// The box lies at (10, 10) in the frame, 200 x 24.
constexpr int32_t kBoxX = 10;
constexpr int32_t kBoxY = 10;
constexpr uint32_t kUnfocusedColor = 0xFF90A0B0;  // look 0 of the test skin

// The text box measured and painted by the 2D back-end into an offscreen frame.
class TextBoxPaintTest : public TextBoxTest {
protected:
  void BuildPainted(const std::string &focusedColor) {
    mApplication->mMeasurer = mRenderer;
    Build(focusedColor, 200, 24, mRenderer);
    RCPtr<LRenderContextInfo> made;
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, kFrameWidth, kFrameHeight}, nullptr, 1, made), S_OK);
    mContext = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  }
  void TearDown() override {
    mContext.Reset();
    TextBoxTest::TearDown();
  }

  void Paint() {
    mRenderer->RenderStart(mContext);
    LRegion update;
    update.AddRect({0, 0, kFrameWidth, kFrameHeight});
    RCPtrArray<LControl> deferred;
    {
      const CAutoClip clip(mRenderer, {0, 0, kFrameWidth, kFrameHeight}, {0, 0, kFrameWidth, kFrameHeight},
                           RCPtr<LStencil>());
      mBox->Render(mRenderer, update, deferred, 0);
    }
    mRenderer->RenderFinish(mContext);
  }

  uint32_t Pixel(int32_t x, int32_t y) const {
    mContext->GetCurrentSurface()->GetGraphics().Flush();
    BV::Platform::Argb argb = 0;
    EXPECT_EQ(mContext->GetCurrentSurface()->GetBitmap().GetPixel(x, y, argb), BV::Platform::Status::Ok);
    return argb;
  }

  // One past the rightmost frame column where the text of the unfocused box left ink; the box's
  // left text edge when there is none.
  int32_t InkRightEdge() const {
    for (int32_t x = kBoxX + 196; x > kBoxX; --x)
      for (int32_t y = kBoxY + 1; y < kBoxY + 23; ++y)
        if (Pixel(x - 1, y) != kUnfocusedColor)
          return x;
    return kBoxX + 4;
  }

  RCPtr<LGDIRenderer> mRenderer = LGDIRenderer::Create();
  RCPtr<LGDIRenderContextInfo> mContext;
};

TEST_F(TextBoxPaintTest, TheCaretStandsAtTheGlyphEdgeAfterEveryPrefix) {
  BuildPainted("FF202020");
  // Unfocused, so that no caret is drawn among the glyphs.
  ASSERT_EQ(mMain->FindChild(u"other")->SetFocus(true), S_OK);
  const WString sample = u"Ferros Rev2 127 VELOCITY";
  for (uint32_t count = 1; count <= sample.GetLength(); ++count) {
    if (sample.GetChars()[count - 1] == u' ')
      continue;  // a blank leaves no ink to measure against
    mBox->SetText(sample.Left(count));
    mBox->SetCaretPosition(static_cast<int32_t>(count), false);
    Paint();
    const double caret = kBoxX + mBox->GetCaretRect().x;
    EXPECT_NEAR(caret, InkRightEdge(), 1.0) << "after " << NString(sample.Left(count)).GetChars();
  }
}

// One renderer paints every row into a context of its own. Each build loads its skin into the same
// factory, so the rows' looks must differ by name (see TextBoxSkin), not only by colour.
TEST_F(TextBoxPaintTest, TheCaretIsWhiteOnADarkLookAndBlackOnALightOne) {
  struct Row {
    const char *background;
    uint32_t caret;
  };
  // (R + G + B) / 3 of 0x80 is dark still, of 0x81 light.
  const Row rows[] = {{"FF202020", 0xFFFFFFFF}, {"FF808080", 0xFFFFFFFF}, {"FF818181", 0xFF000000},
                      {"FFE0E0E0", 0xFF000000}};
  for (const Row &row : rows) {
    BuildPainted(row.background);
    Focused(u"", 0);
    Paint();
    const int32_t x = kBoxX + static_cast<int32_t>(std::lround(mBox->GetCaretRect().x));
    const int32_t y = kBoxY + 12;
    EXPECT_EQ(Pixel(x, y), row.caret) << row.background;
    // The next blink phase hides it.
    mApplication->SetTime(1000600);
    mBox->OnIdleHook();
    EXPECT_FALSE(mBox->IsCaretVisible());
    mApplication->SetTime(1000000);
    mMain->FindChild(u"other")->SetFocus(true);
  }
}

}  // namespace
}  // namespace textboxtest
