/*
 * Holds the data a control is built from and reads its create parameters. The setters only swap
 * pointers, so a skin, layout or parameter table may be shared between descriptors, as Clone does.
 */
#include "framework/controlbase/ControlDescriptor.h"

namespace BV {

RCPtr<LControlDescriptor> LControlDescriptor::Create(const WString &className, const WString &name,
                                                     LControlDescriptor *parent) {
  return RCPtr<LControlDescriptor>(new LControlDescriptor(className, name, parent));
}

int32_t LControlDescriptor::AddChild(const RCPtr<LControlDescriptor> &child) { return mChildren.AddItem(child); }

BVRESULT LControlDescriptor::SetSkin(const RCPtr<LSkinDescriptor> &skin) {
  mSkin = skin;
  return S_OK;
}

BVRESULT LControlDescriptor::SetLayout(const RCPtr<LLayoutDescriptor> &layout) {
  mLayout = layout;
  return S_OK;
}

BVRESULT LControlDescriptor::SetCreateParams(const RCPtr<LStringTable> &createParams) {
  mCreateParams = createParams;
  return S_OK;
}

bool LControlDescriptor::GetCreateParam(const char16_t *id, WString &text) const {
  return mCreateParams && mCreateParams->GetString(id, text);
}

bool LControlDescriptor::GetBoolCreateParam(const char16_t *id, bool absent) const {
  WString text;
  if (!GetCreateParam(id, text))
    return absent;
  // A parameter that is present but reads anything else gives false, not `absent`: " True\r\n" is
  // true, while "1" or an empty text is false.
  return text.TrimLeft(u" \t\r\n").TrimRight(u" \t\r\n").ToUpper() == u"TRUE";
}

RCPtr<LControlDescriptor> LControlDescriptor::Clone(const WString &newName) const {
  const RCPtr<LControlDescriptor> copy = Create(mClass, newName.IsEmpty() ? mName : newName, mParent);
  // The child list is filled with the same child objects, so their GetParent still returns the
  // descriptor they were created under, not the copy.
  copy->mChildren.Assign(mChildren);
  copy->mSkin = mSkin;
  copy->mLayout = mLayout;
  copy->mCreateParams = mCreateParams;
  copy->mCreateFunction = mCreateFunction;
  return copy;
}

}  // namespace BV
