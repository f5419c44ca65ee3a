#pragma once

#include <cstdint>

#include <GL/gl.h>

namespace BV {

// Pixels on their way to the driver: either the caller's memory (Wrap) or an array this image
// allocated itself (owns). Rows this image allocates have a stride that is a multiple of 4.
class GLTextureImage {
public:
  GLTextureImage() = default;
  GLTextureImage(const GLTextureImage &) = delete;
  GLTextureImage &operator=(const GLTextureImage &) = delete;
  ~GLTextureImage() { Free(); }

  // Sets every field to 0 without freeing anything.
  void Clear();
  // Frees the pixels when this image owns them, then clears.
  void Free();
  // Describes the caller's memory, which must outlive the image's use of it.
  void Wrap(uint8_t *pixels, int32_t stride, int32_t bytesPerPixel, int32_t width, int32_t height, GLenum format,
            GLenum type);
  // Takes all of `other`'s fields and clears `other`.
  void MoveFrom(GLTextureImage &other);
  // Replaces 32-bit BGRA pixels by one alpha byte each: dark pixels opaque, white and fully
  // clear pixels transparent.
  void ConvertToAlpha();
  // Replaces the image by a copy scaled to the size.
  void ScaleTo(int32_t width, int32_t height);
  // Hands the pixels to the texture bound to `target`: into its lower-left corner, or as a
  // whole mipmap chain.
  void UploadTo(GLenum target, GLint internalFormat, bool buildMipmaps) const;

  // GL_UNPACK_ALIGNMENT for rows `stride` bytes apart of pixels `bytesPerPixel` wide.
  static GLint UnpackAlignment(int32_t stride, int32_t bytesPerPixel);

  GLenum GetFormat() const { return mFormat; }
  GLenum GetType() const { return mType; }
  bool GetOwns() const { return mOwns; }
  uint8_t *GetPixels() const { return mPixels; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  int32_t GetStride() const { return mStride; }
  int32_t GetBytesPerPixel() const { return mBytesPerPixel; }

private:
  // Sets every field; frees nothing.
  void Assign(uint8_t *pixels, bool owns, int32_t stride, int32_t bytesPerPixel, int32_t width, int32_t height,
              GLenum format, GLenum type);
  void Allocate(int32_t stride, int32_t width, int32_t height, int32_t bytesPerPixel, GLenum format, GLenum type);
  void SetUnpackStore() const;

  GLenum mFormat = 0;
  GLenum mType = 0;
  bool mOwns = false;
  uint8_t *mPixels = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mStride = 0;
  int32_t mBytesPerPixel = 0;
};

}  // namespace BV
