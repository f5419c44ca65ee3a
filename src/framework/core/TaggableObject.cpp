/*
 * Keeps one replaceable tag; a reference from GetTag shows whatever SetTag stores later.
 */
#include "framework/core/TaggableObject.h"

namespace BV {

LTaggableObject::~LTaggableObject() = default;

const RCPtr<LRefCountedObject> &LTaggableObject::GetTag() const { return mTag; }

void LTaggableObject::SetTag(const RCPtr<LRefCountedObject> &tag) { mTag = tag; }

}  // namespace BV
