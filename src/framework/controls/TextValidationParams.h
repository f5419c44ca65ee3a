#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// The data of a text box's "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED": the text under
// validation, which a handler may replace with a corrected one, the text as it stood when the
// validation began, and whether the text is accepted (a handler clears it to refuse the text).
class LTextValidationParams : public virtual LRefCountedObject {
public:
  static RCPtr<LTextValidationParams> Create(const WString &text);

  WString mText;
  WString mInitialText;
  bool mAccepted = true;

protected:
  explicit LTextValidationParams(const WString &text) : mText(text), mInitialText(text) {}
  ~LTextValidationParams() override = default;
};

}  // namespace BV
