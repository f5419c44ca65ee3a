/*
 * Sizes, fills, addresses and resizes one block of pixel bytes by its pitch; the width matters
 * only when a pitch has to be derived from it.
 */
#include "framework/renderer/fonts/PixelBuffer.h"

#include <cstring>

namespace BV {

namespace {

uint32_t ByteCount(int32_t pitch, int32_t height) {
  // A zero or negative pitch or height counts as no bytes, so the casts below never see a negative
  // number.
  if (pitch <= 0 || height <= 0)
    return 0;
  return static_cast<uint32_t>(pitch) * static_cast<uint32_t>(height);
}

}  // namespace

RCPtr<LPixelBuffer> LPixelBuffer::Create(int32_t width, int32_t height, int32_t pitch, const uint8_t *source) {
  return RCPtr<LPixelBuffer>(new LPixelBuffer(width, height, pitch, source));
}

LPixelBuffer::LPixelBuffer(int32_t width, int32_t height, int32_t pitch, const uint8_t *source)
    : mWidth(width), mHeight(height), mPitch(pitch) {
  // Width 17 gives 32 / 16 * 16 = 32, while 16 stays 16.
  if (source == nullptr && mPitch == 0)
    mPitch = (width + 15) / 16 * 16;
  const uint32_t size = ByteCount(mPitch, height);
  mData = Bytes::Create(size, 0, true);
  if (source != nullptr && size != 0)
    std::memcpy(mData->GetData(), source, size);
}

uint8_t *LPixelBuffer::GetPixelPointer(int32_t x, int32_t y) const {
  // Only the offset is tested, not x against its row: with pitch 16, x 16 of row 0 is the first
  // byte of row 1.
  const int64_t offset = int64_t{y} * mPitch + x;
  if (offset < 0 || offset + 1 > int64_t{mData->GetSize()})
    return nullptr;
  return static_cast<uint8_t *>(mData->GetData()) + offset;
}

BVRESULT LPixelBuffer::SetHeight(int32_t height) {
  const uint32_t oldSize = mData->GetSize();
  const uint32_t size = ByteCount(mPitch, height);
  mData->SetSize(size);
  if (size != 0 && mData->GetData() == nullptr)
    return E_FAIL;
  if (size > oldSize)
    std::memset(static_cast<uint8_t *>(mData->GetData()) + oldSize, 0, size - oldSize);
  mHeight = height;
  return S_OK;
}

}  // namespace BV
