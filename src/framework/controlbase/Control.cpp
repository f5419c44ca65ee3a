/*
 * Keeps the tree of controls consistent and holds their text. SetParent is the route by which a
 * control moves: it checks the name, takes the control out of the old parent's list and puts it
 * into the new one, and the list updates the parent link, the name hashes and the ancestors'
 * counts together. The render and tab orders are sorted only when asked for after a change.
 * Children handed over for a later release stay in the list, hidden, until ReleasePendingChildren
 * tears them down.
 */
#include "framework/controlbase/Control.h"

#include <stdexcept>
#include <string>

#include "framework/controlbase/ControlFactory.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/ArrayUtils.h"
#include "framework/core/DebugLog.h"
#include "framework/core/Exception.h"

namespace BV {
namespace {

// Functions that return a reference to a pointer need an object to refer to when there is no
// result.
const RCPtr<LControl> kNoControl;
const RCPtr<IRootWindow> kNoRootWindow;
const LayoutFields kDefaultFields;

// What a child adds to its ancestors' counts of descendants that do not clip to their parents.
int32_t UnclippedUnits(const LControl &child) {
  // The child brings its whole subtree: one with 2 unclipped descendants that does not clip itself
  // adds 3. A child without a layout record counts as clipping.
  const RCPtr<LLayoutDescriptor> &layout = child.GetLayout();
  return child.GetUnclippedDescendantCount() + (layout && !layout->ClipToParent ? 1 : 0);
}

int32_t DockedAxes(const LayoutFields &fields) { return int32_t{fields.XIsDocked} + int32_t{fields.YIsDocked}; }

// FNV-1a over the name's units: layout looks siblings up by name at every step, and many names
// differ only at their end ("ItemControl12", "ItemControl13").
uint32_t NameHash(const WString &name) {
  // The product wraps modulo 2^32. Different names may share a hash, so a match is only a hint
  // until the names are compared.
  uint32_t hash = 2166136261u;
  for (const char16_t *unit = name.GetChars(); *unit != 0; ++unit)
    hash = (hash ^ *unit) * 16777619u;
  return hash;
}

}  // namespace

// --- child list ---

BVRESULT LControl::ChildControlList::Add(const RCPtr<LControl> &child) {
  if (!child)
    return E_INVALIDARG;
  // Looked up before anything is changed, so a refused child leaves the counts and arrays
  // untouched.
  if (Find(child->mName))
    return E_FAIL;
  // Remove subtracts this sum as it stands at that time, so a child whose clipping changes while
  // it is in the list must have the counts adjusted then.
  mOwner->AddToAncestorCounts(UnclippedUnits(*child));
  child->mParent = RCPtr<LControl>(mOwner);
  // The child's mParent is a counted reference to the owner, which in turn holds the child.
  // Declaring it internal keeps this cycle from looking like outside use of the owner.
  mOwner->AdjustSelfReferenceCount(1);
  mChildren.AddItem(child);
  // Entry i belongs to child i, so both arrays must be appended to and removed from together.
  mNameHashes.AddItem(NameHash(child->mName));
  ++mChangeCounter;
  return S_OK;
}

int32_t LControl::ChildControlList::Remove(const RCPtr<LControl> &child) {
  const int32_t index = IndexOf(child.Get());
  if (index < 0)
    return -1;
  RCPtr<LControl> removed;
  // Done first, while `child` can still be dereferenced; after the removal only `removed` is
  // certain to hold the control.
  mOwner->AddToAncestorCounts(-UnclippedUnits(*child));
  mOwner->AdjustSelfReferenceCount(-1);
  // `child` may be the slot itself: the child is moved out of the array before its parent goes.
  mChildren.RemoveItem(static_cast<uint32_t>(index), removed);
  uint32_t hash = 0;
  mNameHashes.RemoveItem(static_cast<uint32_t>(index), hash);
  // This drops a reference to the owner, which is still used below, so something else has to hold
  // the owner meanwhile; SetParent does so with its copy of the old parent.
  removed->mParent.Reset();
  ++mChangeCounter;
  // The hook runs last and finds the list already without the child.
  mOwner->OnChildRemoved(removed, index);
  return index;
}

bool LControl::ChildControlList::RemoveAll() {
  if (GetCount() == 0)
    return true;
  while (GetCount() > 0) {
    // A copy, so the child lives through its own removal. Taking the last one leaves the other
    // indices as they are.
    const RCPtr<LControl> last = mChildren.ElementAt(GetCount() - 1);
    Remove(last);
  }
  return false;
}

// The sorted orders hold positions in insertion order: with a tab order of {2, 0, 1}, index 0
// gives the third child added. The result refers to a slot of the array, so copy it before doing
// anything that may change the list.
const RCPtr<LControl> &LControl::ChildControlList::GetAt(uint32_t index, int32_t order) {
  if (index >= GetCount())
    BV_THROW(std::runtime_error, "", "BV::LControl::ChildControlList::GetAt");
  switch (order) {
  case kInsertionOrder:
    return mChildren.ElementAt(index);
  case kRenderOrder:
    SortIfChanged();
    return mChildren.ElementAt(mRenderOrder.ElementAt(index));
  case kTabOrder:
    SortIfChanged();
    return mChildren.ElementAt(mTabOrder.ElementAt(index));
  default:
    BV_THROW(std::runtime_error, "", "BV::LControl::ChildControlList::GetAt");
  }
}

BVRESULT LControl::ChildControlList::RenameChild(const RCPtr<LControl> &child, const WString &newName) {
  if (!child)
    return E_INVALIDARG;
  // Tested before the search, which would otherwise find the child itself and report its own name
  // as taken.
  if (child->mName == newName)
    return S_FALSE;
  if (Find(newName))
    return E_FAIL;
  const int32_t index = IndexOf(child.Get());
  if (index < 0)
    return E_INVALIDARG;
  // A copy, because the references below are compared with the old name after the child has lost
  // it.
  const WString oldName = child->mName;
  child->mName = newName;
  // Without the new hash, Find would miss the child. The orders do not depend on names, so the
  // change counter stays.
  mNameHashes.ElementAt(static_cast<uint32_t>(index)) = NameHash(newName);
  // A control names only siblings laid out before it, so only the later ones can refer to it.
  for (uint32_t i = static_cast<uint32_t>(index) + 1; i < GetCount(); ++i) {
    LLayoutDescriptor *layout = mChildren.ElementAt(i)->mLayout.Get();
    if (!layout)
      continue;
    for (LayoutFields::Reference *reference : {&layout->XPositionToControl, &layout->XSizeToControl,
                                               &layout->YPositionToControl, &layout->YSizeToControl})
      if (reference->name == oldName)
        reference->name = newName;
  }
  return S_OK;
}

const RCPtr<LControl> &LControl::ChildControlList::Find(const WString &name) const {
  const uint32_t hash = NameHash(name);
  for (uint32_t i = GetCount(); i-- > 0;)
    if (mNameHashes.ElementAt(i) == hash && mChildren.ElementAt(i)->mName == name)
      return mChildren.ElementAt(i);
  return kNoControl;
}

int32_t LControl::ChildControlList::IndexOf(const LControl *child) const {
  for (uint32_t i = GetCount(); i-- > 0;)
    if (mChildren.ElementAt(i).Get() == child)
      return static_cast<int32_t>(i);
  return -1;
}

// The first GetAt sorts if needed; the later ones only compare the counters.
int32_t LControl::ChildControlList::PositionOf(const LControl *child, int32_t order) {
  for (uint32_t i = GetCount(); i-- > 0;)
    if (GetAt(i, order).Get() == child)
      return static_cast<int32_t>(i);
  return -1;
}

void LControl::ChildControlList::SortIfChanged() {
  // The counters start at 1 and 0, so the first request sorts.
  if (mSortedAt == mChangeCounter)
    return;
  // Ties go by insertion order: the comparators get the array's own slots, whose addresses
  // follow it.
  ArrayUtils::SortIndecies(mRenderOrder, mChildren, 0, GetCount(),
                           [](const RCPtr<LControl> &a, const RCPtr<LControl> &b) {
                             // Each key decides only when those before it are equal: among
                             // clipping children, an undocked one with Z_Order 5 comes before one
                             // docked on one axis with Z_Order 1, and an unclipped child follows
                             // both.
                             const LayoutFields &fa = a->Fields();
                             const LayoutFields &fb = b->Fields();
                             if (fa.ClipToParent != fb.ClipToParent)
                               return fa.ClipToParent;
                             if (DockedAxes(fa) != DockedAxes(fb))
                               return DockedAxes(fa) < DockedAxes(fb);
                             if (fa.Z_Order != fb.Z_Order)
                               return fa.Z_Order < fb.Z_Order;
                             return &a < &b;
                           });
  ArrayUtils::SortIndecies(mTabOrder, mChildren, 0, GetCount(),
                           [](const RCPtr<LControl> &a, const RCPtr<LControl> &b) {
                             const int32_t ta = a->Fields().TabStop;
                             const int32_t tb = b->Fields().TabStop;
                             return ta != tb ? ta < tb : &a < &b;
                           });
  mSortedAt = mChangeCounter;
}

// --- construction and tree ---

LControl::LControl(const RCPtr<LControl> &parent, const WString &name) : mName(name) {
  // The name is already set here because SetParent looks it up among the parent's children. If it
  // is taken, the control starts without a parent.
  if (parent)
    SetParent(parent);
  IApplicationServices *application = GetApplication();
  if (const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>())
    mStringTable = factory->GetControlStringTable(parent.Get(), name);
}

const LayoutFields &LControl::Fields() const { return mLayout ? *mLayout : kDefaultFields; }

// Starts at this control, so a list passes its owner and the owner's own count changes too.
void LControl::AddToAncestorCounts(int32_t delta) {
  for (LControl *control = this; control; control = control->mParent.Get())
    control->mUnclippedDescendantCount += delta;
}

BVRESULT LControl::SetParent(const RCPtr<LControl> &parent) {
  if (parent == mParent)
    return S_FALSE;
  // A move the new parent refuses must leave the control where it is, so the name is checked
  // before the control leaves its old parent.
  if (parent) {
    // A child waiting for its release still occupies its name; without this, a replacement of the
    // same name would be refused.
    parent->ReleasePendingChildren();
    if (parent->FindChild(mName)) {
      DebugLog::Write("BV::LControl::SetParent : the new parent already has a child named \"" +
                      std::string(mName.ToNarrowString().GetChars()) + "\"\n");
      return E_FAIL;
    }
  }
  // The old parent's list may hold the last other reference, so this one carries the control over
  // to the new parent.
  const RCPtr<LControl> self(this);
  if (mParent) {
    // Invalidated while the parent link exists, since the area is handed up the tree.
    InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
    const RCPtr<LControl> oldParent = mParent;
    oldParent->mChildren.Remove(self);
  } else {
    // Only the top control holds the window; as a child this one finds it through its ancestors.
    mRootWindow.Reset();
  }
  if (parent)
    parent->mChildren.Add(self);
  return S_OK;
}

BVRESULT LControl::AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) {
  if (!child || !descriptor)
    return E_FAIL;
  const BVRESULT result = child->SetParent(RCPtr<LControl>(this));
  // A child that was here already gets the descriptor too; one whose move was refused keeps its
  // old descriptor.
  if (result == S_OK || result == S_FALSE)
    child->SetDescriptor(descriptor);
  return result;
}

