#include "framework/core/RefCountedObject.h"

#include <stdexcept>
#include <typeinfo>

#include "framework/core/Exception.h"
#include "framework/core/StringT.h"
#include "framework/core/TypeName.h"

namespace BV {

WString LRefCountedObject::ToString() const {
  const std::string text =
      "LRefCountedObject::ToString() not overridden. Returning TypeName: " + TypeName(typeid(*this));
  return WString(text.c_str());
}

void LRefCountedObject::Undo() {
  BV_THROW(std::logic_error, "Undo() not implemented for RefCountedObject", "BV::LRefCountedObject::Undo");
}

RCPtr<LRefCountedObject> LRefCountedObject::CreateCopy() const {
  BV_THROW(std::logic_error, "CreateCopy() not implemented for RefCountedObject",
           "BV::LRefCountedObject::CreateCopy");
}

int32_t LRefCountedObject::AddRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

int32_t LRefCountedObject::Release() {
  // The caller holds the last reference from outside: let the object drop the references its
  // parts hold on it, unless a release further up the stack is doing that already.
  if (mRefCount.load() - mSelfRefCount.load() == 1) {
    int32_t idle = 0;
    if (mReleaseInProgress.compare_exchange_strong(idle, 1)) {
      if (mSelfRefCount.load() > 0)
        ReleaseInternalReferences();
      // Still referenced from elsewhere: a later release must be able to try again.
      if (mRefCount.load() != 1) {
        int32_t busy = 1;
        mReleaseInProgress.compare_exchange_strong(busy, 0);
      }
    }
  }
  const int32_t count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0)
    delete this;
  return count;
}

BVRESULT LRefCountedObject::ReleaseInternalReferences() {
  return mSelfRefCount.load() == 0 && mRefCount.load() == 1 ? S_OK : E_FAIL;
}

void LRefCountedObject::SetUnshareable(bool unshareable) {
  if (unshareable && mRefCount.load() > 1)
    BV_THROW(std::runtime_error, "", "BV::LRefCountedObject::SetUnshareable");
  mShareable.store(!unshareable, std::memory_order_relaxed);
}

}  // namespace BV
