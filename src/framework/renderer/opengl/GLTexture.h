#pragma once

#include <cstddef>
#include <cstdint>

#include <GL/gl.h>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

class LBitmap;
class GLTextureImage;

// One 2D texture in the current OpenGL context, with power-of-two storage; the uploaded image
// sits in its lower-left corner unless it was stretched over the whole storage. Every call needs
// the context current; the texture name dies with its context. Drawing leaves texturing on (see
// UseTexturing).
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
  // A part of the image and where it goes: source (left, top, right, bottom) in the pixels of
  // the image as it was given to Upload (also when it was scaled on the way), destination in
  // current OpenGL coordinates.
  struct Quad {
    float source[4];
    float destination[4];
  };

  // Draws the texture as one quad.
  void Draw(const float source[4], const float destination[4]) const;
  // Draws the quads with one bind and one batch; OpenGL errors are checked once, at the end.
  void DrawQuads(const Quad *quads, size_t count) const;
  // Hands the texture name to the caller, who deletes it with the context current; the texture
  // then has no name. kNoName when it has none.
  GLuint ReleaseName();

  // The smallest power of two not below `size`, at most kMaxSize; 0 for 0.
  static int32_t PowerOfTwoSize(int32_t size);

  GLenum GetTarget() const { return mTarget; }
  GLuint GetName() const { return mName; }
  float GetTextureWidth() const { return mTextureWidth; }
  float GetTextureHeight() const { return mTextureHeight; }
  // The part of the storage the image covers.
  float GetImageWidth() const { return mImageWidth; }
  float GetImageHeight() const { return mImageHeight; }
  // The size of the image as it was given to Upload, in whose pixels sources are given.
  float GetSourceWidth() const { return mSourceWidth; }
  float GetSourceHeight() const { return mSourceHeight; }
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
  float mSourceWidth = 0;
  float mSourceHeight = 0;
  RCPtr<LBitmap> mBitmap;
};

}  // namespace BV
