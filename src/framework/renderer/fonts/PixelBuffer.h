#pragma once

#include <cstdint>

#include "framework/core/LBuffer.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/renderer/Bitmap.h"

namespace BV {

// A counted block of 8-bit pixels (glyph coverage), rows `pitch` bytes apart.
class LPixelBuffer : public IPixelBuffer, public virtual LRefCountedObject {
public:
  // See the constructor.
  static RCPtr<LPixelBuffer> Create(int32_t width, int32_t height, int32_t pitch, const uint8_t *source = nullptr);

  // Without source bytes, a pitch of 0 becomes the width rounded up to a multiple of 16 and the
  // pixels are zero; with source bytes, pitch x height bytes are copied from them.
  LPixelBuffer(int32_t width, int32_t height, int32_t pitch, const uint8_t *source = nullptr);

  int32_t GetWidth() const override { return mWidth; }
  int32_t GetHeight() const override { return mHeight; }
  int32_t GetPitch() const override { return mPitch; }
  uint8_t *GetPixelAddress(int32_t x, int32_t y) const override { return GetPixelPointer(x, y); }
  // Null when the pixel lies outside the buffer's bytes.
  uint8_t *GetPixelPointer(int32_t x, int32_t y) const override;

  // Resizes to `height` rows; rows added are zero. E_FAIL when there is no memory for them.
  BVRESULT SetHeight(int32_t height);

protected:
  ~LPixelBuffer() override = default;

private:
  using Bytes = LBufferT<1, 0, 1>;

  int32_t mWidth;
  int32_t mHeight;
  int32_t mPitch;
  RCPtr<LIBuffer> mData;
};

}  // namespace BV
