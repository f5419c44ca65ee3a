#pragma once

#include <cstdint>

#include <GL/gl.h>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"

namespace BV {

// A block of consecutive display lists of the current OpenGL context that caches the commands of
// a drawing call: record once, call as often as needed. The block is reserved by the first
// BeginList and dies with the object or its context.
class LGLDisplayList : public virtual LRefCountedObject {
public:
  // The base of a block not (yet) reserved.
  static constexpr GLuint kNoBase = 0xFFFFFFFF;

  // A new, unreserved block of `count` lists; null for 0.
  static RCPtr<LGLDisplayList> Create(uint32_t count);

  // Starts recording list `index` of the block (reserving the block first); commands are
  // recorded, not executed, until EndList. E_FAIL when no lists could be reserved, E_INVALIDARG
  // for an index outside the block.
  BVRESULT BeginList(uint32_t index);
  // Ends the recording; E_FAIL when no lists are reserved.
  BVRESULT EndList();
  // Executes lists start to start + n - 1 in order. E_INVALIDARG when they run past the block
  // (nothing runs); E_FAIL when no lists are reserved or one is not a list (those before it ran).
  BVRESULT CallLists(uint32_t start, uint32_t n);

  GLuint GetBase() const { return mBase; }
  uint32_t GetCount() const { return mCount; }

protected:
  explicit LGLDisplayList(uint32_t count) : mCount(count) {}
  ~LGLDisplayList() override;

private:
  bool IsReserved() const { return mBase != kNoBase && glIsList(mBase); }

  GLuint mBase = kNoBase;
  uint32_t mCount;
};

}  // namespace BV
