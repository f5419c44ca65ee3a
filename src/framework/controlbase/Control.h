#pragma once

#include <cstdint>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/IRootWindow.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/Look.h"
#include "framework/controlbase/UITarget.h"
#include "framework/core/ArrayBuffer.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/core/TaggableObject.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/Renderer.h"

namespace BV {

// Sent by a control through its own distributor when its content scrolled.
inline constexpr const char16_t *kScrollOffsetChange = u"NID_SCROLL_OFFSET_CHANGE";

// The base of every skinned control: a counted object in a tree of controls. A control owns its
// children and knows its parent; the top control of a tree is attached to a root window. It
// carries its skin descriptor and its own copy of the descriptor's layout record, its rectangle
// in its parent's content coordinates, its scroll offset and its text. It is also a notification
// client, a distributor of its own notifications and the target of its window's events.
//
// Coordinates: a control's outer coordinates have their origin at its top-left corner. Its
// content coordinates are its client coordinates plus its scroll offset; its children's bounds
// are given in them. The top control's outer coordinates are its window's client coordinates.
//
// A parent link counts as an internal reference of the parent, so a tree is released when the
// last reference from outside to its top control goes. UI thread only.
class LControl : public virtual LNotificationClient,
                 public virtual LNotificationDistributor,
                 public virtual LTaggableObject,
                 public UITarget {
public:
  // The orders in which a control's children can be walked.
  static constexpr int32_t kInsertionOrder = 0;
  // Children that clip to their parent first, then fewer docked axes, then ascending Z_Order:
  // the order of drawing and hit testing.
  static constexpr int32_t kRenderOrder = 1;
  // Ascending TabStop.
  static constexpr int32_t kTabOrder = 2;

  // The children of one control, in insertion order, with the render and tab orders as index
  // arrays that are sorted again when a child changed since the last sort.
  class ChildControlList {
  public:
    explicit ChildControlList(LControl *owner) : mOwner(owner) {}
    ChildControlList(const ChildControlList &) = delete;
    ChildControlList &operator=(const ChildControlList &) = delete;

    // Appends the child and makes this list's owner its parent: E_INVALIDARG for null, E_FAIL
    // (changing nothing) when a child of the same name is in the list already, else 0.
    BVRESULT Add(const RCPtr<LControl> &child);
    // Takes the child out and clears its parent; its former index, -1 when it is not here.
    int32_t Remove(const RCPtr<LControl> &child);
    // Removes every child, the last first; true when the list was empty already.
    bool RemoveAll();
    // The child at `index` of the order. An index not below the count or an unknown order
    // throws the runtime error.
    const RCPtr<LControl> &GetAt(uint32_t index, int32_t order);
    // Renames a child: 1 for its own name, E_FAIL for a sibling's, E_INVALIDARG for a control
    // that is not in the list, else 0. Later children whose position or size refers to the old
    // name refer to the new one afterwards.
    BVRESULT RenameChild(const RCPtr<LControl> &child, const WString &newName);
    // The last child named `name`; the static null pointer when there is none.
    const RCPtr<LControl> &Find(const WString &name) const;
    // The child's index in insertion order, searched from the last; -1 when absent.
    int32_t IndexOf(const LControl *child) const;
    // The child's position in an order, searched from the last; -1 when absent.
    int32_t PositionOf(const LControl *child, int32_t order);
    uint32_t GetCount() const { return mChildren.GetCount(); }
    // Records that a child's ClipToParent, docked flags or TabStop changed.
    void OnOrderChanged() { ++mChangeCounter; }

  private:
    void SortIfChanged();

    RCPtrArray<LControl> mChildren;
    ArrayBuffer<uint32_t> mTabOrder;
    ArrayBuffer<uint32_t> mRenderOrder;
    int32_t mChangeCounter = 1;
    int32_t mSortedAt = 0;
    LControl *mOwner;
  };

  // --- virtual operations ---

  // Sets the text (UpdateText with relayout): 0 when it changed, 1 when it was equal.
  virtual BVRESULT SetText(const WString &text);
  // Hooks for controls that keep their own picture of their content: the base records the
  // client rectangle before its bounds change and forgets it afterwards.
  virtual void SaveClientRect();
  virtual void CheckClientRectChange();
  virtual void OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset);
  // True when a change of the child needs no special care: the child is docked, or nothing is
  // recorded and no scroll is in progress.
  virtual bool InvalidateCachedChild(const RCPtr<LControl> &child);
  // The width (x) and height (y) the control takes with its size referring to itself with no
  // pixels: the size its minimum limits give.
  virtual PointT<double> GetMinimumSize();
  // Per axis the absolute maximum size when the maximum refers to the control itself, else 0.
  virtual PointT<double> GetMaximumSize();
  // Sets ClipToParent; returns the stored value.
  virtual bool SetClipToParent(bool clip);
  // Scrolls the content so that this content point shows at the client origin (whole pixels).
  virtual void SetScrollOffset(const PointT<double> &offset);
  virtual RCPtr<LStringTable> GetStringTable();
  // The scroll offsets allowed while `control` is moved (x, y, width, height).
  virtual RectT<double> GetScrollRange(const RCPtr<LControl> &control);
  // (0, 0, client width, client height).
  virtual RectT<double> GetClientBounds();
  // Takes the control out of its parent or its window (hidden, clipped); returns that result.
  virtual BVRESULT Teardown();
  virtual void OnDetachFromRootWindow();
  virtual void OnAttachToRootWindow();
  virtual void OnChildRemoved(const RCPtr<LControl> &child, int32_t formerIndex);
  // Shows or hides the control; returns IsVisible with ancestors.
  virtual bool SetVisible(bool visible);
  // Applies a skin descriptor: the control's own copy of its layout, its looks, font and text;
  // on a created control (a skin switch) it keeps its state and its children of the same names.
  // E_INVALIDARG for null, else 0.
  virtual BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor);
  // Hands an invalid area up the tree: `windowRect` in window coordinates, `localRect` in this
  // control's outer coordinates; with `clip` it is cut at each ancestor it clips to.
  virtual BVRESULT PropagateInvalidRect(const RectT<double> &windowRect, bool clip, const RectT<double> &localRect);
  // Marks an area in outer coordinates for repainting.
  virtual BVRESULT InvalidateRect(const RectT<double> &rect, bool clip);
  // Whether a point in outer coordinates lies inside the bounds (right and bottom edges outside).
  virtual bool ContainsPoint(const PointT<int32_t> &point);
  // A control docked on an axis lays itself out again when its parent scrolls; 0.
  virtual BVRESULT OnParentScrolled(const PointT<double> &oldOffset, const PointT<double> &newOffset);
  // Lays the control out again (unless it is relaying its children out itself); 0.
  virtual BVRESULT OnChildChanged(const RCPtr<LControl> &child);
  // Makes the child one of this control's and applies the descriptor to it; the child's
  // SetParent result, E_FAIL for a null child or descriptor.
  virtual BVRESULT AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor);
  // The visible part of the content: (scroll x, scroll y, client width, client height).
  virtual RectT<double> GetViewRect();

  // UITarget: lays the control out for its window's new client size; a top control whose
  // layout does not follow sets the window back to its own size. 0.
  BVRESULT OnWindowResized(int32_t width, int32_t height) override;

  // Before the last outside reference goes: drops the subscribers, the children and the
  // subscriptions.
  BVRESULT ReleaseInternalReferences() override;
  // The base handles no notification: 1.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;

  // --- tree ---

  const WString &GetName() const { return mName; }
  const RCPtr<LControl> &GetParent() const { return mParent; }
  ChildControlList &GetChildren() { return mChildren; }
  // The last child named `name`; the static null pointer when there is none.
  const RCPtr<LControl> &FindChild(const WString &name) const { return mChildren.Find(name); }
  // The child's position in an order, searched from the last; -1 when absent.
  int32_t FindChildIndex(const RCPtr<LControl> &child, int32_t order) { return mChildren.PositionOf(child.Get(), order); }
  // Moves the control under a new parent (null: none). 1 when it is there already; E_FAIL when
  // the new parent has a child of the same name (the control stays where it was); else 0.
  BVRESULT SetParent(const RCPtr<LControl> &parent);
  // Attaches a control without parent to a window, or detaches it (null); E_FAIL with a parent.
  BVRESULT SetRootWindow(const RCPtr<IRootWindow> &rootWindow);
  // The window of the tree; null when the tree is not attached.
  const RCPtr<IRootWindow> &GetRootWindow() const;
  // The topmost ancestor, or the control itself.
  RCPtr<LControl> GetTopLevelControl();
  // Hides the child at once and tears it down later (ReleasePendingChildren); E_INVALIDARG when
  // it is not a child of this control.
  BVRESULT ReleaseChildLater(const RCPtr<LControl> &child);
  // Tears down the children handed over to ReleaseChildLater; 0.
  BVRESULT ReleasePendingChildren();
  // Appends every descendant in pre-order; returns the array's count.
  int32_t CollectDescendants(RCPtrArray<LControl> &descendants);
  // Adds or takes back one descendant that does not clip to its parent, here and in every
  // ancestor.
  void IncrementAncestorCounts() { AddToAncestorCounts(1); }
  void DecrementAncestorCounts() { AddToAncestorCounts(-1); }
  // How many descendants at any depth do not clip to their parents.
  int32_t GetUnclippedDescendantCount() const { return mUnclippedDescendantCount; }

  const RCPtr<LControlDescriptor> &GetDescriptor() const { return mDescriptor; }
  // The control's own layout record; null before a descriptor was applied.
  const RCPtr<LLayoutDescriptor> &GetLayout() const { return mLayout; }

  // --- text ---

  const WString &GetText() const { return mText; }
  // Sets the text and the window title of a top control, lays a control whose size grows with
  // its text out again when `relayout` is set, and repaints it; false when the text was equal.
  bool UpdateText(const WString &text, bool relayout);

  // --- geometry and layout ---

  // The rectangle in the parent's content coordinates.
  const RectT<double> &GetBounds() const { return mBounds; }
  const PointT<double> &GetScrollOffset() const { return mScrollOffset; }
  // Evaluates the layout record and applies the result: 0 when the rectangle changed, 1 when
  // not, E_FAIL without a layout record or, for a top control, without a root window.
  BVRESULT UpdateBounds();
  // Stores a new rectangle and lets the children, the later siblings, the parent and the window
  // follow it; 1 when it equals the current one, else 0.
  BVRESULT ApplyBounds(const RectT<double> &rect);
  // Raises the rectangle's size to the layout's minimum sizes and lowers it to the maximum
  // sizes, keeping the anchor point: 1 when it changed, 0 when not, E_FAIL when an anchor kept
  // a minimum by name from being met.
  BVRESULT ApplyMinSize(RectT<double> &rect);
  BVRESULT ApplyMaxSize(RectT<double> &rect);
  // The far edge on the axis (0 x, 1 y) of the children first to last (insertion order) in
  // outer coordinates; 0 when there is nothing to measure.
  double GetChildrenExtent(int32_t first, int32_t last, int32_t axis);
  // Replace the placement of one axis (0 x, 1 y), of both axes, or one axis's minimum and
  // maximum sizes in the layout record, then lay the control out. True when the record now holds
  // something else than the arguments (an axis other than 0 or 1 stores nothing).
  bool SetAxisPlacement(int32_t axis, const LLayoutDescriptor::AxisPosition &position,
                        const LLayoutDescriptor::AxisSize &size);
  bool SetPlacement(const LLayoutDescriptor::AxisPosition &xPosition, const LLayoutDescriptor::AxisSize &xSize,
                    const LLayoutDescriptor::AxisPosition &yPosition, const LLayoutDescriptor::AxisSize &ySize);
  bool SetAxisLimits(int32_t axis, const LLayoutDescriptor::AxisSize &minimum, const LLayoutDescriptor::AxisSize &maximum);
  // Visible with width and height above 0; with `withAncestors` every ancestor too.
  bool IsVisible(bool withAncestors) const;
  // The client rectangle in outer coordinates: that of the look at the index (-1 or beyond the
  // looks: the current look), (0, 0, width, height) without a look.
  RectT<double> GetClientRect(int32_t lookIndex = -1) const;
  // The top-left corner in the parent's outer coordinates.
  PointT<double> GetPositionInParent() const;
  // The top-left corner in the top control's outer coordinates.
  PointT<double> GetOriginInRoot() const;
  // A point in `other`'s outer coordinates in this control's outer coordinates.
  PointT<int32_t> ConvertPointFrom(const LControl &other, const PointT<int32_t> &point) const;
  // The smallest whole-pixel rectangle holding every child docked on no axis.
  RectT<int32_t> GetChildrenBounds();
  // The largest Z_Order of this control and its ancestors that do not clip to their parents;
  // the smallest int when all of them clip.
  int32_t GetEffectiveZ() const;

  // --- invalidation ---

  // Repaints the areas of the descendants that do not clip to their parents (and of this
  // control when it does not), which may lie outside it.
  void InvalidateUnclipped();
  // Appends the descendants that do not clip to their parents in render order (and this
  // control with `includeSelf`); with `skipHidden` hidden and empty ones and what lies below
  // them are left out. Returns how many were appended.
  int32_t CollectUnclippedDescendants(RCPtrArray<LControl> &list, bool skipHidden, bool includeSelf);

  // --- creation from the skin (ControlCreation.cpp) ---

  // The creation sequence of a new control: SetDescriptor, CreateChildren, Initialize,
  // OnDescriptorApplied, then the control counts as created.
  void CreateFromDescriptor(const RCPtr<LControlDescriptor> &descriptor);
  // Asked while the skin is applied again to a top control, with the window's rectangle: 1 when
  // the window is to take that rectangle. The base answers 0.
  virtual BVRESULT OnBoundsChanging(const RectT<double> &rect);
  // Replaces the children by controls of the descriptor's children, made by the application's
  // control factory, leaving out those whose "DEFER_CREATE" is true; an unknown class throws
  // out of it. 0.
  virtual BVRESULT CreateChildren(const RCPtr<LControlDescriptor> &descriptor);
  // Reads the create parameters and the control's string-table entries "TOOLTIP" and "LHK...";
  // derived classes bind their named children here, calling the base first. 0.
  virtual BVRESULT Initialize();
  // Reads "INITIAL_VALUE", "NOT_FOCUSABLE", "USE_PARENT_TOOLTIP" and "WANTS_TAB"; an absent
  // "NOT_FOCUSABLE" means a negative TabStop. 0.
  virtual BVRESULT ApplyCreateParams();
  // The class's last step once a descriptor was applied; the base does nothing. 0.
  virtual BVRESULT OnDescriptorApplied();

  // Set once the creation sequence has run; a later SetDescriptor is a skin switch.
  bool IsCreated() const { return mCreated; }
  double GetNormalizedValue() const { return mNormalizedValue; }
  bool IsNotFocusable() const { return mNotFocusable; }
  bool WantsTab() const { return mWantsTab; }
  bool UsesParentToolTip() const { return mUseParentToolTip; }
  const WString &GetToolTipText() const { return mToolTipText; }
  // The string-table entries beginning with "LHK": the control's own key bindings.
  const Array<LStringTable::Entry> &GetLocalHotKeys() const { return mLocalHotKeys; }

  // --- end of creation from the skin ---

  // --- looks, fonts, painting and hit testing (ControlLooks.cpp, ControlRendering.cpp) ---

  // The look's colour at a point in outer coordinates as 0xAARRGGBB; an index that names no
  // look falls back to the current look; LVisualPart::kNoColor without one.
  virtual uint32_t GetLookColorAt(const PointT<int32_t> &point, int32_t lookIndex);
  // Shows the look alone (weight 1, exclusive); the flag is for derived classes.
  virtual void ShowLook(int32_t lookIndex, bool flag);
  // Appends a look (null allowed) with weight 0 when it has none yet; its index.
  virtual int32_t AddLook(const RCPtr<LLook> &look);
  // Draws the control and its clipping descendants into the update region (window
  // coordinates); controls that do not clip to their parents are appended to `deferred`. Pass 0
  // is the tree pass, pass 1 the window drawing a deferred control: a control drawn in the
  // wrong pass gives E_INVALIDARG and draws nothing.
  virtual BVRESULT Render(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                          RCPtrArray<LControl> &deferred, uint8_t pass);
  virtual void OnFontChanged();
  // An inherited font is derived again from the parent's; 0.
  virtual BVRESULT UpdateFont();
  // Drawing of the control's own between its looks and its children, and above its children,
  // clipped to one dirty rectangle each time. The base draws nothing; 0.
  virtual BVRESULT OnDrawContent(const RCPtr<LRenderer> &renderer);
  virtual BVRESULT OnDrawOverlay(const RCPtr<LRenderer> &renderer);
  // True when every look weighted above 0 has nothing opaque at the point (outer coordinates),
  // also when no look is weighted.
  virtual bool IsTransparentAt(const PointT<int32_t> &point);
  // The topmost control painted at the point (outer coordinates) among this control and its
  // descendants, or null; `hitPoint` gets the point in the hit control's coordinates. Controls
  // above `bestLevel` (their effective Z) win; the level becomes the hit's.
  virtual void HitTest(RCPtr<LControl> &result, const PointT<int32_t> &point, bool clip, PointT<int32_t> &hitPoint,
                       int32_t &bestLevel);

  // Stores a weight within [0, 1] (others keep the old one); exclusive zeroes every other weight.
  // E_INVALIDARG for an index beyond the weights, else 0.
  BVRESULT SetLookWeight(int32_t index, float weight, bool exclusive);
  float GetLookWeight(int32_t index) const;
  uint32_t GetLookCount() const { return mLooks.GetCount(); }
  // The look at the index (may be null); beyond the looks or -1: the current look, which is the
  // first look weighted above 0, else the first look there is.
  const RCPtr<LLook> &GetLook(int32_t index) const;
  // The index of the first look weighted above 0, -1 when none is.
  int32_t GetFirstWeightedLookIndex() const;
  // Narrow one look's parts and label to a region in outer coordinates (looks resolved as
  // GetLook does): E_INVALIDARG without the look, else 0.
  BVRESULT SetLookClipRegion(int32_t lookIndex, const LRegion &region);
  void ClearLookClipRegion(int32_t lookIndex);
  void ClearLookClipRegions();
  // Look a covers what look b's clip region leaves of the control (all of it when b's is empty).
  BVRESULT SetLookClipRegionFromLook(int32_t lookA, int32_t lookB);
  // Gives the look (resolved as GetLook does) an image part over its client part, or instead of
  // it with `replace`; null drops it. E_FAIL without the look, 1 when nothing changed, else 0.
  BVRESULT SetLookImage(const RCPtr<LBitmap> &bitmap, int32_t resizeType, int32_t lookIndex, bool replace);
  // The part that colours the look's label: E_FAIL without the look, E_INVALIDARG for none.
  BVRESULT SetLookTextPart(const RCPtr<LVisualPart> &part, int32_t lookIndex);

  const RCPtr<LFont> &GetFont() const { return mFont; }
  // The font from the base font (the parent's when inherited, else the application's default)
  // with the parts not given taken from it: an empty face, a size of 0 or below, style -1.
  // With `relative` a given size is a factor of the base size. ApplyFont's result; E_FAIL when no
  // font could be made.
  BVRESULT SetFont(const WString &faceName, float size, int32_t style, bool relative);
  // Gives every look the font: 1 when it equals the current font, 0 when it became the control's
  // font (the children inheriting it follow), E_INVALIDARG for null.
  BVRESULT ApplyFont(const RCPtr<LFont> &font);
  // Whether the first line of the current look's label is wider than its text rectangle.
  bool IsTextTruncated();
  // While set the control itself is never the result of a hit test; its children still are.
  void SetHitTestExcluded(bool excluded) { mHitTestExcluded = excluded; }

