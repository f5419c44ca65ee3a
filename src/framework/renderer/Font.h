#pragma once

#include <cstdint>

#include "framework/core/RCPtrArray.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// A face name, a size in points and a style: all that text is drawn and measured in. Fonts are
// shared through a process-wide registry, so that everyone asking for the same face, size and
// style gets the same object, and back-ends key their caches by the font's unique id. The
// registry's reference is a self-reference: a font leaves the registry and dies when the last
// outside reference goes.
//
// The line metrics are computed once, on first request, by the application's measurement
// renderer, which exists once the first root window is registered.
//
// UI thread only; neither the registry nor the id counter takes a lock.
class LFont : public virtual LRefCountedObject {
public:
  // Style bits.
  static constexpr int32_t kStyleRegular = 0;
  static constexpr int32_t kStyleBold = 1;
  static constexpr int32_t kStyleItalic = 2;
  static constexpr int32_t kStyleBoldItalic = 3;

  // The registered font of these values, else a new one, added to the registry.
  static RCPtr<LFont> Get(const WString &faceName, float size, int32_t style);
  // The registry index of the last registered font whose face name equals faceName ignoring the
  // case of ASCII letters, whose size is exactly size and whose style is style; -1 when none.
  static int32_t Find(const WString &faceName, float size, int32_t style);
  // The registry, made on first call.
  static RCPtrArray<LFont> &GetRegistry();
  // The font's unique id: 1 for the first font made, then the next number for each; never
  // reused.
  static int32_t GetUniqueID(const RCPtr<LFont> &font);

  // A font that is not registered, with unknown metrics and the next unique id.
  LFont(const WString &faceName, float size, int32_t style);

  // The metrics in pixels, computed first when still unknown. The ascent is the pixels above
  // the baseline as a negative number. Throws a runtime error when there is no measurement
  // renderer yet.
  int32_t GetLineHeight();
  int32_t GetAscent();
  int32_t GetDescent();

  const WString &GetFaceName() const { return mFaceName; }
  float GetSize() const { return mSize; }
  int32_t GetStyle() const { return mStyle; }

  // Leaves the registry: success when the font was registered, else E_FAIL.
  BVRESULT ReleaseInternalReferences() override;

protected:
  ~LFont() override = default;

private:
  // Asks the measurement renderer for the metrics unless they are known.
  void EnsureMetrics(const char *method);

  WString mFaceName;
  float mSize;
  int32_t mStyle;
  int32_t mLineHeight = -1;
  int32_t mAscent = 0;
  int32_t mDescent = 0;
  int32_t mUniqueId;
};

}  // namespace BV
