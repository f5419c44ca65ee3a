#include "framework/controlbase/Look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/controlbase/FontText.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/MeasuringApplication.h"
#include "support/RecordingRenderer.h"
#include "SkinParts.h"

namespace BV {
namespace {

using Test::ClientPart;
using Test::Docked;
using Test::InsetText;
using Test::LookWithClient;
using Test::MeasuringApplication;
using Test::PatternBitmap;
using Test::RecordingRenderer;
using Test::SolidPart;

constexpr int32_t kLeft = LDockedPart::kAnchorLeft;
constexpr int32_t kTop = LDockedPart::kAnchorTop;
constexpr int32_t kRight = LDockedPart::kAnchorRight;
constexpr int32_t kBottom = LDockedPart::kAnchorBottom;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kMarker = 0xFF808080;

bool Inside(const RectT<int32_t> &rect, int32_t x, int32_t y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

struct NonClientCase {
  const char *name;
  RCPtr<LDockedPart> part;
  RectT<int32_t> expected;
};

TEST(LLookTest, BorderAndClientRectanglesOfA100By40Look) {
  const RCPtr<LVisualPartDescriptor> part10x6 = SolidPart(kRed, 10, 6);
  const RCPtr<LVisualPartDescriptor> part7x3 = SolidPart(kRed, 7, 3);
  const NonClientCase cases[] = {
      {"top right corner", Docked(part10x6, kTop | kRight, 0, 0, 0, 0), {90, 0, 10, 6}},
      {"top bar with a height", Docked(part10x6, kLeft | kTop | kRight, 0, 0, -5, 0, -1, 1), {0, 0, 95, 1}},
      {"bar without a vertical edge", Docked(part10x6, kLeft | kRight, 0, 0, -5, 0, -1, 1), {0, 19, 95, 1}},
      {"no horizontal edge", Docked(part7x3, kTop, 0, 2, 0, 0), {46, 2, 7, 3}},
      {"bottom edge with an explicit width", Docked(part7x3, kLeft | kBottom, 4, 0, 0, -1, 20), {4, 36, 20, 3}},
      {"all four edges", Docked(part7x3, kLeft | kTop | kRight | kBottom, 1, 2, -3, -4), {1, 2, 96, 34}},
  };
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kGreen, 1, 1), 2, 3, -4, -5));
  for (const NonClientCase &c : cases)
    descriptor->AddNonClientPart(c.part);
  const RCPtr<LLook> look = LLook::Create(descriptor, false);
  EXPECT_EQ(look->SetSize(100, 40), 1);
  EXPECT_EQ(look->GetClientRect(), (RectT<int32_t>{2, 3, 94, 32}));
  ASSERT_EQ(look->GetNonClientRects().GetCount(), std::size(cases));
  for (uint32_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(look->GetNonClientRects().ElementAt(i), cases[i].expected) << cases[i].name;

  // A client part inset beyond the look keeps to it.
  const RCPtr<LLook> beyond = LLook::Create(LookWithClient(ClientPart(SolidPart(kGreen, 1, 1), 120)), false);
  beyond->SetSize(100, 40);
  EXPECT_EQ(beyond->GetClientRect(), (RectT<int32_t>{100, 0, 0, 40}));
}

// The skin's offsets are at most 2^23, but a control's size goes up to the 32-bit limit: the
// edges still come out right, the rectangles held within the 32-bit range.
TEST(LLookTest, AHugeLookKeepsItsEdgesWithinTheIntegerRange) {
  constexpr int32_t kMax = INT32_MAX;
  constexpr int32_t kSkinLimit = 8388608;
  const RCPtr<LVisualPartDescriptor> part = SolidPart(kRed, 10, 6);
  const NonClientCase cases[] = {
      {"right edge past the range", Docked(part, kTop | kRight, 0, 0, kSkinLimit, 0), {kMax, 0, 10, 6}},
      {"right edge inset", Docked(part, kTop | kRight, 0, 0, -20, 0), {kMax - 30, 0, 10, 6}},
      {"all four edges", Docked(part, kLeft | kTop | kRight | kBottom, -kSkinLimit, 0, kSkinLimit, 0),
       {-kSkinLimit, 0, kMax, kMax}},
      {"centred", Docked(part, 0, 0, 0, 0, 0), {(kMax - 10) / 2, (kMax - 6) / 2, 10, 6}},
  };
  RCPtr<LLookDescriptor> descriptor =
      LookWithClient(ClientPart(SolidPart(kGreen, 1, 1), kSkinLimit, 0, kSkinLimit, -kSkinLimit));
  for (const NonClientCase &c : cases)
    descriptor->AddNonClientPart(c.part);
  LLookDescriptor::TextProperties text = InsetText(0, 0, 0, 0, 0.0f, 0.0f);
  text.TextLeftRel = float(kSkinLimit);
  descriptor->SetTextProperties(text, SolidPart(kRed, 1, 1));
  const RCPtr<LLook> look = LLook::Create(descriptor, false);
  look->SetSize(kMax, kMax);
  EXPECT_EQ(look->GetClientRect(), (RectT<int32_t>{kSkinLimit, 0, kMax - kSkinLimit, kMax - kSkinLimit}));
  for (uint32_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(look->GetNonClientRects().ElementAt(i), cases[i].expected) << cases[i].name;
  EXPECT_EQ(look->GetTextOrigin(), (PointT<int32_t>{kMax, 0}));
  EXPECT_EQ(look->GetColorAtPoint(INT32_MIN, 0), LVisualPart::kNoColor);
}

TEST(LLookTest, ColourAtAPointPrefersBordersThenImageThenClient) {
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kGreen, 1, 1), 0, 10));
  descriptor->AddNonClientPart(Docked(SolidPart(0x00FF0000, 4, 4), kLeft | kTop, 0, 0, 0, 0));
  descriptor->AddNonClientPart(Docked(SolidPart(kRed, 4, 4), kLeft | kTop, 2, 0, 0, 0));
  const RCPtr<LLook> look = LLook::Create(descriptor, false);
  look->SetSize(20, 20);
  // The image's left column is transparent.
  EXPECT_FALSE(look->SetImagePart(PatternBitmap(2, 1, [](int32_t x, int32_t) { return x ? kBlue : 0u; }),
                                  LRenderer::kResizeTile, false));
  struct {
    int32_t x, y;
    uint32_t expected;
  } const cases[] = {
      {1, 1, LVisualPart::kNoColor},  // only the transparent border
      {3, 1, kRed},
      {1, 12, kBlue},
      {0, 12, kGreen},
      {0, 5, LVisualPart::kNoColor},  // between the borders and the client area
  };
  for (const auto &c : cases)
    EXPECT_EQ(look->GetColorAtPoint(c.x, c.y), c.expected) << c.x << ", " << c.y;

  EXPECT_FALSE(look->SetImagePart(RCPtr<LBitmap>(), 0, false));
  EXPECT_TRUE(look->SetImagePart(RCPtr<LBitmap>(), 0, false));
  EXPECT_EQ(look->GetColorAtPoint(1, 12), kGreen);
}

