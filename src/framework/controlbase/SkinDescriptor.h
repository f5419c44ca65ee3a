#pragma once

#include <cstdint>

#include "framework/controlbase/LookDescriptor.h"
#include "framework/core/LRCPtrArray.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// A skin "Skin" element: a control's look list and font, or, for a skin root, the skin-wide font.
// The font fields say "not given" with their defaults.
class LSkinDescriptor : public virtual LRefCountedObject {
public:
  static RCPtr<LSkinDescriptor> Create(const WString &name);

  const WString &GetName() const { return mName; }

  // The looks by look number; null when the element names no look list or one that the skin
  // does not define.
  RCPtr<LRCPtrArray<LLookDescriptor>> LookList;
  bool FontInheritsFromParent = false;
  bool FontSizeIsRelative = false;  // FontSize is relative to the inherited size
  WString FontName;                 // empty: not given
  float FontSize = 0.0f;            // 0: not given
  int32_t FontStyle = -1;           // -1: not given

protected:
  ~LSkinDescriptor() override = default;

private:
  explicit LSkinDescriptor(const WString &name) : mName(name) {}

  WString mName;
};

}  // namespace BV
