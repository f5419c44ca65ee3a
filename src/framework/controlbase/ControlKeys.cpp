/*
 * Carries a key from the control that receives it to whoever acts on it. OnKeyInput tries the
 * control's own hot keys and OnKey; a Tab press then goes up as a focus move, while another key
 * goes to the parent, which offers it to its subscribed children and then to the window's and the
 * application's shortcuts. The outcome of a hot key offer travels in mResult of a shared
 * LSiblingKeyParam, where 0 means taken. The path kept in LKeyParam tells a parent which child the
 * key came from, so it is extended before the key is handed on.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controlbase/SiblingKeyParam.h"

namespace BV {
namespace {

constexpr uint32_t kTabKey = 9;
constexpr const char16_t *kLocalHotKeyPrefix = u"LHK";

// Whether the map binds the command of any of the table's entries of the prefix.
bool BindsAnyEntry(const LHotKeyMap &map, const LStringTable &table, const WString &prefix) {
  Array<LStringTable::Entry> entries;
  table.GetEntriesWithPrefix(prefix + u".", entries);
  for (uint32_t i = 0; i < entries.GetCount(); ++i) {
    const WString &id = entries.ElementAt(i).mFirst;
    // The command is what follows the last dot: in "LHK.Copy" the dot is at 3 and Mid(4) gives
    // "Copy". An id without a dot leaves -1 here, so that Mid(0) takes it whole.
    int32_t lastDot = -1;
    for (int32_t dot = id.Find(u"."); dot >= 0; dot = id.Find(u".", dot + 1))
      lastDot = dot;
    if (map.HasBinding(id.Mid(lastDot + 1)))
      return true;
  }
  return false;
}

// Only the press counts as Tab; its release goes the way of an ordinary key.
bool IsTab(const KeyCode &key) { return KeyCode::IsKeyDown(key.code) && key.GetVirtualKey() == kTabKey; }

}  // namespace

// --- the key's way ---

void LControl::OnKeyInput(const RCPtr<LKeyParam> &key) {
  if (!key || !IsInputEnabled())
    return;
  // Holds a reference for the whole call, as the handlers run below could release the control.
  const RCPtr<LControl> self(this);
  // The control's own local hot keys see the key first.
  const RCPtr<LSiblingKeyParam> sibling = LSiblingKeyParam::Create(key->GetKeyCode(), self);
  SendNotification(RCPtr<LNotificationReceiver>(this), kSiblingKey, sibling);
  // OnKey is reached only if no hot key took the key, and a result other than S_FALSE ends the
  // key's way here.
  if (sibling->mResult == 0 || OnKey(key) != S_FALSE)
    return;
  key->AppendToPath(self);
  if (IsTab(key->GetKeyCode())) {
    // A control that wants Tab has had its chance in OnKey: the key ends here and reaches neither
    // navigation nor shortcuts.
    if (!mWantsTab)
      PassTabUp(key);
    return;
  }
  if (mParent)
    mParent->OnUnhandledKey(key);
  else
    ProcessShortcuts(key);
}

BVRESULT LControl::OnKey(const RCPtr<LKeyParam> &) { return S_FALSE; }

// Runs on the parent of the control that left the key. The key does not climb to further ancestors
// from here; it goes straight on to the shortcuts.
void LControl::OnUnhandledKey(const RCPtr<LKeyParam> &key) {
  if (DispatchChildHotKeys(key) == S_FALSE)
    ProcessShortcuts(key);
}

void LControl::ProcessShortcuts(const RCPtr<LKeyParam> &key) {
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  if (rootWindow) {
    const RCPtr<LGlobalHotKeyManager> shortcuts = rootWindow->GetHotKeyManager();
    // The window's shortcuts come first, and the application's see the key only if these answer
    // S_FALSE or there are none.
    if (shortcuts && shortcuts->ProcessKey(key->GetKeyCode()) != S_FALSE)
      return;
  }
  IApplicationServices *application = GetApplication();
  if (const RCPtr<LGlobalHotKeyManager> shortcuts =
          application ? application->GetGlobalHotKeyManager() : RCPtr<LGlobalHotKeyManager>())
    shortcuts->ProcessKey(key->GetKeyCode());
}

// --- control-local hot keys ---

void LControl::LoadLocalHotKeys() {
  // Cleared before the table is checked, so a control without a string table ends up with no old
  // bindings.
  mHotKeys.Clear();
  if (!mStringTable)
    return;
  mHotKeys.LoadFromStringTable(mStringTable, kLocalHotKeyPrefix);
  // Only a parent offers keys to local hot keys: those of a top control are never looked up.
  if (!mParent || !mHandler || !BindsAnyEntry(mHotKeys, *mStringTable, kLocalHotKeyPrefix))
    return;
  // Two ways lead to OnSiblingKey: keys that the parent offers in DispatchChildHotKeys, and the
  // control's own key that OnKeyInput sends to it.
  mHandler->Subscribe(&LControl::OnSiblingKey, mParent, kSiblingKey);
  mHandler->AddSenderlessHandler(&LControl::OnSiblingKey, kSiblingKey);
}

BVRESULT LControl::OnSiblingKey(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  LSiblingKeyParam *sibling = dynamic_cast<LSiblingKeyParam *>(notification->mData.Get());
  if (!sibling || !IsInputEnabled())
    return S_FALSE;
  const WString command = mHotKeys.FindCommand(sibling->mKey);
  if (command.IsEmpty())
    return S_FALSE;
  // Set before the command goes out, so the key counts as taken unless a handler changes mResult
  // in the same object. The return value stays S_FALSE either way; the offering side looks at
  // mResult.
  sibling->mResult = 0;
  SendNotification(RCPtr<LNotificationReceiver>(this), command.GetChars(), notification->mData);
  return S_FALSE;
}

bool LControl::HasHotKey(const WString &command) const { return mHotKeys.HasBinding(command); }

KeyCode LControl::GetHotKey(const WString &command) const { return mHotKeys.GetFirstKeyCode(command); }

BVRESULT LControl::DispatchChildHotKeys(const RCPtr<LKeyParam> &key) {
  const RCPtr<LNotificationClientPool> subscribers = FindClientPool(NotificationNameToID(kSiblingKey));
  if (!subscribers || subscribers->GetClientCount() == 0)
    return S_FALSE;
  ArrayBuffer<uint32_t> order;
  SortByTabOrder(key, subscribers, order);
  const RCPtr<LControl> from = key->GetLastPathControl();
  // The receivers are taken first: a handler may subscribe or leave while the key is offered.
  RCPtrArray<LNotificationReceiver> receivers;
  for (uint32_t i = 0; i < order.GetCount(); ++i)
    receivers.AddItem(subscribers->GetReceiverAt(order.ElementAt(i)));
  const RCPtr<LSiblingKeyParam> sibling = LSiblingKeyParam::Create(key->GetKeyCode(), from);
  const RCPtr<LNotification> notification = LNotification::Create(kSiblingKey, sibling);
  const RCPtr<LNotificationDistributor> self(this);
  for (uint32_t i = receivers.GetCount(); i-- > 0;) {
    const RCPtr<LNotificationReceiver> &receiver = receivers.ElementAt(i);
    // The control the key came from already tried its own hot keys in OnKeyInput.
    if (!receiver || dynamic_cast<LControl *>(receiver.Get()) == from.Get())
      continue;
    receiver->OnNotification(self, notification);
    if (sibling->mResult == 0)
      return S_OK;
  }
  return S_FALSE;
}

void LControl::SortByTabOrder(const RCPtr<LKeyParam> &key, const RCPtr<LNotificationClientPool> &subscribers,
                              ArrayBuffer<uint32_t> &indices) {
  indices.SetCount(0);
  struct Record {
    uint32_t subscriber;
    int32_t key;
    bool focusable;
  };
  std::vector<Record> records;
  // Subscribers outside the tab order go first, in subscriber order.
  int32_t counter = INT32_MIN;
  const uint32_t count = subscribers->GetClientCount();
  for (uint32_t i = 0; i < count; ++i) {
    const RCPtr<LNotificationReceiver> receiver = subscribers->GetReceiverAt(i);
    LControl *control = dynamic_cast<LControl *>(receiver.Get());
    // Receivers that are not controls, or not children of this one, get -1 and so a key counted up
    // from INT32_MIN, which sorts before the positions from 0 on.
    const int32_t position = control ? mChildren.PositionOf(control, kTabOrder) : -1;
    if (position >= 0)
      records.push_back({i, position, !control->mNotFocusable});
    else
      records.push_back({i, counter++, false});
  }
  std::sort(records.begin(), records.end(), [](const Record &a, const Record &b) { return a.key < b.key; });
  const auto firstFocusable = std::find_if(records.begin(), records.end(), [](const Record &r) { return r.focusable; });
  const RCPtr<LControl> from = key ? key->GetLastPathControl() : RCPtr<LControl>();
  const int32_t fromPosition = from ? mChildren.PositionOf(from.Get(), kTabOrder) : -1;
  // With focusable children at 0 to 3 and the key from 1, this finds 2. The list becomes 2, 3, 0,
  // 1, and DispatchChildHotKeys, reading it from the end, skips 1 and offers the key to 0, 3 and
  // 2. Without a known origin the position is -1 and all from the first focusable on stay in one
  // run.
  const auto after = std::find_if(firstFocusable, records.end(), [&](const Record &r) { return r.key > fromPosition; });
  // Walked from the end, this offers the key to the tab-order neighbours before the key's
  // control first, then to those after it from the last backwards, then to the rest.
  for (auto range : {std::pair(records.begin(), firstFocusable), std::pair(after, records.end()),
                     std::pair(firstFocusable, after)})
    for (auto r = range.first; r != range.second; ++r)
      indices.AddItem(r->subscriber);
}

// --- Tab navigation ---

void LControl::PassTabUp(const RCPtr<LKeyParam> &key) {
  if (mParent) {
    mParent->OnTabKey(key);
    return;
  }
  if (const RCPtr<IRootWindow> &rootWindow = GetRootWindow())
    rootWindow->CycleFocus(key);
}

void LControl::OnTabKey(const RCPtr<LKeyParam> &key) {
  const RCPtr<LControl> self(this);
  const uint32_t code = key->GetKeyCode().code;
  const bool backwards = (code & KeyCode::kShift) != 0;
  if ((code & KeyCode::kCtrl) != 0) {
    // Ctrl+Tab leaves the group: the parent goes on from this control.
    const RCPtr<LKeyParam> up = LKeyParam::Create(KeyCode(backwards ? KeyCode::kShift | kTabKey : kTabKey), 0);
    // The new key has no Ctrl, or the parent would take it for another leave and pass it up again.
    // Its path starts with this control, where the parent's search goes on.
    up->AppendToPath(self);
    PassTabUp(up);
    return;
  }
  const bool wrap = key->GetFlag() != 0;
  RCPtr<LControl> from = key->GetLastPathControl();
  for (RCPtr<LControl> candidate = GetNextTabChild(from, backwards); candidate && candidate != from;
       candidate = GetNextTabChild(candidate, backwards)) {
    if (!wrap) {
      // Without wrapping, a candidate that is not further along in the direction means the search
      // went past the end: from child 3 forwards to child 0, for instance.
      const int32_t fromPosition = FindChildIndex(from, kTabOrder);
      const int32_t candidatePosition = FindChildIndex(candidate, kTabOrder);
      if (backwards ? candidatePosition >= fromPosition : candidatePosition <= fromPosition)
        break;
    }
    if (candidate->CanTakeFocus()) {
      candidate->SetFocus(!backwards);
      return;
    }
    // The loop ends on coming back to this control, so one that takes no input hands that role to
    // the candidate.
    if (!from->IsInputEnabled())
      from = candidate;
  }
  if (!wrap) {
    // The parent continues from this control. A wrapping search that finds nothing ends without
    // passing the key up.
    key->AppendToPath(self);
    PassTabUp(key);
  }
}

}  // namespace BV
