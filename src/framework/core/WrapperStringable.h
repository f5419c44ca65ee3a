#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/TaggableObject.h"

namespace BV {

// A counted, taggable wide string whose ToString gives the text.
class LWrapperStringable : public WString, public LTaggableObject {
public:
  static RCPtr<LWrapperStringable> Create(const WString &text);

  WString ToString() const override;

protected:
  explicit LWrapperStringable(const WString &text) : WString(text) {}
  ~LWrapperStringable() override;
};

// The data object of a list or combo item made from a text: a taggable string object whose
// ToString gives a copy of the text.
RCPtr<LTaggableObject> MakeStringTag(const WString &text);

}  // namespace BV
