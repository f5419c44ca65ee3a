/*
 * Reserves a run of OpenGL display lists at the first recording, then records and replays them by
 * offset from one base. BeginList has to come before EndList and CallLists, as it alone reserves
 * the lists.
 */
#include "framework/renderer/opengl/GLDisplayList.h"

#include "framework/renderer/opengl/GLErrors.h"

namespace BV {

RCPtr<LGLDisplayList> LGLDisplayList::Create(uint32_t count) {
  if (count == 0) {
    return {};
  }
  return RCPtr<LGLDisplayList>(new LGLDisplayList(count));
}

LGLDisplayList::~LGLDisplayList() {
  if (mBase != kNoBase && glIsList(mBase)) {
    glDeleteLists(mBase, static_cast<GLsizei>(mCount));
    DrainGLErrors();
  }
  mBase = kNoBase;
}

BVRESULT LGLDisplayList::BeginList(uint32_t index) {
  // Recording past the block would overwrite a list of another block.
  if (index >= mCount) {
    return E_INVALIDARG;
  }
  if (mBase == kNoBase) {
    mBase = glGenLists(static_cast<GLsizei>(mCount));
    // glGenLists reports failure as 0; storing kNoBase instead lets the next BeginList try again.
    if (mBase == 0) {
      mBase = kNoBase;
    }
  }
  if (!IsReserved()) {
    DrainGLErrors();
    return E_FAIL;
  }
  glNewList(mBase + index, GL_COMPILE);
  DrainGLErrors();
  return S_OK;
}

BVRESULT LGLDisplayList::EndList() {
  if (!IsReserved()) {
    return E_FAIL;
  }
  glEndList();
  DrainGLErrors();
  return S_OK;
}

BVRESULT LGLDisplayList::CallLists(uint32_t start, uint32_t n) {
  // The sum is taken in 64 bits because 32 would wrap: start 4294967295 with n 2 would come to 1
  // and pass the check.
  if (uint64_t{start} + n > mCount) {
    return E_INVALIDARG;
  }
  if (mBase == kNoBase) {
    return E_FAIL;
  }
  BVRESULT result = S_OK;
  for (uint32_t i = 0; i < n; ++i) {
    if (!glIsList(mBase + start + i)) {
      result = E_FAIL;
      break;
    }
    glCallList(mBase + start + i);
  }
  DrainGLErrors();
  return result;
}

}  // namespace BV