BVRESULT LControl::SetRootWindow(const RCPtr<IRootWindow> &rootWindow) {
  if (mParent)
    return E_FAIL;
  mRootWindow = rootWindow;
  if (!mRootWindow)
    return S_OK;
  if (const RCPtr<LControl> rootControl = mRootWindow->GetRootControl())
    rootControl->SetText(mText);
  mRootWindow->SetTitle(mText);
  // Called once the window is stored, because the hook looks it up through GetRootWindow.
  OnAttachToRootWindow();
  return S_OK;
}

const RCPtr<IRootWindow> &LControl::GetRootWindow() const {
  const LControl *top = this;
  while (top->mParent)
    top = top->mParent.Get();
  return top->mRootWindow ? top->mRootWindow : kNoRootWindow;
}

RCPtr<LControl> LControl::GetTopLevelControl() {
  LControl *top = this;
  while (top->mParent)
    top = top->mParent.Get();
  return RCPtr<LControl>(top);
}

void LControl::OnAttachToRootWindow() {
  // Idle registrations made while the tree had no window take effect now.
  if (mIdleRegistrationCount > 0)
    SubscribeIdle(GetRootWindow());
  // Walking down keeps the remaining indices valid if a hook removes its own child, and the
  // temporary pointer keeps that child alive during the call.
  for (uint32_t i = mChildren.GetCount(); i-- > 0;)
    RCPtr<LControl>(mChildren.GetAt(i, kInsertionOrder))->OnAttachToRootWindow();
}

