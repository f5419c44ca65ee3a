// Reads arbitrary bytes as a skin document (twice into one reader, so that the second reading
// meets the names the first defined). The descriptors read are
// then walked: every control points back at its parent, has a layout record, and comes after its
// siblings of lower layout order; a skin root has no layout. Each control is laid out as a top
// control and each look at a small and at the largest size, which must give finite rectangles and
// client areas inside the look. Reads outside the input, leaks, hangs and undefined behaviour
// (an overflowing sum among them) show under the sanitizers; a broken rule traps.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/LayoutEvaluation.h"
#include "framework/controlbase/Look.h"
#include "framework/controlbase/SkinReader.h"

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

// Parts are made when a look is laid out, a bitmap of their size for some: only looks of small
// parts are, so that a document cannot ask for gigabytes.
bool IsSmall(const BV::RCPtr<BV::LVisualPartDescriptor> &part) {
  return !part ||
         (part->GetWidth() >= 0 && part->GetWidth() <= 256 && part->GetHeight() >= 0 && part->GetHeight() <= 256);
}

bool HasSmallParts(const BV::LLookDescriptor &look) {
  if (look.GetClientPart() && !IsSmall(look.GetClientPart()->GetPart()))
    return false;
  for (const BV::RCPtr<BV::LDockedPart> &part : look.GetNonClientParts())
    if (!IsSmall(part->GetPart()))
      return false;
  return IsSmall(look.GetTextForegroundPart());
}

void LayOutLook(const BV::RCPtr<BV::LLookDescriptor> &descriptor) {
  BV::RCPtr<BV::LLook> look;
  try {
    look = BV::LLook::Create(descriptor, false);
  } catch (const std::exception &) {
    return;  // a part the bitmap service cannot make (a gradient) throws, as it does for a control
  }
  const int32_t sizes[][2] = {{100, 40}, {INT32_MAX, INT32_MAX}};
  for (const auto &[width, height] : sizes) {
    look->SetSize(width, height);
    const BV::RectT<int32_t> client = look->GetClientRect();
    Check(client.x >= 0 && client.width >= 0 && int64_t{client.x} + client.width <= width);
    Check(client.y >= 0 && client.height >= 0 && int64_t{client.y} + client.height <= height);
    const BV::RectT<float> text = look->GetTextRect(width, height);
    Check(std::isfinite(text.x) && std::isfinite(text.y) && std::isfinite(text.width) && std::isfinite(text.height));
  }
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
    if (HasSmallParts(*look))
      LayOutLook(look);
  }
}

// Laid out as a top control, against a screen, a window and a pointer.
void CheckLayout(const BV::LLayoutDescriptor &layout) {
  BV::RectT<double> rect;
  Check(BV::ComputeLayoutRect(&layout, nullptr, {-10, -20, 1920, 1080}, {1024, 768}, {5, 7}, rect) == S_OK);
  Check(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height));
}

// Walks the tree below `control`; a document read to its end has every control's children in
// layout order.
void CheckControl(const BV::LControlDescriptor &control, uint32_t depth, bool complete) {
  Check(depth <= BV::SkinReader::kMaxDepth);
  Check(control.IsSkinRoot() ? !control.GetLayout() : control.GetLayout() && !control.GetName().IsEmpty());
  if (control.GetSkin())
    CheckLooks(*control.GetSkin());
  if (control.GetLayout())
    CheckLayout(*control.GetLayout());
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