// A control is made at 0 x 0 and sized once its layout settles, so a new look waits for a size
// before it lays itself out. Until then, what it draws or answers is what a look laid out at
// 0 x 0 gives; its parts are made at once all the same, so that a part the bitmap service cannot
// make (a gradient) fails the look's creation and never a later resize or paint.
TEST(LLookTest, ANewLookLaysItselfOutWhenFirstNeededButMakesItsPartsAtOnce) {
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kGreen, 1, 1)));
  descriptor->AddNonClientPart(Docked(SolidPart(kRed, 2, 2), kLeft | kTop, 1, 1, 0, 0));
  const RectT<int32_t> border{1, 1, 2, 2};
  for (const bool sized : {false, true}) {
    SCOPED_TRACE(sized ? "sized to 0 x 0" : "new");
    const RCPtr<LLook> look = LLook::Create(descriptor, false);
    if (sized)
      look->SetSize(0, 0);
    EXPECT_EQ(look->GetColorAtPoint(1, 1), kRed);
    EXPECT_EQ(look->GetNonClientRects().ElementAt(0), border);
    EXPECT_EQ(look->GetClientRect(), (RectT<int32_t>{0, 0, 0, 0}));
  }

  const RCPtr<LLook> drawn = LLook::Create(descriptor, false);
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  const RCPtr<LRenderContextInfo> context = BV::Test::FakeRenderContextInfo::Create();
  renderer->RenderStart(context);
  LRegion update;
  update.AddRect({0, 0, 8, 8});
  drawn->DrawNonClientParts(renderer, update);
  renderer->RenderFinish(context);
  EXPECT_NE(std::find(renderer->calls.begin(), renderer->calls.end(), RecordingRenderer::FillCall(border, true)),
            renderer->calls.end());

  const RCPtr<LColorizer> gradient =
      LColorizer::Create(u"gradient", LColorizer::kLinearGradient, BV::Test::Color(kRed), BV::Test::Color(kBlue), 0, 0, 1, 1);
  RCPtr<LLookDescriptor> failing = LookWithClient(ClientPart(SolidPart(kGreen, 1, 1)));
  failing->AddNonClientPart(Docked(LVisualPartDescriptor::CreateFromColorizer(u"gradient", gradient, 2, 2,
                                                                              LRenderer::kResizeStretch, 1.0f, {}),
                                   kLeft | kTop, 0, 0, 0, 0));
  EXPECT_THROW(LLook::Create(failing, false), std::domain_error);
}

