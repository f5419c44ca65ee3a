// Reads arbitrary bytes as a skin document (twice into one reader, so that the second reading
// meets the names the first defined). The descriptors read are
// then walked: every control points back at its parent, has a layout record, and comes after its
// siblings of lower layout order; a skin root has no layout. Reads outside the input, leaks,
// hangs and undefined behaviour show under the sanitizers; a broken rule traps.

#include <cstddef>
#include <cstdint>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/SkinReader.h"

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

void CheckLooks(const BV::LSkinDescriptor &skin) {
  if (!skin.LookList)
    return;
  for (const BV::RCPtr<BV::LLookDescriptor> &look : *skin.LookList) {
    if (!look)
      continue;
    if (look->GetClientPart())
      Check(look->GetClientPart()->GetPart() && look->GetClientPart()->GetPlacement().AnchorEdges == 0xF);
    for (const BV::RCPtr<BV::LDockedPart> &part : look->GetNonClientParts())
      Check(part && part->GetPart());
    Check(!look->HasTextProperties() || look->GetTextForegroundPart());
  }
}

// Walks the tree below `control`; a document read to its end has every control's children in
// layout order.
void CheckControl(const BV::LControlDescriptor &control, uint32_t depth, bool complete) {
  Check(depth <= BV::SkinReader::kMaxDepth);
  Check(control.IsSkinRoot() ? !control.GetLayout() : control.GetLayout() && !control.GetName().IsEmpty());
  if (control.GetSkin())
    CheckLooks(*control.GetSkin());
  int32_t order = INT32_MIN;
  for (const BV::RCPtr<BV::LControlDescriptor> &child : control.GetChildren()) {
    Check(child && child->GetParent() == &control && !child->IsSkinRoot() && !child->GetClass().IsEmpty());
    if (complete && !control.IsSkinRoot()) {
      Check(child->GetLayout()->LayoutOrder >= order);
      order = child->GetLayout()->LayoutOrder;
    }
    CheckControl(*child, depth + 1, complete);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  BV::WString applicationName = u"PresetEditor";
  BV::SkinReader skin;
  skin.SetResourceLocation(u"::");
  skin.SetLanguageId(0x0009);
  bool complete = true;
  for (int pass = 0; pass < 2; ++pass) {
    const BVRESULT result = skin.Read(text, size, u"::FUZZ", applicationName);
    Check(result == S_OK || (result == E_FAIL && !skin.GetLastError().empty()));
    complete = complete && result == S_OK;
  }
  for (const BV::RCPtr<BV::LControlDescriptor> &root : skin.GetSkins()) {
    Check(root->IsSkinRoot() && !root->GetParent() && root->GetSkin());
    CheckControl(*root, 0, complete);
  }
  return 0;
}