void LControl::OnDetachFromRootWindow() {
  for (uint32_t i = mChildren.GetCount(); i-- > 0;)
    RCPtr<LControl>(mChildren.GetAt(i, kInsertionOrder))->OnDetachFromRootWindow();
}

void LControl::OnChildRemoved(const RCPtr<LControl> &, int32_t) {}

BVRESULT LControl::ReleaseChildLater(const RCPtr<LControl> &child) {
  if (!child || child->mParent.Get() != this)
    return E_INVALIDARG;
  child->OnCaptureLost();
  child->SetVisible(false);
  mPendingRelease.AddItem(child);
  // One idle registration serves the whole queue: three waiting children still need just one,
  // given back when the queue is empty.
  if (mPendingRelease.GetCount() == 1)
    RegisterIdle();
  return S_OK;
}

BVRESULT LControl::ReleasePendingChildren() {
  if (mPendingRelease.GetCount() == 0)
    return S_OK;
  // The count is taken once, so children queued during a teardown wait for the next call. The
  // second test covers a queue that shrank meanwhile.
  for (uint32_t count = mPendingRelease.GetCount(); count > 0 && mPendingRelease.GetCount() > 0; --count) {
    const RCPtr<LControl> first = mPendingRelease.ElementAt(0);
    // The entry stays queued during its teardown, so a child added meanwhile does not find an
    // empty queue and register idle again.
    first->Teardown();
    RCPtr<LControl> taken;
    mPendingRelease.RemoveItem(0, taken);
  }
  if (mPendingRelease.GetCount() == 0)
    UnregisterIdle();
  return S_OK;
}