TEST(LLookTest, LabelTextFollowsTheTextPropertiesAndTheSize) {
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kGreen, 1, 1)));
  const RCPtr<LLook> plain = LLook::Create(descriptor, false);
  EXPECT_FALSE(plain->GetLabelText());
  EXPECT_TRUE(plain->SetLabelText(u"x"));
  EXPECT_TRUE(plain->SetLabelFont(RCPtr<LFont>()));
  EXPECT_EQ(plain->GetTextRect(100, 40), RectT<float>());

  LLookDescriptor::TextProperties text = InsetText(10, 5, 10, 5, 0.5f, 1.0f);
  text.TextLeftRel = 0.25f;
  descriptor->SetTextProperties(text, SolidPart(kRed, 1, 1));
  const RCPtr<LLook> look = LLook::Create(descriptor, true);
  ASSERT_TRUE(look->GetLabelText());
  EXPECT_TRUE(look->GetLabelText()->GetWrap());
  EXPECT_EQ(look->GetLabelText()->GetHorizontalAlignment(), 0.5f);
  EXPECT_EQ(look->GetLabelText()->GetVerticalAlignment(), 1.0f);
  look->SetSize(101, 41);
  // Left 0.25 x 101 + 10 = 35.25, right 91; top 5, bottom 36.
  EXPECT_EQ(look->GetTextRect(101, 41), (RectT<float>{35.25f, 5.0f, 55.75f, 31.0f}));
  EXPECT_EQ(look->GetTextOrigin(), (PointT<int32_t>{35, 5}));
  EXPECT_EQ(look->GetLabelText()->GetBoxWidth(), 56);
  EXPECT_EQ(look->GetLabelText()->GetBoxHeight(), 31);

  EXPECT_TRUE(look->SetLabelText(u"x"));
  EXPECT_FALSE(look->SetLabelText(u"x"));
  EXPECT_EQ(look->SetTextForegroundPart(RCPtr<LVisualPart>()), E_INVALIDARG);
  EXPECT_EQ(look->SetTextForegroundPart(SolidPart(kBlue, 1, 1)->GetVisualPart()), S_OK);
}

// A label draws each line in the text-foreground part's colour at pixel (0, 0), moved back by
// the offset; a part of no size has no colour there: transparent white.
TEST(LLookTest, LabelLinesInThePartsColour) {
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kGreen, 1, 1)));
  descriptor->SetTextProperties(InsetText(10, 5, 10, 5, 0.0f, 0.0f), SolidPart(0x80FF0000, 0, 0));
  const RCPtr<LLook> look = LLook::Create(descriptor, false);
  look->SetSize(100, 40);
  look->SetLabelText(u"one\ntwo");
  look->SetLabelFont(LFont::Get(u"DejaVu Sans", 9.0f, 0));

  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  const RCPtr<LRenderContextInfo> context = BV::Test::FakeRenderContextInfo::Create();
  renderer->RenderStart(context);
  LRegion update;
  update.AddRect({0, 0, 100, 40});
  // No measurement renderer: the lines have no width and no height.
  EXPECT_EQ(look->DrawLabelText(renderer, update, {2.0, -3.0}), S_OK);
  std::vector<RecordingRenderer::Call> texts;
  std::copy_if(renderer->calls.begin(), renderer->calls.end(), std::back_inserter(texts),
               [](const RecordingRenderer::Call &call) { return call.name == "DrawText"; });
  EXPECT_EQ(texts, (std::vector<RecordingRenderer::Call>{
                       RecordingRenderer::TextCall(u"one", {-2, 3}, LVisualPart::kNoColor),
                       RecordingRenderer::TextCall(u"two", {-2, 3}, LVisualPart::kNoColor)}));

  const RCPtr<LLook> unlabelled = LLook::Create(LookWithClient(ClientPart(SolidPart(kGreen, 1, 1))), false);
  EXPECT_EQ(unlabelled->DrawLabelText(renderer, update, {}), S_FALSE);
  renderer->RenderFinish(context);
}

