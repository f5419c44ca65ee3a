#pragma once

#include <cstdint>

#include <GL/gl.h>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

class LBitmap;
class GLTextureImage;

// One 2D texture in the current OpenGL context, with power-of-two storage; the uploaded image
// sits in its lower-left corner unless it was stretched over the whole storage. Every call needs
// the context current; the texture name dies with its context.
class LGLTexture : public LRefCountedObject {
public:
  // Upload flags; other bits are ignored.
  static constexpr uint32_t kNearest = 1;  // nearest filtering, else linear
  static constexpr uint32_t kRepeat = 2;   // repeat wrapping and the image stretched over the storage, else clamp
  static constexpr uint32_t kMipmaps = 4;  // build mipmaps

  // The name no texture has.
  static constexpr GLuint kNoName = 0xFFFFFFFF;
  // The largest storage side.
  static constexpr int32_t kMaxSize = 16384;

  LGLTexture() = default;

  // Keeps the bitmap and uploads its pixels as GL_RGBA8, filtered linearly and clamped.
  void SetBitmap(const RCPtr<LBitmap> &bitmap);
  // Creates the texture when needed and loads the image into it. The image may be scaled or
  // converted on the way.
  void Upload(GLTextureImage &image, GLint internalFormat, uint32_t flags);
  // Shrinks the requested size until the driver accepts it; returns by how much it was divided
  // (1 when accepted at once). The texture is created and bound.
  int32_t FitProxySize(float *width, float *height, GLint internalFormat, GLenum format, GLenum type);
  // Draws the texture as one quad: source (left, top, right, bottom) in image pixels onto the
  // destination in current OpenGL coordinates.
  void Draw(const float source[4], const float destination[4]) const;

  // The smallest power of two not below `size`, at most kMaxSize; 0 for 0.
  static int32_t PowerOfTwoSize(int32_t size);

  GLenum GetTarget() const { return mTarget; }
  GLuint GetName() const { return mName; }
  float GetTextureWidth() const { return mTextureWidth; }
  float GetTextureHeight() const { return mTextureHeight; }
  float GetImageWidth() const { return mImageWidth; }
  float GetImageHeight() const { return mImageHeight; }
  const RCPtr<LBitmap> &GetBitmap() const { return mBitmap; }

protected:
  ~LGLTexture() override;

private:
  void Bind();

  GLenum mTarget = GL_TEXTURE_2D;
  GLuint mName = kNoName;
  float mTextureWidth = 0;
  float mTextureHeight = 0;
  float mImageWidth = 0;
  float mImageHeight = 0;
  RCPtr<LBitmap> mBitmap;
};

}  // namespace BV
