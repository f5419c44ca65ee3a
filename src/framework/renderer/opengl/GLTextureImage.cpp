/*
 * Holds a block of pixels, borrowed through Wrap or owned through Allocate, and scales, converts
 * and uploads it. ScaleTo and ConvertToAlpha move the old pixels into a local image and write the
 * result to a new buffer, so wrapped pixels are not modified. Scaling and uploading set pixel
 * store state first and need a current OpenGL context.
 */
#include "framework/renderer/opengl/GLTextureImage.h"

#include <GL/glu.h>

#include <cstddef>
#include <cstring>

#include "framework/renderer/opengl/GLErrors.h"

namespace BV {

void GLTextureImage::Assign(uint8_t *pixels, bool owns, int32_t stride, int32_t bytesPerPixel, int32_t width,
                            int32_t height, GLenum format, GLenum type) {
  mFormat = format;
  mType = type;
  mOwns = owns;
  mPixels = pixels;
  mWidth = width;
  mHeight = height;
  mStride = stride;
  mBytesPerPixel = bytesPerPixel;
}

void GLTextureImage::Clear() { Assign(nullptr, false, 0, 0, 0, 0, 0, 0); }

void GLTextureImage::Free() {
  // Wrapped pixels stay with their caller; only buffers from Allocate are deleted. The Clear that
  // follows makes a second Free harmless.
  if (mOwns) {
    delete[] mPixels;
  }
  Clear();
}

void GLTextureImage::Wrap(uint8_t *pixels, int32_t stride, int32_t bytesPerPixel, int32_t width, int32_t height,
                          GLenum format, GLenum type) {
  Free();
  Assign(pixels, false, stride, bytesPerPixel, width, height, format, type);
}

void GLTextureImage::MoveFrom(GLTextureImage &other) {
  // Without this check, Free would drop the pixels before they were taken over.
  if (&other == this) {
    return;
  }
  Free();
  Assign(other.mPixels, other.mOwns, other.mStride, other.mBytesPerPixel, other.mWidth, other.mHeight, other.mFormat,
         other.mType);
  other.Clear();
}

void GLTextureImage::Allocate(int32_t stride, int32_t width, int32_t height, int32_t bytesPerPixel, GLenum format,
                              GLenum type) {
  Free();
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  Assign(new uint8_t[size](), true, stride, bytesPerPixel, width, height, format, type);
}

// Expects four bytes per pixel, read as one integer with blue in the lowest byte.
void GLTextureImage::ConvertToAlpha() {
  GLTextureImage source;
  source.MoveFrom(*this);
  Allocate((source.mWidth + 3) & ~3, source.mWidth, source.mHeight, 1, GL_ALPHA, GL_UNSIGNED_BYTE);
  for (int32_t y = 0; y < mHeight && y < source.mHeight; ++y) {
    const uint8_t *from = source.mPixels + static_cast<ptrdiff_t>(y) * source.mStride;
    uint8_t *to = mPixels + static_cast<ptrdiff_t>(y) * mStride;
    for (int32_t x = 0; x < mWidth && x < source.mWidth; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, from + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
      // Transparent black becomes 0, while opaque black has a nonzero top byte and goes on to 255.
      // Darker colours come out more opaque: pure green has brightness 150 and gives 105.
      if (pixel == 0) {
        to[x] = 0;
        continue;
      }
      const double blue = pixel & 0xFF;
      const double green = (pixel >> 8) & 0xFF;
      const double red = (pixel >> 16) & 0xFF;
      const int brightness = static_cast<int>((green * 0.59 + red * 0.3) + blue * 0.11);
      to[x] = static_cast<uint8_t>(255 - brightness);
    }
  }
}

void GLTextureImage::ScaleTo(int32_t width, int32_t height) {
  GLTextureImage source;
  source.MoveFrom(*this);
  Allocate((width * source.mBytesPerPixel + 3) & ~3, width, height, source.mBytesPerPixel, source.mFormat,
           source.mType);
  source.SetUnpackStore();
  // Matches the new rows, padded to multiples of 4 bytes above; the unpack settings describe only
  // the source rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gluScaleImage(source.mFormat, source.mWidth, source.mHeight, source.mType, source.mPixels, mWidth, mHeight, mType,
                mPixels);
  DrainGLErrors();
}

GLint GLTextureImage::UnpackAlignment(int32_t stride, int32_t bytesPerPixel) {
  const int32_t remainder = stride % bytesPerPixel;
  if (remainder == 0) {
    return 1;
  }
  GLint alignment = 1;
  // With 3-byte pixels and a stride of 20, the row length is 6 pixels, or 18 bytes; the remainder
  // 2 gives alignment 4, which rounds 18 back up to 20.
  while (alignment <= remainder) {
    alignment *= 2;
  }
  return alignment;
}

void GLTextureImage::SetUnpackStore() const {
  // A cleared image has 0 bytes per pixel, which would divide by zero below.
  if (mBytesPerPixel <= 0) {
    return;
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, mStride / mBytesPerPixel);
  glPixelStorei(GL_UNPACK_ALIGNMENT, UnpackAlignment(mStride, mBytesPerPixel));
}

void GLTextureImage::UploadTo(GLenum target, GLint internalFormat, bool buildMipmaps) const {
  SetUnpackStore();
  if (buildMipmaps) {
    // Defines the texture levels itself, whereas glTexSubImage2D writes into level 0 storage that
    // must already exist.
    gluBuild2DMipmaps(target, internalFormat, mWidth, mHeight, mFormat, mType, mPixels);
  } else {
    glTexSubImage2D(target, 0, 0, 0, mWidth, mHeight, mFormat, mType, mPixels);
  }
  DrainGLErrors();
}

}  // namespace BV