// Looks drawn through the 2D back-end into an offscreen frame: a control of 100 x 40 at (10, 10)
// in a 120 x 60 frame whose pixels start as the marker colour.
class LLookPixelTest : public ::testing::Test {
protected:
  static constexpr int32_t kWidth = 120;
  static constexpr int32_t kHeight = 60;
  static constexpr RectT<int32_t> kControl{10, 10, 100, 40};

  void SetUp() override {
    RCPtr<LRenderContextInfo> made;
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, made), S_OK);
    context = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
    renderer->RenderStart(context);
    renderer->FillRect({0, 0, kWidth, kHeight}, BV::Test::Color(kMarker), false);
  }
  void TearDown() override { renderer->RenderFinish(context); }

  // A look of the control's size with a red client part inset by 2 and a blue top border 3 high.
  RCPtr<LLook> BorderedLook(const RCPtr<LLookDescriptor> &descriptor = LookWithClient(
                                ClientPart(SolidPart(kRed, 1, 1), 2, 3, -2, -2))) {
    descriptor->AddNonClientPart(Docked(SolidPart(kBlue, 1, 1), kLeft | kTop | kRight, 0, 0, 0, 0, -1, 3));
    RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(kControl.width, kControl.height);
    return look;
  }

  // Draws the look's parts and label as the control's render pass does, at the control's place.
  void DrawAll(LLook &look, const LRegion &update, const PointT<double> &offset = {}) {
    const CAutoClip clip(renderer, ToDoubleRect(kControl), ToDoubleRect(kControl), RCPtr<LStencil>());
    look.Draw(renderer, update);
    look.DrawNonClientParts(renderer, update);
    look.DrawLabelText(renderer, update, offset);
  }

  uint32_t Pixel(int32_t x, int32_t y) const {
    context->GetCurrentSurface()->GetGraphics().Flush();
    Platform::Argb argb = 0;
    EXPECT_EQ(context->GetCurrentSurface()->GetBitmap().GetPixel(x, y, argb), Platform::Status::Ok);
    return argb;
  }

  // Checks every pixel of the frame against expected(x, y).
  template <class Expected>
  void ExpectPixels(Expected expected) const {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        ASSERT_EQ(Pixel(x, y), expected(x, y)) << "pixel " << x << ", " << y;
  }

  // The bounding box of the text's pixels: those neither the marker nor a part's colour.
  RectT<int32_t> InkBounds() const {
    int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (const uint32_t pixel = Pixel(x, y); pixel != kMarker && pixel != kRed && pixel != kBlue) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    return right < 0 ? RectT<int32_t>{} : RectT<int32_t>{left, top, right - left + 1, bottom - top + 1};
  }

  RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
  RCPtr<LGDIRenderContextInfo> context;
};

TEST_F(LLookPixelTest, PartsPaintTheirRectanglesInsideTheUpdateRegionOnly) {
  const RCPtr<LLook> look = BorderedLook();
  // The update region leaves out the control's right part and its bottom row.
  LRegion update;
  update.AddRect({0, 0, 80, 49});
  DrawAll(*look, update);
  const RectT<int32_t> client{12, 13, 96, 35};
  const RectT<int32_t> border{10, 10, 100, 3};
  ExpectPixels([&](int32_t x, int32_t y) {
    if (x >= 80 || y >= 49)
      return kMarker;
    return Inside(border, x, y) ? kBlue : Inside(client, x, y) ? kRed : kMarker;
  });
}

TEST_F(LLookPixelTest, ClipRegionNarrowsPartsAndLabel) {
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kRed, 1, 1), 2, 3, -2, -2));
  descriptor->SetTextProperties(InsetText(0, 3, 0, 0, 0.5f, 0.5f), SolidPart(0xFF000000, 1, 1));
  const RCPtr<LLook> look = BorderedLook(descriptor);
  const RCPtr<MeasuringApplication> application = MeasuringApplication::Create(renderer);
  look->SetLabelFont(LFont::Get(u"DejaVu Sans", 12.0f, 0));
  look->SetLabelText(u"WWWWWWWW");
  // The control's left half, in its own coordinates.
  look->GetClipRegion().AddRect({0, 0, 50, 40});
  LRegion update;
  update.AddRect({0, 0, kWidth, kHeight});
  DrawAll(*look, update);

  // Right of the clip nothing changed; the label's ink reaches up to it.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 60; x < kWidth; ++x)
      ASSERT_EQ(Pixel(x, y), kMarker) << x << ", " << y;
  EXPECT_EQ(Pixel(59, 20), kRed);
  const RectT<int32_t> ink = InkBounds();
  EXPECT_EQ(ink.x + ink.width, 60);
  EXPECT_EQ(Pixel(59, 11), kBlue);
}

