/*
 * Tests how fonts are shared through a registry and how their metrics are measured on demand.
 * LFont::Get returns one object for each face, size and style; the registry holds a reference of
 * its own, and the font leaves it when the last outside reference goes. Metrics come from the
 * measurement renderer of the application and are then kept in the font. The registry is common to
 * all tests, so the fixture checks that it is empty before and after each one.
 */
#include "framework/renderer/Font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "support/ThrowText.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "support/MeasuringApplication.h"

namespace {

using BV::LFont;
using BV::LMeasurementRenderer;
using BV::RCPtr;
using BV::RectT;
using BV::WString;

// Answers every font with the same metrics and counts the questions.
class CountingMeasurementRenderer : public LMeasurementRenderer {
public:
  // The three values differ, so a getter that returned the wrong one would be noticed. The font is
  // remembered as a bare pointer for comparison and gains no reference, which would disturb its
  // release.
  BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent,
                          int32_t &descent) override {
    ++calls;
    lastFont = font.Get();
    lineHeight = 16;
    ascent = -11;
    descent = 3;
    return S_OK;
  }
  RectT<float> MeasureString(const WString &, const RCPtr<LFont> &) override { return {}; }

  int calls = 0;
  const LFont *lastFont = nullptr;

protected:
  ~CountingMeasurementRenderer() override = default;
};

using BV::Test::MeasuringApplication;

// Every test starts and must end with an empty registry.
class LFontRegistry : public ::testing::Test {
protected:
  // ASSERT macros return from the function and cannot be used in constructors or destructors,
  // hence EXPECT. The destructor runs after the test body, whose local fonts are released by then.
  LFontRegistry() { EXPECT_EQ(LFont::GetRegistry().GetCount(), 0u); }
  ~LFontRegistry() override { EXPECT_EQ(LFont::GetRegistry().GetCount(), 0u); }
};

TEST_F(LFontRegistry, SharesFontsOfTheSameFaceSizeAndStyle) {
  // Find returns the index in the registry, or -1 if no font matches.
  EXPECT_EQ(LFont::Find(u"Arial", 10.0f, 0), -1);
  const RCPtr<LFont> arial = LFont::Get(u"Arial", 10.0f, LFont::kStyleRegular);
  EXPECT_EQ(LFont::Get(u"Arial", 10.0f, 0).Get(), arial.Get());
  EXPECT_EQ(LFont::Get(u"ARIAL", 10.0f, 0).Get(), arial.Get());
  EXPECT_EQ(LFont::Find(u"arial", 10.0f, 0), 0);

  const RCPtr<LFont> larger = LFont::Get(u"Arial", 10.5f, 0);
  const RCPtr<LFont> bold = LFont::Get(u"Arial", 10.0f, LFont::kStyleBold);
  EXPECT_NE(larger.Get(), arial.Get());
  EXPECT_NE(bold.Get(), arial.Get());
  // The numbers follow without a gap although Get was called twice more for the first font, so
  // finding a registered font uses up no ID.
  EXPECT_EQ(LFont::GetUniqueID(larger), LFont::GetUniqueID(arial) + 1);
  EXPECT_EQ(LFont::GetUniqueID(bold), LFont::GetUniqueID(arial) + 2);
  EXPECT_EQ(LFont::GetRegistry().GetCount(), 3u);
  EXPECT_TRUE(bold->GetFaceName() == u"Arial");
  EXPECT_EQ(bold->GetSize(), 10.0f);
  EXPECT_EQ(bold->GetStyle(), 1);
}

TEST_F(LFontRegistry, LastOutsideReleaseUnregistersTheFont) {
  RCPtr<LFont> font = LFont::Get(u"DejaVu Sans", 9.0f, 0);
  const int32_t id = LFont::GetUniqueID(font);
  // One reference is this variable's, the other the registry's.
  EXPECT_EQ(font->GetRefCount(), 2);
  font.Reset();
  EXPECT_EQ(LFont::Find(u"DejaVu Sans", 9.0f, 0), -1);

  const RCPtr<LFont> again = LFont::Get(u"DejaVu Sans", 9.0f, 0);
  // A font created again after its release gets a higher ID; the old one is not given out again.
  EXPECT_GT(LFont::GetUniqueID(again), id);
}

TEST_F(LFontRegistry, FindPrefersTheLastRegisteredAndReleaseRemovesTheRightOne) {
  RCPtr<LFont> registered = LFont::Get(u"Arial", 12.0f, 0);
  // Constructing the font directly bypasses the lookup, which is how two entries with equal values
  // come about.
  RCPtr<LFont> direct(new LFont(u"arial", 12.0f, 0));
  LFont::GetRegistry().AddItem(direct);
  // Both entries match, and the later one at index 1 wins.
  EXPECT_EQ(LFont::Find(u"Arial", 12.0f, 0), 1);
  EXPECT_EQ(LFont::Get(u"Arial", 12.0f, 0).Get(), direct.Get());

  // The registered font leaves the registry, not the other font of the same values.
  registered.Reset();
  // Removal has to go by the object itself: a search by values would find index 1 and drop the
  // wrong font.
  ASSERT_EQ(LFont::GetRegistry().GetCount(), 1u);
  EXPECT_EQ(LFont::GetRegistry().ElementAt(0).Get(), direct.Get());
  LFont::GetRegistry().RemoveAll();
}

TEST_F(LFontRegistry, MeasuresTheMetricsOnceThroughTheApplication) {
  const RCPtr<CountingMeasurementRenderer> renderer(new CountingMeasurementRenderer());
  // The font is never handed the renderer. It reaches it through the application, which therefore
  // has to exist while the metrics are read.
  const RCPtr<MeasuringApplication> application = MeasuringApplication::Create(renderer);
  const RCPtr<LFont> font = LFont::Get(u"Arial", 9.0f, 0);

  EXPECT_EQ(font->GetAscent(), -11);
  // The first getter fetches all three metrics at once; the other two answer from the stored
  // values, so the count is still 1 at the end.
  EXPECT_EQ(renderer->calls, 1);
  EXPECT_EQ(renderer->lastFont, font.Get());
  EXPECT_EQ(font->GetLineHeight(), 16);
  EXPECT_EQ(font->GetDescent(), 3);
  EXPECT_EQ(renderer->calls, 1);
}

TEST_F(LFontRegistry, MetricsWithoutAMeasurementRendererThrow) {
  const RCPtr<LFont> font = LFont::Get(u"Arial", 9.0f, 0);
  try {
    // No application has been created in this test so far, so there is nothing to ask for a
    // renderer.
    font->GetLineHeight();
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : No measurement renderer : BV::LFont::GetLineHeight : "
                          "framework/renderer/Font : Line ");
  }
  // Now an application exists but has no renderer. The failure above stored no metrics, so the
  // next getter has to ask again and throws too.
  const RCPtr<MeasuringApplication> application = MeasuringApplication::Create();
  EXPECT_THROW(font->GetDescent(), std::runtime_error);
}

}  // namespace
