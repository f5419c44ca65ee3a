#pragma once

#include <cstdint>

#include "framework/controlbase/DockedPart.h"
#include "framework/controlbase/VisualPartDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// A look of the skin (a "Look" element under "Looks"): the part drawn in the client area with
// the client area's insets, the border parts, and where and in which colour the label text goes.
// Shared by every look list that names it.
class LLookDescriptor : public virtual LRefCountedObject {
public:
  // The text rectangle's edges as fractions of the look's size plus pixels, and the text's
  // alignment in it (0 left/top, 0.5 centre, 1 right/bottom).
  struct TextProperties {
    float TextLeftRel = 0.0f;
    int32_t TextLeftAbs = 0;
    float TextRightRel = 0.0f;
    int32_t TextRightAbs = 0;
    float TextHAlign = 0.0f;
    float TextTopRel = 0.0f;
    int32_t TextTopAbs = 0;
    float TextBottomRel = 0.0f;
    int32_t TextBottomAbs = 0;
    float TextVAlign = 0.0f;
  };

  static RCPtr<LLookDescriptor> Create(const WString &name);

  // Each returns 0.
  BVRESULT SetClientPart(const RCPtr<LDockedPart> &dockedPart);
  BVRESULT AddNonClientPart(const RCPtr<LDockedPart> &dockedPart);
  // Stores the text properties and the part that paints the text; the look has text from then on.
  BVRESULT SetTextProperties(const TextProperties &properties, const RCPtr<LVisualPartDescriptor> &foregroundPart);

  // The name.
  WString ToString() const override { return mName; }

  const WString &GetName() const { return mName; }
  const RCPtr<LDockedPart> &GetClientPart() const { return mClientPart; }
  // Border parts in document order.
  const RCPtrArray<LDockedPart> &GetNonClientParts() const { return mNonClientParts; }
  bool HasTextProperties() const { return mHasTextProperties; }
  // Valid when HasTextProperties.
  const TextProperties &GetTextProperties() const { return mTextProperties; }
  const RCPtr<LVisualPartDescriptor> &GetTextForegroundPart() const { return mTextForegroundPart; }

protected:
  ~LLookDescriptor() override = default;

private:
  explicit LLookDescriptor(const WString &name) : mName(name) {}

  WString mName;
  RCPtr<LDockedPart> mClientPart;
  RCPtrArray<LDockedPart> mNonClientParts;
  bool mHasTextProperties = false;
  TextProperties mTextProperties;
  RCPtr<LVisualPartDescriptor> mTextForegroundPart;
};

}  // namespace BV
