#pragma once

#include <cstdint>

#include "framework/controlbase/KeyCode.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

class LControl;

// One key on its way through the controls and the shortcut tables: the key, a flag byte and the
// path of the controls that already passed it on (the last one is the child the key came from).
// The flag is 1 in the parameters of key events and of shortcut notifications; for Tab
// navigation a set flag means: wrap within the current container. UI thread only.
class LKeyParam : public virtual LRefCountedObject {
public:
  static RCPtr<LKeyParam> Create(const KeyCode &key, uint8_t flag);

  const KeyCode &GetKeyCode() const { return mKey; }
  uint8_t GetFlag() const { return mFlag; }

  // Appends `control` to the path.
  void AppendToPath(const RCPtr<LControl> &control);
  uint32_t GetPathLength() const;
  // The control at `index` of the path, the first one to pass the key on at 0; an index not
  // below the length throws std::out_of_range.
  RCPtr<LControl> GetPathControl(uint32_t index) const;
  // The control that passed the key on last; empty while the path is empty.
  RCPtr<LControl> GetLastPathControl() const;

  // The key in its name form ("Ctrl+VKEY_O").
  WString ToString() const override;

protected:
  ~LKeyParam() override;

private:
  LKeyParam(const KeyCode &key, uint8_t flag);

  const KeyCode mKey;
  const uint8_t mFlag;
  RCPtrArray<LControl> mPath;
};

}  // namespace BV
