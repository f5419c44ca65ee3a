/*
 * Creates counted key parameters whose key and flag stay fixed while the path grows at its end, so
 * the oldest control is at index 0 and the newest at the last index.
 */
#include "framework/controlbase/KeyParam.h"

#include <stdexcept>

#include "framework/controlbase/Control.h"
#include "framework/core/Exception.h"

namespace BV {

RCPtr<LKeyParam> LKeyParam::Create(const KeyCode &key, uint8_t flag) {
  return RCPtr<LKeyParam>(new LKeyParam(key, flag));
}

LKeyParam::LKeyParam(const KeyCode &key, uint8_t flag) : mKey(key), mFlag(flag) {}

LKeyParam::~LKeyParam() = default;

void LKeyParam::AppendToPath(const RCPtr<LControl> &control) { mPath.AddItem(control); }

uint32_t LKeyParam::GetPathLength() const { return mPath.GetCount(); }

RCPtr<LControl> LKeyParam::GetPathControl(uint32_t index) const {
  if (index >= mPath.GetCount())
    BV_THROW(std::out_of_range, "index beyond the path", "BV::LKeyParam::GetPathControl");
  return mPath.ElementAt(index);
}

RCPtr<LControl> LKeyParam::GetLastPathControl() const {
  const uint32_t length = mPath.GetCount();
  // The empty case goes first, as 0 - 1 would wrap to 4294967295 in unsigned arithmetic.
  return length == 0 ? RCPtr<LControl>() : mPath.ElementAt(length - 1);
}

// Only the key's code goes into the text, not the flag or the path.
WString LKeyParam::ToString() const { return KeyCode::ToString(mKey.code); }

}  // namespace BV
