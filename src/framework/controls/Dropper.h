/*
 * Adds a reference-counted payload to the shared dropper behaviour; carrying and releasing come
 * from the base and do not depend on the payload.
 */
#pragma once

#include "framework/controls/DropperBase.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// A dropper carrying an object (skin class "Framework.Dropper").
class LDropper : public LDropperBase {
public:
  LDropper(const RCPtr<LControl> &parent, const WString &name) : LDropperBase(parent, name) {}

  const RCPtr<LRefCountedObject> &GetPayload() const { return mPayload; }
  // Replaces the held reference; a null payload leaves the dropper empty.
  void SetPayload(const RCPtr<LRefCountedObject> &payload) { mPayload = payload; }

protected:
  ~LDropper() override = default;

private:
  RCPtr<LRefCountedObject> mPayload;
};

}  // namespace BV
