#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The fields of a layout record, with their defaults; LLayoutDescriptor is their counted form.
struct LayoutFields {
  // Kinds of a position reference.
  static constexpr int32_t kPositionParent = 0;   // "Parent" or "Screen"
  static constexpr int32_t kPositionClient = 1;   // "Client" or "Active Window"
  static constexpr int32_t kPositionSibling = 2;  // the sibling named by the reference
  // Kinds of a size reference: a size has "Self" where a position has none.
  static constexpr int32_t kSizeParent = 0;
  static constexpr int32_t kSizeClient = 1;
  static constexpr int32_t kSizeSelf = 2;
  static constexpr int32_t kSizeSibling = 3;
  // Text overflow types.
  static constexpr int32_t kOverflowClip = 0;
  static constexpr int32_t kOverflowExpand = 1;
  static constexpr int32_t kOverflowWrap = 2;  // x only

  // A position or size reference: its kind and, for the sibling kinds, the sibling's name.
  struct Reference {
    int32_t kind;
    WString name;
  };
  // A minimum or maximum size reference: "Self" (not named), or a child's name or "Children".
  struct LimitReference {
    bool named = false;
    WString name;
  };

  bool ClipToParent = true;
  int32_t Z_Order = 0;
  int32_t TabStop = 0;  // negative: no tab stop
  bool IsVisible = true;
  bool IsEnabled = true;  // no attribute fills it
  bool XIsDocked = false;
  bool YIsDocked = false;
  float XPlacementAnchor = 0.0f;
  float YPlacementAnchor = 0.0f;
  Reference XPositionToControl{kPositionClient, WString()};
  Reference YPositionToControl{kPositionClient, WString()};
  float XPositionRel = 0.0f;
  float YPositionRel = 0.0f;
  double XPositionAbs = 0.0;
  double YPositionAbs = 0.0;
  Reference XSizeToControl{kSizeSelf, WString()};
  Reference YSizeToControl{kSizeSelf, WString()};
  float XSizeRel = 0.0f;
  float YSizeRel = 0.0f;
  double XSizeAbs = 16.0;
  double YSizeAbs = 40.0;
  LimitReference XMinSizeToControl;
  LimitReference YMinSizeToControl;
  float XMinSizeRel = 0.0f;
  float YMinSizeRel = 0.0f;
  double XMinSizeAbs = 0.0;
  double YMinSizeAbs = 0.0;
  LimitReference XMaxSizeToControl;
  LimitReference YMaxSizeToControl;
  float XMaxSizeRel = 0.0f;
  float YMaxSizeRel = 0.0f;
  double XMaxSizeAbs = 0.0;  // 0 with "Self": no maximum
  double YMaxSizeAbs = 0.0;
  WString TextDecoration;
  int32_t TextOverflowXType = kOverflowClip;
  int32_t TextOverflowYType = kOverflowClip;
  int32_t LayoutOrder = 0;
};

// Where one skin control goes: the placement attributes of its "SubControl" element. The skin's
// record is shared by every control made from it; each control works on its own Copy, so changing
// a control's placement, visibility or enabled state never touches the skin. X and Y fields are
// alike. The fields carry the names of the skin attributes that fill them.
class LLayoutDescriptor : public virtual LRefCountedObject, public LayoutFields {
public:
  // A record with the defaults: clipped, visible and enabled, at the parent's client origin,
  // 16 pixels wide and 40 high.
  static RCPtr<LLayoutDescriptor> Create();
  // A new record with every field of this one.
  RCPtr<LLayoutDescriptor> Copy() const;

  // The placement of one axis as records: where the control goes and how large it is.
  struct AxisPosition {
    float anchor = 0.0f;
    int32_t kind = kPositionClient;
    WString name;  // the sibling of the sibling kind
    float rel = 0.0f;
    double abs = 0.0;
    bool docked = false;
    friend bool operator==(const AxisPosition &, const AxisPosition &) = default;
  };
  struct AxisSize {
    int32_t kind = kSizeSelf;
    WString name;  // the sibling of the sibling kind
    float rel = 0.0f;
    double abs = 0.0;
    friend bool operator==(const AxisSize &, const AxisSize &) = default;
  };
  // Copy one axis (0 x, 1 y) out of the record or into it; E_INVALIDARG, touching nothing, for
  // any other axis, else 0.
  BVRESULT GetAxisPlacement(int32_t axis, AxisPosition &position, AxisSize &size) const;
  BVRESULT SetAxisPlacement(int32_t axis, const AxisPosition &position, const AxisSize &size);
  // The same for the minimum and maximum sizes, as size records whose kind is "Self" or, for a
  // limit by name (a child or "Children"), the sibling kind.
  BVRESULT GetAxisLimits(int32_t axis, AxisSize &minimum, AxisSize &maximum) const;
  BVRESULT SetAxisLimits(int32_t axis, const AxisSize &minimum, const AxisSize &maximum);

protected:
  LLayoutDescriptor() = default;
  explicit LLayoutDescriptor(const LayoutFields &fields) : LayoutFields(fields) {}
  ~LLayoutDescriptor() override = default;
};

}  // namespace BV