// The label's ink lies inside its text rectangle, centred; with an offset it moves back by it.
TEST_F(LLookPixelTest, LabelInkIsCentredInTheTextRectangleAndFollowsTheOffset) {
  const RCPtr<MeasuringApplication> application = MeasuringApplication::Create(renderer);
  RCPtr<LLookDescriptor> descriptor = LLookDescriptor::Create(u"label");
  descriptor->SetTextProperties(InsetText(10, 5, 10, 5, 0.5f, 0.5f), SolidPart(0xFF000000, 1, 1));
  const RCPtr<LLook> look = LLook::Create(descriptor, false);
  look->SetSize(kControl.width, kControl.height);
  look->SetLabelFont(LFont::Get(u"DejaVu Sans", 12.0f, 0));
  look->SetLabelText(u"HxH");
  LRegion update;
  update.AddRect({0, 0, kWidth, kHeight});

  DrawAll(*look, update);
  const RectT<int32_t> textRect{20, 15, 80, 30};
  const RectT<int32_t> ink = InkBounds();
  ASSERT_GT(ink.width, 0);
  EXPECT_TRUE(Inside(textRect, ink.x, ink.y) && Inside(textRect, ink.x + ink.width - 1, ink.y + ink.height - 1))
      << ink.x << ", " << ink.y << ", " << ink.width << ", " << ink.height;
  EXPECT_NEAR(ink.x * 2 + ink.width, textRect.x * 2 + textRect.width, 4);
  EXPECT_NEAR(ink.y * 2 + ink.height, textRect.y * 2 + textRect.height, 4);

  renderer->FillRect({0, 0, kWidth, kHeight}, BV::Test::Color(kMarker), false);
  DrawAll(*look, update, {7.0, -2.0});
  const RectT<int32_t> moved = InkBounds();
  EXPECT_EQ(moved, (RectT<int32_t>{ink.x - 7, ink.y + 2, ink.width, ink.height}));
}

// A text-foreground part with a bitmap has no one colour: the label stays blank, the error is
// logged once for the part, and the look's parts paint as ever.
TEST_F(LLookPixelTest, BitmapTextPartPaintsNoTextAndIsReportedOnce) {
  const RCPtr<MeasuringApplication> application = MeasuringApplication::Create(renderer);
  RCPtr<LLookDescriptor> descriptor = LookWithClient(ClientPart(SolidPart(kRed, 1, 1), 2, 3, -2, -2));
  descriptor->SetTextProperties(InsetText(0, 0, 0, 0, 0.5f, 0.5f),
                                LVisualPartDescriptor::CreateFromImage(u"image", {u"::quad.png", 0, 0, 2, 2}, 0,
                                                                       RCPtr<LColorizer>(), 1.0f, {}));
  const RCPtr<LLook> look = BorderedLook(descriptor);
  look->SetLabelFont(LFont::Get(u"DejaVu Sans", 12.0f, 0));
  look->SetLabelText(u"WWWW");
  LRegion update;
  update.AddRect({0, 0, kWidth, kHeight});

  testing::internal::CaptureStderr();
  DrawAll(*look, update);
  DrawAll(*look, update);
  const std::string log = testing::internal::GetCapturedStderr();

  const std::string error = "Domain Error : Bitmap fill for text foreground part not yet implemented. : "
                            "BV::LLook::DrawLabelText : framework/controlbase/Look : Line ";
  EXPECT_EQ(log.find(error), 0u) << log;
  EXPECT_EQ(log.find(error, 1), std::string::npos) << log;
  const RectT<int32_t> client{12, 13, 96, 35};
  const RectT<int32_t> border{10, 10, 100, 3};
  ExpectPixels([&](int32_t x, int32_t y) {
    return Inside(border, x, y) ? kBlue : Inside(client, x, y) ? kRed : kMarker;
  });
}

}  // namespace
}  // namespace BV