BVRESULT LControl::Teardown() {
  // The detach hooks run before the window is let go, so they can still reach it.
  if (!mParent)
    OnDetachFromRootWindow();
  SetVisible(false);
  SetClipToParent(true);
  OnCaptureLost();
  // Subscriptions are given up while the tree's window can still be found. The loop relies on each
  // call lowering the count.
  while (mIdleRegistrationCount > 0)
    UnregisterIdle();
  if (mParent)
    return SetParent(RCPtr<LControl>());
  return SetRootWindow(RCPtr<IRootWindow>());
}

int32_t LControl::CollectDescendants(RCPtrArray<LControl> &descendants) {
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
    const RCPtr<LControl> child = mChildren.GetAt(i, kInsertionOrder);
    descendants.AddItem(child);
    child->CollectDescendants(descendants);
  }
  // Entries already in the array count too: 2 present and 3 descendants give 5.
  return static_cast<int32_t>(descendants.GetCount());
}

// Climbs from `control` to the top, so the cost is its depth and not the size of this subtree.
bool LControl::Encloses(const LControl &control) const {
  for (const LControl *inside = &control; inside; inside = inside->mParent.Get())
    if (inside == this)
      return true;
  return false;
}

BVRESULT LControl::ReleaseInternalReferences() {
  RemoveAllClients();
  ReleaseMenuItemUpdater();
  // Clearing the children's parent links breaks the reference cycle between them and this control.
  mChildren.RemoveAll();
  UnsubscribeAll();
  return LRefCountedObject::ReleaseInternalReferences();
}

BVRESULT LControl::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                  const RCPtr<LNotification> &notification) {
  // A control being built handles nothing yet.
  if (!mHandler || !mCreated)
    return S_FALSE;
  return mHandler->Dispatch(sender, notification);
}

RCPtr<LStringTable> LControl::GetStringTable() { return mStringTable; }

// --- text ---

BVRESULT LControl::SetText(const WString &text) { return UpdateText(text, true) ? S_OK : S_FALSE; }

bool LControl::UpdateText(const WString &text, bool relayout) {
  if (text == mText)
    return false;
  if (mRootWindow)
    mRootWindow->SetTitle(text);
  mText = text;
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i) {
    // Only marked here: look 3 sets bit 0x8 and gets the text when it is next needed. The mask has
    // 64 bits, so later looks are updated directly.
    if (i < 64)
      mLooksWithOldText |= uint64_t{1} << i;
    else if (const RCPtr<LLook> &look = mLooks.ElementAt(i))
      look->SetLabelText(text);
  }
  const LayoutFields &fields = Fields();
  // An axis can grow only if its minimum names no control and its overflow type is not clipping;
  // one such axis is enough.
  const bool growsWithText =
      (!fields.XMinSizeToControl.named && fields.TextOverflowXType != LayoutFields::kOverflowClip) ||
      (!fields.YMinSizeToControl.named && fields.TextOverflowYType != LayoutFields::kOverflowClip);
  if (relayout && growsWithText)
    UpdateBounds();
  // Comes after the layout, so the area has the new size.
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  return true;
}

}  // namespace BV
