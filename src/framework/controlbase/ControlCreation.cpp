#include <stdexcept>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/SkinAttributes.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"

namespace BV {
namespace {

// Whether one of the descriptor's children carries the name.
bool NamesChild(const LControlDescriptor &descriptor, const WString &name) {
  const RCPtrArray<LControlDescriptor> &children = descriptor.GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (children.ElementAt(i)->GetName() == name)
      return true;
  return false;
}

}  // namespace

void LControl::CreateFromDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  SetDescriptor(descriptor);
  CreateChildren(descriptor);
  Initialize();
  OnDescriptorApplied();
  mCreated = true;
}

BVRESULT LControl::OnBoundsChanging(const RectT<double> &) { return S_OK; }

BVRESULT LControl::OnDescriptorApplied() { return S_OK; }

BVRESULT LControl::CreateChildren(const RCPtr<LControlDescriptor> &descriptor) {
  mChildren.RemoveAll();
  const RCPtrArray<LControlDescriptor> &children = descriptor->GetChildren();
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>();
  const RCPtr<LControl> self(this);
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    const RCPtr<LControlDescriptor> &child = children.ElementAt(i);
    if (child->GetBoolCreateParam(u"DEFER_CREATE", false))
      continue;
    if (!factory)
      BV_THROW(std::runtime_error, "no control factory", "BV::LControl::CreateChildren");
    factory->CreateControl(child, self);
  }
  UpdateBounds();
  return S_OK;
}

BVRESULT LControl::Initialize() {
  if (!mHandler)
    mHandler = LNotificationHandler<LControl>::Create(this);
  ApplyCreateParams();
  LoadLocalHotKeys();
  if (!mStringTable)
    return S_OK;
  mStringTable->GetString(u"TOOLTIP", mToolTipText);
  return S_OK;
}

BVRESULT LControl::ApplyCreateParams() {
  const bool noTabStop = Fields().TabStop < 0;
  if (!mDescriptor || !mDescriptor->GetCreateParams()) {
    SetNotFocusable(noTabStop);
    return S_OK;
  }
  WString text;
  if (mDescriptor->GetCreateParam(u"INITIAL_VALUE", text))
    SetNormalizedValue(SkinAttributes::ParseReal(text.ToNarrowString().GetChars()));
  SetNotFocusable(mDescriptor->GetBoolCreateParam(u"NOT_FOCUSABLE", noTabStop));
  mUseParentToolTip = mDescriptor->GetBoolCreateParam(u"USE_PARENT_TOOLTIP", mUseParentToolTip);
  mWantsTab = mDescriptor->GetBoolCreateParam(u"WANTS_TAB", mWantsTab);
  return S_OK;
}

BVRESULT LControl::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  if (!descriptor)
    return E_INVALIDARG;
  const bool wasVisible = Fields().IsVisible;
  const bool wasEnabled = Fields().IsEnabled;
  // A record applied before gives back what it added to the ancestors' counts.
  SetClipToParent(true);
  mDescriptor = descriptor;
  const RCPtr<LLayoutDescriptor> &layout = descriptor->GetLayout();
  mLayout = layout ? layout->Copy() : RCPtr<LLayoutDescriptor>();
  if (mRootWindow && mLayout) {
    mLayout->IsVisible = true;
    if (mCreated)
      KeepWindowRect();
  }
  if (mCreated && mLayout) {
    const bool visible = mLayout->IsVisible;
    mLayout->IsVisible = wasVisible;
    if (visible != wasVisible)
      SetVisible(visible);
    // The enabled state is the user's, not the skin's: it survives a skin switch.
    mLayout->IsEnabled = wasEnabled;
  }
  SetNotFocusable(descriptor->GetBoolCreateParam(u"NOT_FOCUSABLE", Fields().TabStop < 0));
  // The new looks take the current text, so a skin switch keeps what the control shows.
  ApplySkinLooks();
  if (!mCreated && mStringTable) {
    WString label;
    mStringTable->GetString(u"LABEL", label);
    UpdateText(label, false);
  }
  if (mLayout && !mLayout->ClipToParent && mParent)
    mParent->IncrementAncestorCounts();
  if (mCreated)
    DropChildrenNotNamedBy(*descriptor);
  RCPtrArray<LControl> setAside;
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i)
    setAside.AddItem(mChildren.GetAt(i, kInsertionOrder));
  mChildren.RemoveAll();
  mBounds = RectT<double>();
  UpdateBounds();
  if (!mCreated) {
    ShowLook(0, false);
    // The state a control starts in is no change: its first change reports only what changed.
    RecordConditions(GetConditions());
    return S_OK;
  }
  ReapplyChildren(setAside);
  OnDescriptorApplied();
  mChildren.OnOrderChanged();
  if (mRootWindow)
    FillWindow();
  return S_OK;
}

