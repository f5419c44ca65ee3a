#pragma once

#include <cstdint>

#include "framework/controlbase/VisualPartDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// A part docked to a look: a skin "ClientPart" or "NonClientPart" element, the part it names and
// where on the look it goes.
class LDockedPart : public virtual LRefCountedObject {
public:
  // Bits of AnchorEdges: the offset of that edge was given.
  static constexpr int32_t kAnchorLeft = 0x1;
  static constexpr int32_t kAnchorTop = 0x2;
  static constexpr int32_t kAnchorRight = 0x4;
  static constexpr int32_t kAnchorBottom = 0x8;
  static constexpr int32_t kAnchorAll = 0xF;

  // Where the part goes. Offsets not given are 0; a client part has all four edges and no size.
  struct Placement {
    int32_t AnchorEdges = 0;
    int32_t OffsetLeft = 0;
    int32_t OffsetTop = 0;
    int32_t OffsetRight = 0;
    int32_t OffsetBottom = 0;
    bool HasWidth = false;
    int32_t Width = 0;
    bool HasHeight = false;
    int32_t Height = 0;
  };

  static RCPtr<LDockedPart> Create(const RCPtr<LVisualPartDescriptor> &part, const Placement &placement);

  const RCPtr<LVisualPartDescriptor> &GetPart() const { return mPart; }
  const Placement &GetPlacement() const { return mPlacement; }
  // The drawable of the part (LVisualPartDescriptor::GetVisualPart); null without a part.
  RCPtr<LVisualPart> GetVisualPart() const;

protected:
  ~LDockedPart() override = default;

private:
  LDockedPart(const RCPtr<LVisualPartDescriptor> &part, const Placement &placement)
      : mPart(part), mPlacement(placement) {}

  RCPtr<LVisualPartDescriptor> mPart;
  Placement mPlacement;
};

}  // namespace BV
