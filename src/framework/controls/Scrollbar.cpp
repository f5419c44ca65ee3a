/*
 * Keeps one normalized value and the place of a thumb on a track in step with each other.
 * Initialize finds the child controls and subscribes handlers, which OnNotification then reaches
 * through the dispatcher. Steps, keys and paging run from value to thumb: SetNormalizedValue
 * stores, then UpdateThumbPosition places. A drag runs the other way: OnThumbMouseMove places the
 * thumb and UpdateValueFromThumb derives the value, while mDragging holds back outside writes.
 * Layout changes enter at UpdateTrack and pass through UpdateThumbLength to UpdateThumbPosition,
 * so length is settled before position. Held paging is driven by OnIdleHook between a press and
 * the loss of capture.
 */
#include "framework/controls/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/LayoutAxis.h"
#include "framework/controlbase/SiblingKeyParam.h"
#include "framework/controls/Button.h"
#include "framework/core/ApplicationServices.h"
#include "framework/notification/Notification.h"
#include "framework/renderer/Region.h"

namespace BV {
namespace {

constexpr const char16_t *kLeftDragConditionChange = u"NID_LEFT_DRAG_CONDITION_CHANGE";
constexpr const char16_t *kHoverConditionChange = u"NID_HOVER_CONDITION_CHANGE";

// The look of the track and the look that highlights the part being paged.
constexpr int32_t kTrackLook = 0;
constexpr int32_t kPagingLook = 1;

// The application's running time in seconds; 0 without an application.
double Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

// The code of a key going down without modifiers.
constexpr uint32_t KeyDown(VirtualKey key) { return KeyCode::kKeyDown | (uint32_t{key} << KeyCode::kVirtualKeyShift); }

// Detects an edge, not a state: a bit set in both mOld and mNew gives false. With a mask of
// several bits it is true only when none was set before and at least one is now.
bool TurnedOn(const LConditionsParam &param, uint32_t bits) { return (param.mNew & bits) && !(param.mOld & bits); }
bool TurnedOff(const LConditionsParam &param, uint32_t bits) { return (param.mOld & bits) && !(param.mNew & bits); }

}  // namespace

LScrollbar::LScrollbar(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {
  // Names the base version because the override would also carry a value over and place a thumb,
  // and no thumb is bound yet.
  LControl::SetRange(0.0, 100.0, kLinearScale);
}

LScrollbar::~LScrollbar() = default;

// --- thumb and value ---

double LScrollbar::GetThumbPosition() const {
  // The axis table holds pointers to members, so this one expression reads x for a horizontal bar
  // and y for a vertical one.
  return mThumb ? mThumb->GetBounds().*kLayoutAxes[Axis()].rectPosition : 0.0;
}

// Reads the current placement first and replaces only the absolute offset, so the other parts of
// the placement and the size are written back as they were. The caller must have checked mThumb.
void LScrollbar::SetThumbAxisPosition(double position) {
  LLayoutDescriptor::AxisPosition placement;
  LLayoutDescriptor::AxisSize size;
  if (!mThumb->GetLayout() || Failed(mThumb->GetLayout()->GetAxisPlacement(Axis(), placement, size)))
    return;
  placement.abs = position;
  mThumb->SetAxisPlacement(Axis(), placement, size);
}

// Mirror of SetThumbAxisPosition: the position is written back unchanged and only the absolute
// size is new. Here too mThumb must not be null.
void LScrollbar::SetThumbAxisSize(double length) {
  LLayoutDescriptor::AxisPosition placement;
  LLayoutDescriptor::AxisSize size;
  if (!mThumb->GetLayout() || Failed(mThumb->GetLayout()->GetAxisPlacement(Axis(), placement, size)))
    return;
  size.abs = length;
  mThumb->SetAxisPlacement(Axis(), placement, size);
}

void LScrollbar::UpdateThumbLength() {
  // On a track of 200 with a smallest length of 10, a proportion of 0.1 gives 20, while 0.02 would
  // give 4 and is raised to 10. The length is stored even without a thumb.
  mThumbLength = RoundHalfAway(std::max(mSmallestThumbLength, (mTrackEnd - mTrackStart) * mThumbProportion));
  if (mThumb)
    SetThumbAxisSize(mThumbLength);
  UpdateThumbPosition();
}

void LScrollbar::UpdateThumbPosition() {
  // During a drag the pointer decides where the thumb is; placing it from the value here would
  // pull it away from the pointer.
  if (mDragging || !mThumb)
    return;
  // A thumb that fills the track has no room to move: it stays at the start.
  const double free = FreeTrackLength();
  // With a track from 0 to 200 and a thumb of 20 the free track is 180, so the value 0.5 puts the
  // thumb at 90.
  const double position = free > 0 ? RoundHalfAway(free * GetNormalizedValue() + mTrackStart) : mTrackStart;
  if (position != GetThumbPosition())
    SetThumbAxisPosition(position);
}

// The inverse of UpdateThumbPosition: with 180 of free track a thumb at 45 gives 0.25. It calls
// the base setter because the override would only park the value in mPendingValue during a drag.
// The closing UpdateThumbPosition does nothing while dragging; otherwise it settles the thumb on
// the place that belongs to the stored value.
void LScrollbar::UpdateValueFromThumb() {
  const double free = FreeTrackLength();
  if (free > 0)
    LControl::SetNormalizedValue(std::clamp((GetThumbPosition() - mTrackStart) / free, 0.0, 1.0));
  UpdateThumbPosition();
}

void LScrollbar::SetValueNow(double value) {
  // Goes straight to the base, so mDragging does not hold the value back. The thumb itself still
  // waits for the end of a drag, because UpdateThumbPosition returns early until then.
  LControl::SetNormalizedValue(std::clamp(value, 0.0, 1.0));
  UpdateThumbPosition();
}

double LScrollbar::SetNormalizedValue(double value) {
  if (mDragging) {
    // A later call overwrites an earlier one, so the last value set during the drag counts. It is
    // kept unclamped, and OnThumbDrag applies it only if it lies in [0, 1]. The caller gets the
    // value still in force, not the one it passed.
    mPendingValue = value;
    return GetNormalizedValue();
  }
  const double stored = LControl::SetNormalizedValue(std::clamp(value, 0.0, 1.0));
  UpdateThumbPosition();
  return stored;
}

BVRESULT LScrollbar::SetRange(double minimum, double maximum, int32_t scaleType) {
  // The mapped value has to be read before the range is replaced. With 0 to 100 and a normalized
  // 0.5 it is 50; after a change to a linear 0 to 200 it is stored as 0.25, so the bar still
  // stands for 50.
  const double value = NormalizedToValue(GetNormalizedValue());
  const BVRESULT result = LControl::SetRange(minimum, maximum, scaleType);
  // Goes through the override, so during a drag the converted value becomes the pending one.
  SetNormalizedValue(ValueToNormalized(value));
  UpdateThumbPosition();
  return result;
}

// --- track ---

void LScrollbar::CheckClientRectChange() {
  LControl::CheckClientRectChange();
  UpdateTrack();
}

void LScrollbar::UpdateTrack() {
  if (!mThumb || !mChannel)
    return;
  const LayoutAxis &axis = kLayoutAxes[Axis()];
  const RectT<double> client = mChannel->GetClientRect();
  // Presses arrive in the bar's coordinates and this origin takes them to the channel's client
  // area. With the channel at 16 and a client offset of 2 it is 18, so a press at 50 lies at 32 on
  // the track.
  mChannelClientOrigin = mChannel->GetBounds().*axis.rectPosition + client.*axis.rectPosition;
  // Track coordinates are the channel's client coordinates, which is why the start is 0 and the
  // end is the client length.
  mTrackStart = 0.0;
  mTrackEnd = client.*axis.rectSize;
  UpdateThumbLength();
}

int32_t LScrollbar::GetPageZone(double coordinate) const {
  if (!mThumb)
    return kPageNone;
  // With a track of 200 and a thumb of 20 at 90, the coordinate 40 pages towards the start, 100 is
  // on the thumb and 150 pages towards the end. The edges 90 and 110 belong to the zones, not to
  // the thumb.
  const double thumbStart = GetThumbPosition();
  if (mTrackStart <= coordinate && coordinate <= thumbStart)
    return kPageTowardsStart;
  if (thumbStart + mThumbLength <= coordinate && coordinate <= mTrackEnd)
    return kPageTowardsEnd;
  return kPageNone;
}

// Asks for the cursor at the moment of the call, so idle paging follows a pointer that sends no
// notification. The root point is converted into the channel and then shifted by its client
// offset. mChannel must not be null.
double LScrollbar::PointerCoordinate() {
  const RCPtr<IRootWindow> &window = GetRootWindow();
  const PointT<int32_t> pointer = window ? window->GetCursorPos() : PointT<int32_t>();
  const PointT<int32_t> local = mChannel->ConvertPointFrom(*GetTopLevelControl(), pointer);
  const LayoutAxis &axis = kLayoutAxes[Axis()];
  return ToDoublePoint(local).*axis.coordinate - mChannel->GetClientRect().*axis.rectPosition;
}

bool LScrollbar::IsPointerInPageZone() {
  // The channel is tested before PointerCoordinate dereferences it. Callers rule out kPageNone
  // first, since without a direction a pointer on the thumb would compare as equal.
  return mChannel && (mChannel->GetConditions() & kHoverOrHighlight) &&
         GetPageZone(PointerCoordinate()) == mPagingDirection;
}

// --- paging ---

void LScrollbar::PageOnce() {
  // Any direction but kPageTowardsStart steps forward, so a caller must have a real direction.
  // SetNormalizedValue clamps the result: 0.1 less a step of 0.2 becomes 0.
  const double step = mPagingDirection == kPageTowardsStart ? -mPageStep : mPageStep;
  SetNormalizedValue(GetNormalizedValue() + step);
}

void LScrollbar::UpdatePageHighlight() {
  // Leaving the zone only takes the highlight away; mPagingDirection stays, so the highlight
  // returns when the pointer does.
  if (mPagingDirection == kPageNone || !IsPointerInPageZone()) {
    ClearPageHighlight();
    return;
  }
  const LayoutAxis &axis = kLayoutAxes[Axis()];
  const RectT<double> &bounds = mChannel->GetBounds();
  // Thumb positions are client coordinates, but the region is built in the channel's own
  // rectangle, so the client offset is added back. With length 200, offset 0 and a thumb of 20 at
  // 90, the paged part is 0 to 90 or 110 to 200.
  const double offset = mChannel->GetClientRect().*axis.rectPosition;
  const double length = bounds.*axis.rectSize;
  // From the channel's edge to the thumb's near edge, or from its far edge to the other end.
  const double start = mPagingDirection == kPageTowardsStart ? 0.0 : GetThumbPosition() + mThumbLength + offset;
  const double end = mPagingDirection == kPageTowardsStart ? GetThumbPosition() + offset : length;
  RectT<double> paged{0.0, 0.0, bounds.width, bounds.height};
  paged.*axis.rectPosition = start;
  // A thumb reaching past the channel's edge would make the length negative; the highlight is then
  // empty.
  paged.*axis.rectSize = std::max(end - start, 0.0);
  LRegion region;
  region.AddDoubleRect(paged);
  mChannel->SetLookWeight(kPagingLook, 1.0f, false);
  mChannel->SetLookClipRegion(kPagingLook, region);
  // The track look takes its clip from the paging look, so this has to follow the call that gives
  // the paging look its region.
  mChannel->SetLookClipRegionFromLook(kTrackLook, kPagingLook);
}

void LScrollbar::ClearPageHighlight() {
  if (!mChannel)
    return;
  mChannel->ClearLookClipRegions();
  mChannel->ShowLook(kTrackLook, true);
}

BVRESULT LScrollbar::OnChannelPress(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  if (!param)
    return S_FALSE;
  // The first page comes at once, and the highlight is drawn after it because the thumb has moved
  // by then. The next page is due after mFirstPageRepeatDelay, 0.4 seconds, and later ones every
  // 0.2.
  if (TurnedOn(*param, kLeftPressed)) {
    const LayoutAxis &axis = kLayoutAxes[Axis()];
    mPagingDirection = GetPageZone(param->mPoint.*axis.coordinate - mChannelClientOrigin);
    if (mPagingDirection != kPageNone) {
      PageOnce();
      UpdatePageHighlight();
      mLastPageTime = Now();
      mPageCountdown = mFirstPageRepeatDelay;
      RegisterIdle();
    }
  } else if (TurnedOff(*param, kCapture) && mPagingDirection != kPageNone) {
    // Paging ends when the capture goes, not when the pressed bit does. The test of the direction
    // keeps a release that follows no paging from unregistering idle calls.
    mPagingDirection = kPageNone;
    ClearPageHighlight();
    UnregisterIdle();
  }
  if (mPagingDirection != kPageNone)
    UpdatePageHighlight();
  return S_FALSE;
}

// While the pointer is off the channel OnIdleHook leaves the countdown alone. Restarting
// mLastPageTime on return resumes it where it stopped: with 0.15 seconds left, five seconds
// outside still leave 0.15.
BVRESULT LScrollbar::OnChannelHover(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  // Time spent away from the channel does not count towards the next page.
  if (param && TurnedOn(*param, kHoverOrHighlight))
    mLastPageTime = Now();
  if (mPagingDirection != kPageNone)
    UpdatePageHighlight();
  return S_FALSE;
}

void LScrollbar::OnIdleHook() {
  // Each page brings the thumb nearer to the pointer. Once the thumb reaches or passes it, the
  // zone no longer matches and the stepping stops although the button is still held.
  if (mPagingDirection == kPageNone || !IsPointerInPageZone())
    return;
  const double now = Now();
  // Subtracts real elapsed time, so the rate does not depend on how often idle calls come. From
  // 0.4, calls at 0.15, 0.30 and 0.45 seconds leave 0.25, 0.10 and -0.05, and the third one pages.
  mPageCountdown -= now - mLastPageTime;
  mLastPageTime = now;
  if (mPageCountdown > 0)
    return;
  // Set afresh rather than added to, so a long gap between idle calls yields one page and not a
  // burst.
  mPageCountdown = mPageRepeatInterval;
  PageOnce();
  UpdatePageHighlight();
}

// --- thumb drag ---

BVRESULT LScrollbar::OnThumbDrag(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  if (!param)
    return S_FALSE;
  if (TurnedOn(*param, kLeftDragging)) {
    mDragging = true;
    const RectT<double> &bounds = mThumb->GetBounds();
    // Where inside the thumb it was grabbed: a thumb at 90 taken at 97 gives 7. OnThumbMouseMove
    // subtracts this, which keeps the thumb from jumping to the pointer.
    mGrabOffset = ToIntPoint(PointT<double>{param->mPoint.x - bounds.x, param->mPoint.y - bounds.y});
    mPendingValue = -1.0;
  } else if (TurnedOff(*param, kLeftDragging) && mDragging) {
    // Cleared before SetValueNow, since UpdateThumbPosition would otherwise refuse to move the
    // thumb to the pending value.
    mDragging = false;
    // A value set from outside during the drag wins over where the thumb was left.
    if (mPendingValue >= 0.0 && mPendingValue <= 1.0)
      SetValueNow(mPendingValue);
    mPendingValue = -1.0;
  }
  return S_FALSE;
}

BVRESULT LScrollbar::OnThumbMouseMove(const RCPtr<LNotificationDistributor> &,
                                      const RCPtr<LNotification> &notification) {
  const RCPtr<LPointWithModifiersParam> param = RCPtr<LPointWithModifiersParam>::DynamicCast(notification->mData);
  if (!mDragging || !param)
    return S_OK;
  // Traced on a track of 200 with a thumb of 20: the thumb is at 90, the pointer at 12 inside it
  // and the grab offset is 7, so the new position is 90 + 12 - 7 = 95. The allowed range is 0 to
  // 180.
  const LayoutAxis &axis = kLayoutAxes[Axis()];
  // The thumb's own coordinates plus its position are the channel's client coordinates.
  const double pointer = ToDoublePoint(param->mPoint).*axis.coordinate + mThumb->GetBounds().*axis.rectPosition;
  const double grab = ToDoublePoint(mGrabOffset).*axis.coordinate;
  // With no free track the thumb stays at the start.
  const double position = std::clamp(pointer - grab, mTrackStart, std::max(mTrackEnd - mThumbLength, mTrackStart));
  if (position == GetThumbPosition())
    return S_OK;
  // The position has to be written first, because UpdateValueFromThumb reads it back from the
  // thumb's bounds.
  SetThumbAxisPosition(position);
  UpdateValueFromThumb();
  return S_OK;
}

// --- steps and keys ---

BVRESULT LScrollbar::OnStepRepeat(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &) {
  // The child is cast to the distributor base so that both sides of the comparison point to the
  // same kind of object. Looking it up by name at each call avoids keeping a pointer to the
  // buttons.
  if (sender.Get() == static_cast<LNotificationDistributor *>(FindChild(u"dec").Get()))
    SetNormalizedValue(GetNormalizedValue() - mLineStep);
  else if (sender.Get() == static_cast<LNotificationDistributor *>(FindChild(u"inc").Get()))
    SetNormalizedValue(GetNormalizedValue() + mLineStep);
  return S_FALSE;
}

BVRESULT LScrollbar::OnSiblingKey(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  const RCPtr<LSiblingKeyParam> param = RCPtr<LSiblingKeyParam>::DynamicCast(notification->mData);
  if (!param || !IsVisible(true))
    return S_OK;
  // A row takes effect only if the key matches without modifiers, its mask bit is set and it suits
  // the orientation. A horizontal bar at 0.5 with a line step of 0.02 goes to 0.52 on the right
  // key and ignores the down key. The second column holds this class's mask bits; its kKeyDown is
  // not the KeyCode constant used by KeyDown.
  const bool vertical = mOrientation == kVertical;
  const struct {
    uint32_t code;
    uint32_t maskBit;
    bool applies;
    double value;
  } keys[] = {
      {KeyDown(VKEY_UP), kKeyUp, vertical, GetNormalizedValue() - mLineStep},
      {KeyDown(VKEY_DOWN), kKeyDown, vertical, GetNormalizedValue() + mLineStep},
      {KeyDown(VKEY_LEFT), kKeyLeft, !vertical, GetNormalizedValue() - mLineStep},
      {KeyDown(VKEY_RIGHT), kKeyRight, !vertical, GetNormalizedValue() + mLineStep},
      {KeyDown(VKEY_PAGEUP), kKeyPageUp, vertical, GetNormalizedValue() - mPageStep},
      {KeyDown(VKEY_PAGEDN), kKeyPageDown, vertical, GetNormalizedValue() + mPageStep},
      {KeyDown(VKEY_HOME), kKeyHome, true, 0.0},
      {KeyDown(VKEY_END), kKeyEnd, true, 1.0},
  };
  for (const auto &key : keys) {
    if (param->mKey.code != key.code || !(mKeyMask & key.maskBit) || !key.applies)
      continue;
    // Values in the table may lie outside [0, 1]; the setter clamps them when no drag is on.
    SetNormalizedValue(key.value);
    // Answers through the parameter shared with the sender; a key the bar does not take leaves
    // mResult as it came.
    param->mResult = 0;
    break;
  }
  return S_OK;
}

BVRESULT LScrollbar::SetKeyMask(uint32_t mask) {
  const uint32_t keys = mask & 0xFF;
  // Emptying the mask later does not unsubscribe; OnSiblingKey then turns down each key by its
  // mask bit.
  if (mKeyMask == 0 && keys != 0 && mScrollbarHandler) {
    if (GetParent())
      mScrollbarHandler->Subscribe(&LScrollbar::OnSiblingKey, GetParent(), kSiblingKey);
    mScrollbarHandler->AddSenderlessHandler(&LScrollbar::OnSiblingKey, kSiblingKey);
  }
  mKeyMask = keys;
  return keys == mask ? S_OK : E_INVALIDARG;
}

// --- creation ---

BVRESULT LScrollbar::Initialize() {
  if (Failed(LControl::Initialize()))
    return E_FAIL;
  // Has to exist before the subscriptions below and before SetKeyMask, which subscribes only when
  // there is a handler.
  mScrollbarHandler = LNotificationHandler<LScrollbar>::Create(this);
  mChannel = FindChild(u"channel");
  if (mChannel) {
    mScrollbarHandler->Subscribe(&LScrollbar::OnChannelPress, mChannel, kLeftDragConditionChange);
    mScrollbarHandler->Subscribe(&LScrollbar::OnChannelHover, mChannel, kHoverConditionChange);
    // The thumb is looked up inside the channel, so its bounds are relative to the channel and not
    // to the bar. Without a channel both stay null and the methods that need them return early.
    mThumb = RCPtr<LButton>::DynamicCast(mChannel->FindChild(u"thumb"));
    if (mThumb) {
      mScrollbarHandler->Subscribe(&LScrollbar::OnThumbMouseMove, mThumb, kMouseMove);
      mScrollbarHandler->Subscribe(&LScrollbar::OnThumbDrag, mThumb, kLeftDragConditionChange);
      mThumb->SetPressedLookOutside(true);
    }
  }
  const RCPtr<LButton> dec = RCPtr<LButton>::DynamicCast(FindChild(u"dec"));
  const RCPtr<LButton> inc = RCPtr<LButton>::DynamicCast(FindChild(u"inc"));
  for (const RCPtr<LButton> &step : {dec, inc}) {
    if (!step)
      continue;
    mScrollbarHandler->Subscribe(&LScrollbar::OnStepRepeat, step, LButton::kAutoRepeat);
    step->SetAutoRepeat(true);
    step->SetRepeatActive(false);
  }
  if (dec && inc) {
    // A bar whose parent is not laid out yet has no length: its "inc" then lies before "dec".
    const RectT<double> &d = dec->GetBounds();
    const RectT<double> &i = inc->GetBounds();
    // The larger distance between the buttons gives the axis: "dec" at (0, 0) and "inc" at (0,
    // 184) make it vertical. Absolute values make their order irrelevant, and a tie counts as
    // vertical. Without both buttons the default orientation stays.
    mOrientation = std::fabs(i.x - d.x) <= std::fabs(i.y - d.y) ? kVertical : kHorizontal;
  }
  // Must follow the choice of orientation, because Axis() decides which side of the channel is
  // measured.
  UpdateTrack();
  SetKeyMask(0xFF);
  return S_OK;
}

BVRESULT LScrollbar::OnDescriptorApplied() {
  SetNotFocusable(true);
  for (const char16_t *part : {u"dec", u"inc", u"channel"})
    if (const RCPtr<LControl> &child = FindChild(part))
      child->SetNotFocusable(true);
  if (mThumb) {
    mThumb->SetNotFocusable(true);
    const RectT<double> &bounds = mThumb->GetBounds();
    // A vertical thumb 16 wide is thus never made shorter than 16. UpdateTrack below applies the
    // new minimum, so it has to come after this.
    mSmallestThumbLength = mOrientation == kVertical ? bounds.width : bounds.height;
  }
  UpdateTrack();
  return S_OK;
}

// --- notifications ---

BVRESULT LScrollbar::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification) {
  // Only S_OK from the bar's own handler lets the notification go on to LControl; any other result
  // is returned at once.
  if (mScrollbarHandler && IsCreated()) {
    const BVRESULT result = mScrollbarHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LScrollbar::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // Subscriptions are held both by the bar's handler and by the base, so both have to drop the
  // pair.
  if (mScrollbarHandler)
    mScrollbarHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
