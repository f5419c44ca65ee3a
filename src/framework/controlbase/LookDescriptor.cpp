/*
 * Builds up a look's description from its name, one client part, border parts in call order, and
 * optional text settings.
 */
#include "framework/controlbase/LookDescriptor.h"

namespace BV {

RCPtr<LLookDescriptor> LLookDescriptor::Create(const WString &name) {
  return RCPtr<LLookDescriptor>(new LLookDescriptor(name));
}

BVRESULT LLookDescriptor::SetClientPart(const RCPtr<LDockedPart> &dockedPart) {
  // A second call replaces the earlier part, whereas border parts accumulate.
  mClientPart = dockedPart;
  return S_OK;
}

BVRESULT LLookDescriptor::AddNonClientPart(const RCPtr<LDockedPart> &dockedPart) {
  mNonClientParts.AddItem(dockedPart);
  return S_OK;
}

BVRESULT LLookDescriptor::SetTextProperties(const TextProperties &properties,
                                            const RCPtr<LVisualPartDescriptor> &foregroundPart) {
  mTextProperties = properties;
  mTextForegroundPart = foregroundPart;
  // No method clears this flag, so later calls can change the text settings but not remove them.
  mHasTextProperties = true;
  return S_OK;
}

}  // namespace BV
