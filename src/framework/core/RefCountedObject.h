#pragma once

#include <atomic>
#include <cstdint>

#include "framework/core/Result.h"
#include "framework/core/StringFwd.h"

namespace BV {

template <class T, class TP = T *>
class ConstRCPtr;
template <class T, class TP = T *>
class RCPtr;

class IStringable {
public:
  virtual WString ToString() const = 0;

protected:
  ~IStringable() = default;
};

class IUndoable : public IStringable {
public:
  virtual void Undo() = 0;

protected:
  ~IUndoable() = default;
};

// An object that dies when the last counted reference to it is released. Classes derive from it
// as a virtual base so that every object has exactly one count. A new object has the count 0; the
// first counted pointer that takes it brings the count to 1.
//
// Self-references: references that an object's own parts hold back on it are counted in both the
// reference count and the self-reference count. When the last reference from outside is being
// released, the object is asked to drop them first (ReleaseInternalReferences) so that the cycle
// breaks and the object can die.
class LRefCountedObject : public IUndoable {
public:
  LRefCountedObject() = default;
  LRefCountedObject(const LRefCountedObject &) = delete;
  LRefCountedObject &operator=(const LRefCountedObject &) = delete;

  // "...not overridden. Returning TypeName: " and the run-time type name of the object.
  WString ToString() const override;
  // Throws: no counted class can revert a change.
  void Undo() override;

  // Takes one reference; returns the new count.
  virtual int32_t AddRef();
  // Drops one reference and destroys the object at 0; returns the count after the decrement.
  virtual int32_t Release();
  // Drops the references the object holds on itself. The base holds none: 0 when no
  // self-reference remains and the reference count is 1, else E_FAIL.
  virtual BVRESULT ReleaseInternalReferences();
  // A new object equal to this one. The base throws: only buffers can copy themselves.
  virtual RCPtr<LRefCountedObject> CreateCopy() const;

  // Marks the object as held for writing (true) or releases that mark (false). Marking an object
  // that is already shared throws and changes nothing.
  void SetUnshareable(bool unshareable);
  // Adds delta (positive or negative) to the self-reference count.
  void AdjustSelfReferenceCount(int32_t delta) { mSelfRefCount.fetch_add(delta); }

  bool IsShareable() const { return mShareable.load(std::memory_order_relaxed); }
  int32_t GetRefCount() const { return mRefCount.load(); }

protected:
  virtual ~LRefCountedObject() = default;

private:
  std::atomic<int32_t> mRefCount{0};
  std::atomic<int32_t> mSelfRefCount{0};
  std::atomic<int32_t> mReleaseInProgress{0};
  // Written only by a holder that has the object to itself; atomic so that readers on other
  // threads never race with it.
  std::atomic<bool> mShareable{true};
};

}  // namespace BV

#include "framework/core/RCPtr.h"