protected:
  // Text boxes draw their label shifted by the scroll offset.
  void SetTextFollowsScroll(bool follows) { mTextFollowsScroll = follows; }

  // --- end of looks, fonts, painting and hit testing ---

protected:
  // Makes the control a child of `parent` when one is given.
  LControl(const RCPtr<LControl> &parent, const WString &name);
  ~LControl() override = default;

  // The client rectangle SaveClientRect recorded, while it is recorded.
  bool GetRecordedClientRect(RectT<double> &rect) const {
    rect = mRecordedClientRect;
    return mClientRectRecorded;
  }

private:
  // The layout record, or the defaults while there is none.
  const LayoutFields &Fields() const;
  void AddToAncestorCounts(int32_t delta);
  // Invalidates the whole area with ClipToParent, and the unclipped descendants when there are
  // any.
  void InvalidateArea();
  // The layout rectangle of a top control against its window and the screen.
  BVRESULT ComputeRootLayoutRect(RectT<double> &rect);
  // After a size change: every child follows, then the control is evaluated once more.
  void RelayoutChildren();
  // The later siblings are evaluated until one changes; then the parent hears of the change.
  void UpdateLaterSiblings();
  // Stores one axis's placement; a changed docked flag changes the parent's render order.
  void StoreAxisPlacement(int32_t axis, const LLayoutDescriptor::AxisPosition &position,
                          const LLayoutDescriptor::AxisSize &size);
  bool HoldsAxisPlacement(int32_t axis, const LLayoutDescriptor::AxisPosition &position,
                          const LLayoutDescriptor::AxisSize &size) const;
  // The range of children a named limit measures and its extent; false when there is none.
  bool GetLimitExtent(const LayoutFields::LimitReference &reference, int32_t axis, double size, double &extent);

  WString mName;
  RCPtr<LControlDescriptor> mDescriptor;
  RCPtr<LLayoutDescriptor> mLayout;
  int32_t mUnclippedDescendantCount = 0;
  RCPtr<LControl> mParent;
  RCPtr<IRootWindow> mRootWindow;
  RCPtr<LStringTable> mStringTable;
  RCPtrArray<LControl> mPendingRelease;
  ChildControlList mChildren{this};

  RectT<double> mBounds;
  PointT<double> mScrollOffset;
  bool mRelayoutingChildren = false;
  bool mScrollInProgress = false;
  RectT<double> mRecordedClientRect;
  bool mClientRectRecorded = false;

  WString mText;

  // --- looks, fonts, painting and hit testing (ControlLooks.cpp, ControlRendering.cpp) ---

  // Builds the looks and the font of the descriptor's skin record.
  void ApplySkinLooks();
  // Every look gets the size, rounded to whole pixels.
  void ResizeLooks();
  // The base font SetFont derives from.
  RCPtr<LFont> GetBaseFont() const;
  // The drawing steps of Render once the control's clip is pushed.
  void RenderLooks(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion, bool nonClient);
  void RenderPerDirtyRect(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion, bool overlay);
  void RenderLabelsAndChildren(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                               RCPtrArray<LControl> &deferred);
  // The clipping children, drawn in the client area of look i.
  void DrawChildrenForLook(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                           RCPtrArray<LControl> &deferred, int32_t lookIndex);
  void DeferUnclippedDescendants(RCPtrArray<LControl> &deferred);
  // The children searched for HitTest once per weighted look; true when one was hit.
  bool HitTestChildren(RCPtr<LControl> &result, const PointT<int32_t> &point, bool clip, bool inside,
                       PointT<int32_t> &hitPoint, int32_t &bestLevel);
  // Whether a point in outer coordinates lies inside the parent's client area.
  bool InsideParentClient(const PointT<int32_t> &point) const;
  // The growth of a "Self" minimum for a label that expands the control.
  double TextMinimum(int32_t axis, const RectT<double> &rect, double minimum);

  RCPtrArray<LLook> mLooks;
  ArrayBuffer<float> mLookWeights;
  float mOpacity = 1.0f;
  bool mTextFollowsScroll = false;
  RCPtr<LFont> mFont;
  bool mFontInheritsFromParent = false;
  bool mFontNameInherited = false;
  bool mFontSizeDerived = false;
  bool mFontStyleInherited = false;
  bool mFontSizeIsRelative = false;
  float mRelativeFontSize = 1.0f;
  bool mHitTestExcluded = false;

  // --- end of looks, fonts, painting and hit testing ---

  // --- creation from the skin (ControlCreation.cpp) ---

  // The first application of a descriptor: the label, the first look shown.
  void ApplyFirstTime();
  // A skin switch: the window keeps its rectangle and the control fills it again.
  void KeepWindowRect();
  void FillWindow();
  // A skin switch: the set-aside children that the descriptor names again get their new
  // descriptors; the others are torn down.
  void ReapplyChildren(RCPtrArray<LControl> &setAside);

  bool mCreated = false;
  double mNormalizedValue = 0.0;
  bool mNotFocusable = false;
  bool mWantsTab = false;
  bool mUseParentToolTip = false;
  WString mToolTipText;
  Array<LStringTable::Entry> mLocalHotKeys;

  // --- end of creation from the skin ---
};

}  // namespace BV
