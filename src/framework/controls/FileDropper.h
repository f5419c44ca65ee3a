#pragma once

#include "framework/controls/DropperBase.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// A dropper carrying a file path (skin class "Framework.FileDropper").
class LFileDropper : public LDropperBase {
public:
  LFileDropper(const RCPtr<LControl> &parent, const WString &name) : LDropperBase(parent, name) {}

  const WString &GetPayload() const { return mPayload; }
  void SetPayload(const WString &path) { mPayload = path; }

protected:
  ~LFileDropper() override = default;

private:
  WString mPayload;
};

}  // namespace BV
