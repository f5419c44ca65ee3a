#pragma once

#include <stdexcept>
#include <type_traits>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/TypeName.h"

namespace BV {

// A counted pointer with read access to its pointee. A non-null pointer holds exactly one
// reference on its pointee. Taking a reference to an object that a writer has marked unshareable
// gives this pointer its own copy of the object (copy on write, see Unshare).
//
// One pointer variable must not be assigned from two threads at once; the pointee's count is
// safe to change from any thread.
template <class T, class TP>
class ConstRCPtr {
public:
  ConstRCPtr() = default;
  ConstRCPtr(TP pointee) : mPtr(pointee) { AttachOrDrop(); }
  ConstRCPtr(const ConstRCPtr &other) : ConstRCPtr(other.mPtr) {}
  ConstRCPtr(ConstRCPtr &&other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}

  template <class U, class UP>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<UP, TP>)
  ConstRCPtr(const ConstRCPtr<U, UP> &other) : ConstRCPtr(static_cast<TP>(other.mPtr)) {}

  ~ConstRCPtr() { ReleasePointee(mPtr); }

  // The pointee of `other` when it is a T, else null.
  template <class U, class UP>
  static ConstRCPtr DynamicCast(const ConstRCPtr<U, UP> &other) {
    return ConstRCPtr(CastFrom(other.mPtr));
  }

  ConstRCPtr &operator=(const ConstRCPtr &other) {
    Assign(other.mPtr);
    return *this;
  }

  ConstRCPtr &operator=(ConstRCPtr &&other) noexcept {
    if (this != &other) {
      TP old = std::exchange(mPtr, std::exchange(other.mPtr, nullptr));
      ReleasePointee(old);
    }
    return *this;
  }

  void Reset() { ReleasePointee(std::exchange(mPtr, nullptr)); }

  // Copy on write: when the pointee is shared, this pointer moves to a copy of it made by the
  // pointee's CreateCopy; the other holders keep the original. A pointer held alone, or null, is
  // left as it is. Throws when no copy of type T could be made; the pointer is null then.
  void Unshare() {
    if (!mPtr || Counted(mPtr)->GetRefCount() <= 1)
      return;
    {
      const ConstRCPtr<LRefCountedObject> copy = Counted(mPtr)->CreateCopy();
      const ConstRCPtr converted = DynamicCast(copy);
      if (converted.mPtr != mPtr)
        Assign(converted.mPtr);
    }
    if (!mPtr) {
      const std::string type = TypeName<T>();
      BV_THROW(std::logic_error, type, "BV::ConstRCPtr<" + type + "," + type + " *>::Unshare");
    }
  }

  const T *Get() const { return mPtr; }
  const T *operator->() const { return mPtr; }
  const T &operator*() const { return *mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }

  bool operator==(const ConstRCPtr &other) const { return mPtr == other.mPtr; }
  bool operator==(const T *pointee) const { return mPtr == pointee; }

protected:
  // The attach step: takes the reference of this pointer and, when the pointee is held for
  // writing, moves this pointer to a copy of it.
  void AddRef() {
    if (!mPtr)
      return;
    Counted(mPtr)->AddRef();
    if (!Counted(mPtr)->IsShareable())
      Unshare();
  }

  TP mPtr = nullptr;

private:
  template <class U, class UP>
  friend class ConstRCPtr;

  static LRefCountedObject *Counted(TP pointee) { return pointee; }

  static TP CastFrom(LRefCountedObject *object) { return dynamic_cast<TP>(object); }

  static void ReleasePointee(TP pointee) {
    if (pointee)
      Counted(pointee)->Release();
  }

  // The attach step of a constructor, which leaves nothing held when it fails.
  void AttachOrDrop() {
    try {
      AddRef();
    } catch (...) {
      Reset();
      throw;
    }
  }

  // Takes the new pointee before letting the old one go, so that an object kept alive only by
  // the old pointee survives the assignment. When the attach step fails, the pointer ends null.
  void Assign(TP pointee) {
    if (pointee == mPtr)
      return;
    TP old = std::exchange(mPtr, pointee);
    try {
      AttachOrDrop();
    } catch (...) {
      ReleasePointee(old);
      throw;
    }
    ReleasePointee(old);
  }
};

// A counted pointer with write access to its pointee.
template <class T, class TP>
class RCPtr : public ConstRCPtr<T, TP> {
  using Base = ConstRCPtr<T, TP>;

public:
  RCPtr() = default;
  RCPtr(TP pointee) : Base(pointee) {}
  RCPtr(const RCPtr &other) = default;
  RCPtr(RCPtr &&other) noexcept = default;

  template <class U, class UP>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<UP, TP>)
  RCPtr(const RCPtr<U, UP> &other) : Base(static_cast<TP>(other.Get())) {}

  RCPtr &operator=(const RCPtr &other) = default;
  RCPtr &operator=(RCPtr &&other) noexcept = default;

  // The pointee of `other` when it is a T, else null.
  template <class U, class UP>
  static RCPtr DynamicCast(const RCPtr<U, UP> &other) {
    return RCPtr(dynamic_cast<TP>(static_cast<LRefCountedObject *>(other.Get())));
  }

  T *Get() const { return this->mPtr; }
  T *operator->() const { return this->mPtr; }
  T &operator*() const { return *this->mPtr; }
};

}  // namespace BV
