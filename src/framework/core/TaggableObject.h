#pragma once

#include "framework/core/RefCountedObject.h"

namespace BV {

// A counted object that carries one optional tag: another counted object, held by a counted
// pointer and released with this object.
class LTaggableObject : public virtual LRefCountedObject {
public:
  const RCPtr<LRefCountedObject> &GetTag() const;
  void SetTag(const RCPtr<LRefCountedObject> &tag);

protected:
  ~LTaggableObject() override;

private:
  RCPtr<LRefCountedObject> mTag;
};

}  // namespace BV
