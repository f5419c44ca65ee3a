#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/HotKeyMap.h"
#include "framework/controlbase/IRootWindow.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/Look.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/MenuItemState.h"
#include "framework/controlbase/MenuItemUpdater.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "framework/controlbase/UITarget.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/ArrayBuffer.h"
#include "framework/core/Exception.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/core/TaggableObject.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"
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
    // Renames a child: 1 for its own name, E_FAIL for a sibling's, E_INVALIDARG for null or a
    // control that is not in the list, else 0. Later children whose position or size refers to
    // the old name refer to the new one afterwards.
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
    // A hash of each child's name, in insertion order: Find compares these before the names.
    ArrayBuffer<uint32_t> mNameHashes;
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
  // Dispatched through the handler's table once the control is created; before that 1.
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
  // Whether `control` is this control or one of its descendants.
  bool Encloses(const LControl &control) const;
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
  // Places the control over the whole client area of its parent (a top control: its window's) on
  // both axes, keeping the docked flags and reference names; SetPlacement's result.
  bool SetFillPlacement();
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

public:
  // --- input, focus and keyboard navigation (ControlInput.cpp, ControlFocus.cpp, ControlKeys.cpp) ---

  // Sent through the control's own distributor with the event's parameter.
  static constexpr const char16_t *kMouseDown = u"NID_MOUSE_DOWN";
  static constexpr const char16_t *kMouseMove = u"NID_MOUSE_MOVE";
  static constexpr const char16_t *kMouseUp = u"NID_MOUSE_UP";
  static constexpr const char16_t *kLeftClick = u"NID_LEFT_CLICK";
  static constexpr const char16_t *kMiddleClick = u"NID_MIDDLE_CLICK";
  static constexpr const char16_t *kRightClick = u"NID_RIGHT_CLICK";
  // A key offered to the control-local hot keys, with an LSiblingKeyParam; delivered to single
  // receivers only.
  static constexpr const char16_t *kSiblingKey = u"NID_SIBLING_KEY";

  // Mouse buttons as events name them.
  static constexpr int32_t kLeftButton = 1;
  static constexpr int32_t kMiddleButton = 2;
  static constexpr int32_t kRightButton = 4;

  // Edit operations of CanPerformEdit and PerformEdit.
  static constexpr int32_t kEditDelete = 0;
  static constexpr int32_t kEditCut = 1;
  static constexpr int32_t kEditCopy = 2;
  static constexpr int32_t kEditPaste = 3;

  // UITarget. A press focuses the control (or the nearest focusable ancestor), runs the press
  // hook, sends "NID_MOUSE_DOWN" and takes the capture; moves past the drag threshold turn the
  // press into a drag; the last release ends the capture, and a release over the control that
  // did not drag (or dragged without a drag mode) is a click. Events for a hidden or disabled
  // control answer 1, except the moves and releases of the control holding the capture. Null
  // parameters and buttons other than 1, 2, 4 give E_INVALIDARG.
  BVRESULT OnMouseEnter() override;
  BVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam> &param) override;
  BVRESULT OnMouseDown(const RCPtr<LMouseButtonParam> &param) override;
  BVRESULT OnMouseUp(const RCPtr<LMouseButtonParam> &param) override;
  BVRESULT OnMouseLeave() override;
  // Takes the capture for a press at (x, y); a button must be held down (button 0 asks for
  // none). 1 for a control that is not input-enabled or holds the capture already.
  BVRESULT BeginMouseTracking(int32_t button, int32_t x, int32_t y) override;
  // Ends the capture with every pressed and dragging state: the root window's ReleaseCapture
  // result, 1 without the capture.
  BVRESULT OnCaptureLost() override;
  // The control-local hot keys, OnKey, then Tab navigation, the siblings' hot keys and the
  // window's and the application's shortcuts.
  void OnKeyInput(const RCPtr<LKeyParam> &key) override;
  // Both run RouteMouseWheel.
  BVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam> &param) override;
  BVRESULT OnMouseHWheel(const RCPtr<LMouseWheelParam> &param) override;
  // True: the base lets the focus go.
  bool CanReleaseFocus() override;
  // Gives up the focus, or the path to it: 1 when the control had the focus itself; else
  // whether the child holding it gave it up (1) or not (0).
  BVRESULT KillFocus() override;
  // Files dropped on a control go to its parent: false and 1 without one.
  bool CanAcceptDrop(const RCPtr<LDroppedFiles> &files) override;
  BVRESULT Drop(const RCPtr<LDroppedFiles> &files) override;

  // Clipboard commands: whether the control takes them, the control that takes them for this
  // one (itself or the nearest ancestor that does; null), and the operations it can do now.
  virtual bool AcceptsEditCommands();
  virtual RCPtr<LControl> GetEditTarget();
  virtual bool CanPerformEdit(int32_t operation);
  // Controls that accept edit commands override it with their result code; the base throws a
  // logic error.
  virtual BVRESULT PerformEdit(int32_t /*operation*/) {
    BV_THROW(std::logic_error, "LControl::PerformEdit must be overridden", "BV::LControl::PerformEdit");
  }
  // Moves the keyboard focus here; a container gives it to its first (`first`) or last
  // focusable descendant, or keeps it where it is inside. E_FAIL when the focus control does
  // not let it go or there is no focusable descendant; 1 when an unfocusable control's tree
  // has no focus to move.
  virtual BVRESULT SetFocus(bool first);
  // A NOT_FOCUSABLE control takes no focus (its descendants neither); the TabStop's sign
  // follows the flag (0 becomes -1, a negative one becomes positive), and the focus moves to
  // or away from the control as it now can take it.
  virtual void SetNotFocusable(bool notFocusable);
  // Whether a child is focusable or has a focusable child; false for a control that is not
  // input-enabled or is NOT_FOCUSABLE.
  virtual bool HasFocusableChild();
  // A press on `clicked` asks for the focus: taken here when this control may take it, else
  // handed up. 0.
  virtual BVRESULT FocusFromClick(const RCPtr<LControl> &clicked);
  // Hooks of the press and release of each button and of every move; the base does nothing.
  virtual void OnLeftButtonDown(const RCPtr<LMouseButtonParam> &param);
  virtual void OnLeftButtonUp(const RCPtr<LMouseButtonParam> &param);
  virtual void OnMiddleButtonDown(const RCPtr<LMouseButtonParam> &param);
  virtual void OnMiddleButtonUp(const RCPtr<LMouseButtonParam> &param);
  virtual void OnRightButtonDown(const RCPtr<LMouseButtonParam> &param);
  virtual void OnRightButtonUp(const RCPtr<LMouseButtonParam> &param);
  virtual void OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param);
  // The control's own answer to a vertical or horizontal wheel turn: 0 handled, 1 (the base)
  // not handled.
  virtual BVRESULT OnWheel(const RCPtr<LMouseWheelParam> &param);
  virtual BVRESULT OnHWheel(const RCPtr<LMouseWheelParam> &param);
  // A click: its button's click operation; E_INVALIDARG for null or another button.
  virtual BVRESULT OnClick(const RCPtr<LMouseButtonParam> &param);
  // The hook, then "NID_LEFT_CLICK" (middle, right likewise; a right click then opens the
  // context menu). 0; E_INVALIDARG for null.
  virtual BVRESULT OnLeftClick(const RCPtr<LMouseButtonParam> &param);
  virtual BVRESULT OnMiddleClick(const RCPtr<LMouseButtonParam> &param);
  virtual BVRESULT OnRightClick(const RCPtr<LMouseButtonParam> &param);
  virtual void OnLeftClicked(const RCPtr<LMouseButtonParam> &param);
  virtual void OnMiddleClicked(const RCPtr<LMouseButtonParam> &param);
  virtual void OnRightClicked(const RCPtr<LMouseButtonParam> &param);
  // The next input-enabled child after `child` in tab order (before it with `backwards`),
  // wrapping around; null when `child` is no child of this control or no other child is
  // input-enabled (a single child: itself when it is input-enabled).
  virtual RCPtr<LControl> GetNextTabChild(const RCPtr<LControl> &child, bool backwards);
  // The control's own key handling: 0 handled, 1 (the base) not handled.
  virtual BVRESULT OnKey(const RCPtr<LKeyParam> &key);
  // Offers the key to the children's local hot keys, the tab-order neighbours of the child the
  // key came from first: 0 when one took it, else 1.
  virtual BVRESULT DispatchChildHotKeys(const RCPtr<LKeyParam> &key);
  // A key no child handled: the children's hot keys, then the window's and the application's
  // shortcuts.
  virtual void OnUnhandledKey(const RCPtr<LKeyParam> &key);
  // Tab (Shift+Tab backwards) from the key's last path control to the next focusable child;
  // past the last (or first) one, and always with Ctrl, the key goes on to the parent and at
  // the top to the window's focus cycle. A key whose flag is set wraps within this control.
  virtual void OnTabKey(const RCPtr<LKeyParam> &key);
  // The order in which DispatchChildHotKeys offers a key to the subscribers of `subscribers`
  // (indices into it), to be walked from the end: see ControlKeys.cpp.
  virtual void SortByTabOrder(const RCPtr<LKeyParam> &key,
                              const RCPtr<LNotificationDistributor::LNotificationClientPool> &subscribers,
                              ArrayBuffer<uint32_t> &indices);

  // Visible and enabled, with every ancestor.
  bool IsInputEnabled() const;
  // Input-enabled, no container of focusable children, and not NOT_FOCUSABLE itself or by
  // inheritance from an ancestor.
  bool IsFocusable();
  // The own NOT_FOCUSABLE flag; with `inherited` also an ancestor's, up to the first control
  // that stops the inheritance.
  bool IsNotFocusable(bool inherited = false) const;
  // The last child (insertion order) that has or contains the focus; null.
  RCPtr<LControl> GetFocusedChild();
  // The first (last) child in tab order that is focusable or has a focusable child; null.
  RCPtr<LControl> GetFirstFocusableChild();
  RCPtr<LControl> GetLastFocusableChild();
  // A child took the focus: this control contains it now, and a sibling path that held it lets
  // it go. Whether that worked.
  bool OnChildFocused(const RCPtr<LControl> &child);
  // Whether the control (with `ancestorsToo` also an ancestor) does not clip to its parent.
  bool IsUnclipped(bool ancestorsToo) const;
  // Offers the wheel to this control and then to its parents; past a pop-up or floating
  // control, to the control beneath it at the wheel's point. The first answer other than 1;
  // 1 when nobody handled it, -1 for null.
  BVRESULT RouteMouseWheel(const RCPtr<LMouseWheelParam> &param);
  // The "NID_SIBLING_KEY" handler: a key the local hot keys bind sends the command's
  // notification to the control itself, with the sibling parameter, whose result becomes 0.
  // Returns 1.
  BVRESULT OnSiblingKey(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // Whether the control-local hot keys bind the command, and its first key (the no-key value).
  bool HasHotKey(const WString &command) const;
  KeyCode GetHotKey(const WString &command) const;
  // The cursor shown while the pointer is over the control (null: the arrow); shown at once
  // when the pointer is over it.
  void SetCursor(CursorHandle cursor);
  // Shows the control's cursor (null: the arrow) and returns the cursor shown before.
  CursorHandle ApplyCursor();
  // Shows the control as if the pointer were over it (condition bit 0x1000).
  void SetHoverHighlight(bool highlight);
  // Pixels a press must move before it becomes a drag (0: at once); E_INVALIDARG for a
  // negative value (kept), else 0.
  BVRESULT SetDragThreshold(int32_t threshold);

  bool HasFocus() const { return mHasFocus; }
  bool ContainsFocus() const { return mContainsFocus; }
  bool IsHovered() const { return mHover; }
  bool HasCapture() const { return mCapture; }
  bool WantsTab() const { return mWantsTab; }
  // The press point of the last press in the parent's coordinates.
  const PointT<double> &GetPressPoint() const { return mPressPoint; }

protected:
  // Keeps an ancestor's NOT_FOCUSABLE from reaching this control and its descendants.
  void SetStopsFocusInheritance(bool stops) { mStopsFocusInheritance = stops; }
  // The window's shortcuts, then (without a window, or unbound there) the application's.
  void ProcessShortcuts(const RCPtr<LKeyParam> &key);
  // The parameter of the last left press, kept while the capture lasts.
  const RCPtr<LMouseButtonParam> &GetLastLeftPress() const { return mLastLeftPress; }

public:
  // --- end of input, focus and keyboard navigation ---

  // --- values, conditions and idle work (ControlValues.cpp, ControlConditions.cpp) ---

  // Bits of the condition mask.
  static constexpr uint32_t kHasFocus = 0x1;
  static constexpr uint32_t kContainsFocus = 0x2;
  static constexpr uint32_t kHover = 0x4;
  static constexpr uint32_t kCapture = 0x8;
  static constexpr uint32_t kLeftPressed = 0x10;
  static constexpr uint32_t kMiddlePressed = 0x20;
  static constexpr uint32_t kRightPressed = 0x40;
  static constexpr uint32_t kLeftDragging = 0x80;
  static constexpr uint32_t kMiddleDragging = 0x100;
  static constexpr uint32_t kRightDragging = 0x200;
  static constexpr uint32_t kEnabled = 0x400;
  static constexpr uint32_t kVisible = 0x800;
  static constexpr uint32_t kHoverOrHighlight = 0x1000;

  // Value range scales.
  static constexpr int32_t kLinearScale = 0;
  static constexpr int32_t kLogScale = 1;

  // Sent through the control's own distributor: the value with an LValueParam; every change of
  // the condition mask with the control's LConditionsParam, followed by one notification per
  // changed group (see ControlConditions.cpp).
  static constexpr const char16_t *kValueChange = u"NID_VALUE_CHANGE";
  static constexpr const char16_t *kConditionChange = u"NID_CONDITION_CHANGE";
  // What the root window sends its subscribers on idle passes.
  static constexpr const char16_t *kIdle = u"NID_IDLE";

  // Stores the value clamped to [0, 1]; a change calls OnValueChanged and sends
  // "NID_VALUE_CHANGE" with the value mapped on the range. Returns the stored value.
  virtual double SetNormalizedValue(double value);
  virtual void OnValueChanged();
  // Stores the range (the high end may lie below the low end) and the scale; the value stays
  // as it is. E_INVALIDARG (storing nothing) for another scale or a logarithmic range that does
  // not lie above 0; else 0.
  virtual BVRESULT SetRange(double minimum, double maximum, int32_t scaleType);
  // Every change of the condition mask, before the notifications; the base does nothing.
  virtual void OnConditionsChanged(const RCPtr<LConditionsParam> &param);
  // Enables or disables the control and with it its descendants' input; a disabled control
  // hands a focus it holds to its parent.
  virtual void SetEnabled(bool enabled);
  // Called on every idle pass while the control is registered; the base does nothing.
  virtual void OnIdleHook();

  double GetNormalizedValue() const { return mNormalizedValue; }
  // A normalized value on the range and back (clamped to the range; 0 for an empty range).
  double NormalizedToValue(double normalized) const;
  double ValueToNormalized(double value) const;
  // The own enabled flag; with `withAncestors` every ancestor's too.
  bool IsEnabled(bool withAncestors) const;
  // The condition mask of the current state.
  uint32_t GetConditions() const;
  // Publishes a changed condition mask: cursor, drag end, OnConditionsChanged, the
  // notifications, drag begin, hover correction, and the children when the enabled or visible
  // bit changed.
  void UpdateConditions();
  const RCPtr<LConditionsParam> &GetConditionsParam() const { return mConditionsParam; }
  // Counted subscription to "NID_IDLE" at the tree's root window, made while the count is
  // above 0 and the tree is attached. Registering gives the subscription's result (a failure
  // resets the count to 0); unregistering the last one the removal's result; an unregistration
  // without registration changes nothing and gives 1; otherwise 0.
  BVRESULT RegisterIdle();
  BVRESULT UnregisterIdle();
  int32_t GetIdleRegistrationCount() const { return mIdleRegistrationCount; }
  // The idle callback: scroll animations, children released later, OnIdleHook. 0.
  BVRESULT OnIdle(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // The member-function table through which the control's subscriptions are dispatched; made
  // by Initialize.
  const RCPtr<LNotificationHandler<LControl>> &GetHandler() const { return mHandler; }
  // The subscription is taken out of the handler's table too.
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  // --- end of values, conditions and idle work ---

  // --- dragging and smooth scrolling (ControlDragging.cpp, ControlScrollAnimation.cpp) ---

  // What a left-button drag does to the control.
  static constexpr int32_t kDragNone = 0;
  // Carries the control over the window onto controls that accept it.
  static constexpr int32_t kDragCarry = 1;
  static constexpr int32_t kDragMove = 2;
  // Moves; the parent scrolls while the pointer is near the edge of its visible area.
  static constexpr int32_t kDragMoveAutoScroll = 3;
  static constexpr int32_t kDragResize = 4;
  static constexpr int32_t kDragResizeAutoScroll = 5;
  // Scrolls the control's own content with the pointer, flinging it on a quick release.
  static constexpr int32_t kDragScroll = 6;
  // Drag edge flags: the axes moved (carry, move, drag-to-scroll) and the edges resized.
  static constexpr int32_t kDragHorizontal = 0x1;
  static constexpr int32_t kDragVertical = 0x2;
  static constexpr int32_t kDragRightEdge = 0x4;
  static constexpr int32_t kDragLeftEdge = 0x8;
  static constexpr int32_t kDragTopEdge = 0x10;
  static constexpr int32_t kDragBottomEdge = 0x20;

  // Chooses what the current or next left drag does; usually called when the left-dragging
  // condition begins. 0.
  virtual BVRESULT SetDragMode(int32_t mode, int32_t edgeFlags);
  // The left drag begins: the size, the parent's scroll offset and the placement are recorded;
  // a carried control leaves its parent's clip and stays put in the parent's visible frame.
  virtual void OnDragBegin();
  // Takes the drag's starting state again, for controls that change their placement in the
  // middle of a drag.
  virtual void RebaseDrag();
  // Follows the pointer (in the control's coordinates): moves, resizes, carries or scrolls,
  // and starts or stops the auto-scroll; OnDragging comes last.
  virtual void OnDrag(const RCPtr<LPointWithModifiersParam> &pointer);
  virtual void OnDragging(const RCPtr<LPointWithModifiersParam> &pointer);
  // The left drag ends: a carried control clips again, keeps its place in content coordinates
  // and is dropped on the control it is over.
  virtual void OnDragEnd();
  // The control that takes `dragged` at the pointer (window coordinates), searched from this
  // control up through its parents and, past a floating control, at the same point beneath it;
  // null when none does.
  virtual RCPtr<LControl> FindAcceptingControl(const RCPtr<LControl> &dragged, const PointT<double> &pointer);
  // Drop targets answer these; the base accepts nothing and never scrolls for a dragged control.
  virtual bool AcceptsDroppedControl(const RCPtr<LControl> &dragged);
  // The edges (kDragRightEdge, kDragLeftEdge, kDragTopEdge, kDragBottomEdge) near which this drop
  // target scrolls while `dragged` is carried over it.
  virtual int32_t GetDropScrollEdges(const RCPtr<LControl> &dragged);
  // May narrow or widen the area (the parent's content coordinates) in which the press point
  // stays while the control is moved or resized.
  virtual void OnDragRect(RectT<double> &rect);
  virtual void OnControlDragEnter(const RCPtr<LControl> &dragged);
  virtual void OnControlDragOver(const RCPtr<LControl> &dragged, const PointT<double> &pointer);
  virtual void OnControlDragLeave(const RCPtr<LControl> &dragged);
  // A carried control was dropped here: 0 when taken, the base refuses with E_FAIL.
  virtual BVRESULT OnControlDropped(const RCPtr<LControl> &dragged);
  // Scrolls the content along one axis (0 x, 1 y) at `velocity` pixels per second within
  // [low, high] on every "NID_IDLE" until stopped; a drag target keeps following the pointer
  // while the content moves. A running axis takes the new values. 0; E_INVALIDARG for another axis.
  virtual BVRESULT StartScrollAnimation(int32_t axis, double velocity, double high, double low,
                                        const RCPtr<LControl> &dragTarget);
  // 0 when the axis was running, else 1.
  virtual BVRESULT StopScrollAnimation(int32_t axis);

  int32_t GetDragMode() const { return mDragMode; }
  int32_t GetDragEdgeFlags() const { return mDragEdgeFlags; }
  // The control a carried control is over; null when none takes it.
  const RCPtr<LControl> &GetDropTarget() const { return mDropTarget; }
  bool IsScrollAnimationRunning(int32_t axis) const;
  // The speed of an axis's scroll animation in pixels per second; 0 for an axis that stands.
  double GetScrollAnimationVelocity(int32_t axis) const;
  // A left release that ends a drag-to-scroll: when the pointer moved within the last 100 ms
  // at 1000 pixels per second or more, the content goes on scrolling along the enabled axes,
  // at full speed for a second, then slowing to a stop.
  void StartFling();
  // One step of every running scroll animation, from the idle callback.
  void StepScrollAnimations();
  // A new press: no speed of earlier moves carries over into a fling.
  void ResetFlingVelocity() { mFlingVelocity = PointT<double>(); }

  // --- end of dragging and smooth scrolling ---

  // --- tooltips and context menus (ControlMenus.cpp) ---

  // Names of the current skin's top-level controls from which tooltips and context menus are
  // made, and of the child each then becomes.
  static constexpr const char16_t *kToolTipTemplate = u"toolTip";
  static constexpr const char16_t *kContextMenuTemplate = u"contextMenu";

  // Lets the control enable, check or relabel a menu entry (index and command of the entry in
  // `menu`) just before a menu shows it: 0 when it changed `state`; the base answers 1.
  virtual BVRESULT UpdateMenuItemState(const RCPtr<LMenuDescriptor> &menu, int32_t index, const WString &command,
                                       LMenuItemState &state);
  // The control's context menu; null when it has none.
  virtual RCPtr<LMenuDescriptor> GetMenuDescriptor();
  // A context menu made for this control (a pop-up menu control), before it opens; the base
  // leaves it as it is.
  virtual void PrepareContextMenu(const RCPtr<LControl> &menu);
  // The text the control's tooltip shows; the base gives its string-table entry "TOOLTIP".
  virtual WString GetToolTipText();
  // Showing makes a tooltip child from the skin's "toolTip" template, with the text of
  // GetToolTipText, and arms it; nothing for an empty text or without the template. Hiding
  // hides the child "toolTip", if there is one. 0.
  virtual BVRESULT ShowToolTip(bool show);

  // The control whose tooltip shows while the pointer is over this one: a control without
  // tooltip text that uses its parent's ("USE_PARENT_TOOLTIP") lends its parent's owner; any
  // other control is its own.
  RCPtr<LControl> GetToolTipOwner();
  // Opens a pop-up menu made from the skin's "contextMenu" template at the pointer, showing
  // `descriptor`, after PrepareContextMenu; nothing without the template. 0.
  BVRESULT ShowContextMenu(const RCPtr<LMenuDescriptor> &descriptor);
  // Replaces the context menu, moving the handlers of its shortcut commands from the old menu
  // to the new one (null: no menu). 0.
  BVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor);
  // Adds (or removes) OnMenuCommand as the handler of every command of the menu, at any depth,
  // that the window's or the application's shortcuts bind, so that choosing the entry does what
  // its key does; a control not yet initialised has no handler and registers nothing.
  // E_INVALIDARG for null, else 0.
  BVRESULT SubscribeMenuShortcuts(const RCPtr<LMenuDescriptor> &descriptor, bool subscribe);
  // Hands a new notification of the command, without data, to the receiver the command's key
  // sends to: the window's shortcut target when the window binds the command, else the
  // application's. 1.
  BVRESULT OnMenuCommand(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // Fills `descriptor` from the string-table entries "CONTEXT_MENU.<path>" (one menu), or,
  // without such entries, appends one sub-menu per head "CONTEXT_MENU<n>" in the order of the
  // heads. 0; 1 when the control has no string table or no menu entries; E_INVALIDARG for null.
  BVRESULT CreateContextMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor);
  // The object through which menus ask this control for the state of their entries; made on
  // first use.
  RCPtr<LMenuItemUpdater> GetMenuItemUpdater();

  // Whether the create parameter "USE_PARENT_TOOLTIP" is true.
  bool UsesParentToolTip() const { return mUseParentToolTip; }
  // Lends the control its parent's tooltip, as "USE_PARENT_TOOLTIP" does.
  void SetUseParentToolTip(bool use) { mUseParentToolTip = use; }

  // --- end of tooltips and context menus ---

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
  // Whether an area cut to the parent needs no invalidating: the parent is scrolling or laying its
  // children out, and invalidates all of itself once it is done.
  bool ParentInvalidatesAll(bool clip) const;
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
  // Asks the processor early for what Render reads of the children after the one at `index`
  // (render order), one level of pointers per child further ahead: the child's own fields, what
  // they point to, its looks, what the looks point to. A large tree then does not wait on
  // memory at every control.
  void PrefetchChildren(uint32_t index);
  void PrefetchFields() const;
  void PrefetchPointees() const;
  void PrefetchLooks() const;
  void PrefetchLookPointees() const;
  // The children searched for HitTest once per weighted look; true when one was hit.
  bool HitTestChildren(RCPtr<LControl> &result, const PointT<int32_t> &point, bool clip, bool inside,
                       PointT<int32_t> &hitPoint, int32_t &bestLevel);
  // Whether a point in outer coordinates lies inside the parent's client area.
  bool InsideParentClient(const PointT<int32_t> &point) const;
  // The growth of a "Self" minimum for a label that expands the control.
  double TextMinimum(int32_t axis, const RectT<double> &rect, double minimum);

  // The look at the index, given the control's text first when it still has an older one.
  const RCPtr<LLook> &LookAt(uint32_t index) const;
  // The index GetLook resolves an index to; -1 when there is no look at all.
  int32_t ResolveLookIndex(int32_t index) const;
  // The look GetLook hands out, for its geometry only: its text may be older than the control's.
  const LLook *LookForGeometry(int32_t index) const;
  // Look i's weight at [i], for the looks that have one: GetLookWeight for a walk over the looks.
  std::span<const float> LookWeights() const;

  RCPtrArray<LLook> mLooks;
  // Bit i set: look i still shows an older text than mText. A new text reaches a look when the
  // look is drawn or handed out, so a list re-binding its rows pays for the one look a row shows,
  // not for all of its looks. Looks past the 64th take the text at once.
  mutable uint64_t mLooksWithOldText = 0;
  // GetFirstWeightedLookIndex's answer while the looks and weights stay as they are;
  // kWeightedLookUnknown after they change. Layout asks for it at every step.
  static constexpr int32_t kWeightedLookUnknown = -2;
  mutable int32_t mFirstWeightedLook = kWeightedLookUnknown;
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

  // A skin switch: the window keeps its rectangle and the control fills it again.
  void KeepWindowRect();
  void FillWindow();
  // A skin switch: the children that the descriptor does not name are torn down while they are
  // still in the tree, so that a capture inside them is released and the focus moves on, also
  // from a control that refuses to let it go.
  void DropChildrenNotNamedBy(const LControlDescriptor &descriptor);
  // A skin switch: the set-aside children get their new descriptors, and the control publishes
  // its state as the new skin leaves it.
  void ReapplyChildren(RCPtrArray<LControl> &setAside);

  bool mCreated = false;

  // --- end of creation from the skin ---

  // --- input, focus and keyboard navigation (ControlInput.cpp, ControlFocus.cpp, ControlKeys.cpp) ---

  // The index (0 left, 1 middle, 2 right) of a button; -1 for any other value.
  static int32_t ButtonIndex(int32_t button);
  // Whether the focus request of a press goes to the parent instead.
  bool DefersFocusToParent() const;
  // Sends a notification of `name` with `data` through the control's own distributor.
  void Send(const char16_t *name, const RCPtr<LRefCountedObject> &data);
  // The key goes on to the parent's tab navigation, or at the top to the window's focus cycle.
  void PassTabUp(const RCPtr<LKeyParam> &key);
  // The first (or last) child in tab order, stepping on while it is neither focusable nor a
  // container of focusable children.
  RCPtr<LControl> FindFocusableChild(bool first);
  // Focusable or a container of focusable children.
  bool CanTakeFocus() { return IsFocusable() || HasFocusableChild(); }
  bool AnyPressed() const { return mPressed[0] || mPressed[1] || mPressed[2]; }
  // Loads the "LHK" entries and subscribes to the parent's sibling keys when there are any.
  void LoadLocalHotKeys();

  RCPtr<LMouseButtonParam> mLastLeftPress;
  // In the parent's coordinates; the pending offset is the drag's displacement already applied.
  PointT<double> mPressPoint;
  PointT<double> mPendingDragOffset;
  // Milliseconds of the application's tick.
  uint32_t mCurrentMoveTick = 0;
  uint32_t mLastMoveTick = 0;
  uint32_t mPressTick = 0;
  int32_t mDragThreshold = 1;
  bool mHasFocus = false;
  bool mContainsFocus = false;
  bool mHover = false;
  bool mHighlighted = false;
  bool mCapture = false;
  // Per button (left, middle, right): pressed and not yet dragging, and dragging.
  bool mPressed[3] = {false, false, false};
  bool mDragging[3] = {false, false, false};
  CursorHandle mCursor = nullptr;
  // The cursor that was shown before the control's own.
  CursorHandle mSavedCursor = nullptr;
  bool mNotFocusable = false;
  bool mStopsFocusInheritance = false;
  bool mWantsTab = false;
  LHotKeyMap mHotKeys;

  // --- end of input, focus and keyboard navigation ---

  // --- values, conditions and idle work (ControlValues.cpp, ControlConditions.cpp) ---

  // Subscribes OnIdle at the root window's distributor; a failure resets the count to 0.
  BVRESULT SubscribeIdle(const RCPtr<IRootWindow> &rootWindow);
  // The cursor, drag and hover consequences of a published change from `old` to `now`.
  void ShowConditionCursor(uint32_t old, uint32_t now);
  void CorrectHover(uint32_t old, uint32_t now);
  // Makes `now` the published mask (the previous one becomes the old one) with the last press
  // point, telling nobody.
  void RecordConditions(uint32_t now);

  RCPtr<LNotificationHandler<LControl>> mHandler;
  double mNormalizedValue = 0.0;
  double mRangeMinimum = 0.0;
  double mRangeMaximum = 0.0;
  int32_t mScaleType = kLinearScale;
  const RCPtr<LConditionsParam> mConditionsParam = LConditionsParam::Create();
  int32_t mIdleRegistrationCount = 0;

  // --- end of values, conditions and idle work ---

  // --- dragging and smooth scrolling (ControlDragging.cpp, ControlScrollAnimation.cpp) ---

  // One axis's animation: the scroll offset moves at the velocity within [low, high].
  struct ScrollAnimation {
    bool running = false;
    double lastStepTime = 0.0;  // seconds
    double velocity = 0.0;      // pixels per second
    double remainder = 0.0;     // the fraction of a pixel not yet moved, carried to the next step
    double low = 0.0;
    double high = 0.0;
    RCPtr<LControl> dragTarget;
    bool flingActive = false;
  };

  // The allowed displacement of the press point and the edge-zone scroll speed the pointer asks
  // for on each axis (0: none), for a control moved or resized inside its parent.
  struct DragLimits {
    PointT<double> low;
    PointT<double> high;
    PointT<double> scrollVelocity;
  };
  DragLimits GetDragLimits(const PointT<double> &displacement);
  // The scroll speed the pointer asks for near the edges of the allowed area (auto-scroll modes).
  PointT<double> GetEdgeZoneVelocity(const RectT<double> &allowed, const RectT<double> &visible,
                                     const PointT<double> &displacement) const;
  // The placement follows the displacement: moved, or resized by the chosen edges.
  void MoveBy(const PointT<double> &displacement);
  void ResizeBy(const PointT<double> &displacement);
  // Drag-to-scroll: the content follows the pointer and the speed of the move is kept for a fling.
  void ScrollContentBy(const PointT<double> &displacement);
  // Carrying: the drop target under the pointer (window coordinates) is looked up and told;
  // returns the scroll speed the target's edges ask for.
  PointT<double> CarryOver(const PointT<double> &pointer);
  void ChangeDropTarget(const RCPtr<LControl> &target);
  // Starts or stops the scrolled control's animation per axis (velocity 0: stop).
  void AutoScroll(const RCPtr<LControl> &scrolled, const PointT<double> &velocity);
  // How far the parent scrolled since the drag began.
  PointT<double> GetParentScrollChange() const;
  void TakeDragSnapshot();
  // One step of one axis.
  void StepScrollAnimation(int32_t axis);

  int32_t mDragMode = kDragNone;
  int32_t mDragEdgeFlags = 0;
  // At the drag's start: the control's size, the parent's scroll offset, the absolute parts of
  // the placement, the docked state and whether the control clipped to its parent.
  PointT<double> mDragStartSize;
  PointT<double> mDragStartParentScroll;
  PointT<double> mDragStartPosition;
  PointT<double> mDragStartPlacementSize;
  bool mDragStartDocked[2] = {false, false};
  bool mDragStartUnclipped = false;
  RCPtr<LControl> mDropTarget;
  // The speed of the drag-to-scroll moves, in pixels per second, and the application's tick
  // of the release that flung them.
  PointT<double> mFlingVelocity;
  uint32_t mReleaseTick = 0;
  ScrollAnimation mScrollAnimations[2];
  // How fast a fling slows down, pixels per second per second.
  double mDeceleration = 1000.0;

  // --- end of dragging and smooth scrolling ---

  // --- tooltips and context menus (ControlMenus.cpp) ---

  // A new child made from the current skin's top-level template `name`; null without an
  // application, a control factory or the template.
  RCPtr<LControl> CreateFromTemplate(const WString &name);
  // The updater lets go of this control and is dropped.
  void ReleaseMenuItemUpdater();

  WString mToolTipText;
  bool mUseParentToolTip = false;
  RCPtr<LMenuDescriptor> mMenuDescriptor;
  RCPtr<LMenuItemUpdater> mMenuItemUpdater;

  // --- end of tooltips and context menus ---
};

}  // namespace BV
