/*
 * Gives test controls hand-made skins and records how they are painted. FramedLook and SolidLook
 * produce looks, ApplySkin packs them into a skin record and passes that to a control through its
 * descriptor, and PaintLogControl writes its render and drawing calls to a list owned by the test.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/SkinDescriptor.h"
#include "framework/core/LRCPtrArray.h"
#include "framework/renderer/Renderer.h"
#include "SkinParts.h"
#include "TestControls.h"

namespace controltest {

using BV::LLookDescriptor;
using BV::LSkinDescriptor;
using Looks = std::vector<RCPtr<LLookDescriptor>>;
using SkinSetup = std::function<void(LSkinDescriptor &)>;

// Applies a descriptor whose skin record lists the looks (null entries leave gaps), as the
// control factory does for a new control; returns the control.
template <class Control>
RCPtr<Control> ApplySkin(const RCPtr<Control> &control, const Layout &layout, const Looks &looks,
                         const SkinSetup &skinSetup = SkinSetup()) {
  const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(control->GetName(), layout);
  const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(control->GetName());
  // A new skin record has no look list, so one must be created before looks can be added.
  skin->LookList = BV::LRCPtrArray<LLookDescriptor>::Create();
  // Null looks are added too, which keeps each look at the same index as in the vector.
  for (const RCPtr<LLookDescriptor> &look : looks)
    skin->LookList->AddItem(look);
  // Calling an empty std::function throws, hence the test. The setup runs once the looks are in
  // place and before the control sees the skin, so it can still change either.
  if (skinSetup)
    skinSetup(*skin);
  // The skin has to be on the descriptor before the control receives it.
  descriptor->SetSkin(skin);
  control->SetDescriptor(descriptor);
  return control;
}

inline RCPtr<TestControl> MakeSkinnedControl(const RCPtr<LControl> &parent, const WString &name, const Layout &layout,
                                             const Looks &looks, const SkinSetup &skinSetup = SkinSetup()) {
  return ApplySkin(TestControl::Create(parent, name), layout, looks, skinSetup);
}

// A look filled with the colour, inset by `inset` pixels on every side whose border is `border`.
inline RCPtr<LLookDescriptor> FramedLook(uint32_t client, uint32_t border, int32_t inset) {
  using namespace BV::Test;
  // Right and bottom offsets are negated because they must move inwards: an inset of 2 on a 20 by
  // 10 area leaves 2 to 18 across and 2 to 8 down.
  RCPtr<LLookDescriptor> look = LookWithClient(ClientPart(SolidPart(client, 1, 1), inset, inset, -inset, -inset));
  // Without an inset the fill covers everything and the strips would have no thickness, so the
  // border colour goes unused.
  if (inset == 0)
    return look;
  using BV::LDockedPart;
  const int32_t left = LDockedPart::kAnchorLeft, top = LDockedPart::kAnchorTop;
  const int32_t right = LDockedPart::kAnchorRight, bottom = LDockedPart::kAnchorBottom;
  const RCPtr<BV::LVisualPartDescriptor> part = SolidPart(border, 1, 1);
  // Each strip is anchored to three sides: it stretches between the two opposite ones, where its
  // size is given as -1, and is `inset` thick in the other direction.
  look->AddNonClientPart(Docked(part, left | top | right, 0, 0, 0, 0, -1, inset));
  look->AddNonClientPart(Docked(part, left | bottom | right, 0, 0, 0, 0, -1, inset));
  look->AddNonClientPart(Docked(part, left | top | bottom, 0, 0, 0, 0, inset, -1));
  look->AddNonClientPart(Docked(part, right | top | bottom, 0, 0, 0, 0, inset, -1));
  return look;
}

inline RCPtr<LLookDescriptor> SolidLook(uint32_t color) { return FramedLook(color, 0, 0); }

// A control that logs its render calls, its content and its overlay drawing with the opacity
// it was drawn at.
class PaintLogControl : public TestControl {
public:
  // The log is kept as a plain pointer, so it must outlive the control.
  static RCPtr<PaintLogControl> Create(const RCPtr<LControl> &parent, const WString &name,
                                       std::vector<std::string> *log) {
    return RCPtr<PaintLogControl>(new PaintLogControl(parent, name, log));
  }

  BVRESULT Render(const RCPtr<BV::LRenderer> &renderer, const BV::LRegion &updateRegion,
                  BV::RCPtrArray<LControl> &deferred, uint8_t pass) override {
    // Logging follows the base call, so whatever is logged while it runs comes before this
    // control's own "render" line.
    const BVRESULT result = LControl::Render(renderer, updateRegion, deferred, pass);
    Log("render", renderer);
    return result;
  }
  BVRESULT OnDrawContent(const RCPtr<BV::LRenderer> &renderer) override {
    Log("content", renderer);
    return S_OK;
  }
  BVRESULT OnDrawOverlay(const RCPtr<BV::LRenderer> &renderer) override {
    Log("overlay", renderer);
    return S_OK;
  }

private:
  PaintLogControl(const RCPtr<LControl> &parent, const WString &name, std::vector<std::string> *log)
      : TestControl(parent, name, nullptr), mLog(log) {}

  // An entry reads like "name content 0.50". The opacity is cut to four characters, not rounded,
  // so 0.999 gives "0.99"; without a render state it reads "-1.0".
  void Log(const char *what, const RCPtr<BV::LRenderer> &renderer) {
    const BV::RenderState *state = renderer->GetRenderState();
    mLog->push_back(Name(*this) + " " + what + " " + std::to_string(state ? state->opacity : -1.0f).substr(0, 4));
  }

  std::vector<std::string> *mLog;
};

}  // namespace controltest
