/*
 * Keeps one shared font object for each combination of face, size and style, and fills in its line
 * metrics on demand. Get searches the registry through Find and registers a new font only when
 * there is no match. The three metric getters go through EnsureMetrics, which needs the
 * application's measurement renderer. ReleaseInternalReferences undoes what Get did when
 * registering.
 */
#include "framework/renderer/Font.h"

#include <stdexcept>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"
#include "framework/renderer/MeasurementRenderer.h"

namespace BV {

namespace {

int32_t gLastUniqueId = 0;

// Comparing the character pointers first avoids making two upper-case copies when both strings
// share one buffer.
bool SameFaceName(const WString &a, const WString &b) {
  return a.GetChars() == b.GetChars() || a.ToUpper() == b.ToUpper();
}

}  // namespace

RCPtr<LFont> LFont::Get(const WString &faceName, float size, int32_t style) {
  RCPtrArray<LFont> &registry = GetRegistry();
  const int32_t index = Find(faceName, size, style);
  if (index >= 0)
    return registry.ElementAt(static_cast<uint32_t>(index));
  RCPtr<LFont> font(new LFont(faceName, size, style));
  registry.AddItem(font);
  // Marks the registry's own reference as a self-reference; ReleaseInternalReferences takes this
  // back.
  font->AdjustSelfReferenceCount(1);
  return font;
}

int32_t LFont::Find(const WString &faceName, float size, int32_t style) {
  const RCPtrArray<LFont> &registry = GetRegistry();
  // Counts down on an unsigned index: the test comes before the decrement, so with 3 fonts i runs
  // 2, 1, 0, and an empty registry skips the loop.
  for (uint32_t i = registry.GetCount(); i-- > 0;) {
    const LFont &font = *registry.ElementAt(i);
    if (SameFaceName(font.mFaceName, faceName) && font.mSize == size && font.mStyle == style)
      return static_cast<int32_t>(i);
  }
  return -1;
}

RCPtrArray<LFont> &LFont::GetRegistry() {
  static RCPtrArray<LFont> registry;
  return registry;
}

int32_t LFont::GetUniqueID(const RCPtr<LFont> &font) { return font->mUniqueId; }

LFont::LFont(const WString &faceName, float size, int32_t style)
    : mFaceName(faceName), mSize(size), mStyle(style), mUniqueId(++gLastUniqueId) {}

int32_t LFont::GetLineHeight() {
  EnsureMetrics("BV::LFont::GetLineHeight");
  return mLineHeight;
}

int32_t LFont::GetAscent() {
  EnsureMetrics("BV::LFont::GetAscent");
  return mAscent;
}

int32_t LFont::GetDescent() {
  EnsureMetrics("BV::LFont::GetDescent");
  return mDescent;
}

void LFont::EnsureMetrics(const char *method) {
  // A negative line height means the metrics are still unknown; ascent cannot serve as the mark,
  // being negative by convention.
  if (mLineHeight >= 0)
    return;
  RCPtr<LMeasurementRenderer> renderer;
  if (IApplicationServices *application = GetApplication())
    renderer = application->GetMeasurementRenderer();
  // Before the first root window there is nothing to measure with.
  if (!renderer)
    BV_THROW(std::runtime_error, "No measurement renderer", method);
  renderer->GetFontMetrics(RCPtr<LFont>(this), mLineHeight, mAscent, mDescent);
}

BVRESULT LFont::ReleaseInternalReferences() {
  RCPtrArray<LFont> &registry = GetRegistry();
  // By identity: a font made directly may have the same values as a registered one.
  const int32_t index = registry.Find(this);
  if (index < 0)
    return E_FAIL;
  AdjustSelfReferenceCount(-1);
  RCPtr<LFont> removed;
  registry.RemoveItem(static_cast<uint32_t>(index), removed);
  return S_OK;
}

}  // namespace BV