void LControl::KeepWindowRect() {
  const RectT<int32_t> window = mRootWindow->GetWindowRect();
  const RectT<double> rect{static_cast<double>(window.x), static_cast<double>(window.y), mBounds.width,
                           mBounds.height};
  if (OnBoundsChanging(rect) == S_FALSE)
    mRootWindow->SetWindowRect(ToIntRect(rect));
  LLayoutDescriptor::AxisPosition position[2];
  LLayoutDescriptor::AxisSize size[2];
  for (int32_t axis = 0; axis < 2; ++axis) {
    mLayout->GetAxisPlacement(axis, position[axis], size[axis]);
    position[axis].rel = 0.0f;
    size[axis].rel = 0.0f;
  }
  position[0].abs = rect.x;
  size[0].abs = rect.width;
  position[1].abs = rect.y;
  size[1].abs = rect.height;
  SetPlacement(position[0], size[0], position[1], size[1]);
}

void LControl::FillWindow() {
  SetFillPlacement();
  UpdateBounds();
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
}

void LControl::DropChildrenNotNamedBy(const LControlDescriptor &descriptor) {
  RCPtrArray<LControl> dropped;
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i)
    if (!NamesChild(descriptor, mChildren.GetAt(i, kInsertionOrder)->GetName()))
      dropped.AddItem(mChildren.GetAt(i, kInsertionOrder));
  const RCPtr<IRootWindow> rootWindow = GetRootWindow();
  for (uint32_t i = 0; i < dropped.GetCount(); ++i) {
    const RCPtr<LControl> child = dropped.ElementAt(i);
    // Teardown releases the child's own capture; one held further down goes first.
    if (const RCPtr<LControl> capture = rootWindow ? rootWindow->GetCaptureControl() : RCPtr<LControl>();
        capture && child->Encloses(*capture))
      capture->OnCaptureLost();
    // Hidden while it still has its parent, the child hands a focus inside it on. A control in it
    // that refuses to let the focus go (a text box holding a bad entry) loses it all the same.
    child->SetVisible(false);
    if (child->mHasFocus || child->mContainsFocus) {
      GetTopLevelControl()->KillFocus();
      SetFocus(true);
    }
    child->Teardown();
  }
}

void LControl::ReapplyChildren(RCPtrArray<LControl> &setAside) {
  mRelayoutingChildren = true;
  const RCPtrArray<LControlDescriptor> &children = mDescriptor->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    const RCPtr<LControlDescriptor> &descriptor = children.ElementAt(i);
    for (uint32_t j = 0; j < setAside.GetCount(); ++j) {
      if (setAside.ElementAt(j)->GetName() != descriptor->GetName())
        continue;
      const RCPtr<LControl> child = setAside.ElementAt(j);
      RCPtr<LControl> taken;
      setAside.RemoveItem(j, taken);
      AddChild(child, descriptor);
      break;
    }
  }
  mRelayoutingChildren = false;
  if (mChildren.GetCount() > 0)
    UpdateBounds();
  // The new layout may have shown, hidden or emptied the control.
  UpdateConditions();
}

}  // namespace BV
