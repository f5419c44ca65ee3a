/*
 * Loads pixels into an OpenGL texture and draws parts of it as quads. SetBitmap wraps a locked
 * bitmap for Upload, which picks power-of-two storage, lets FitProxySize shrink it, then scales or
 * converts the image as needed before the texels go in. Upload records the sizes of the storage,
 * of the image inside it and of the image as given; DrawQuads derives texture coordinates from all
 * three, so an upload has to come before a draw.
 */
#include "framework/renderer/opengl/GLTexture.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "framework/renderer/Bitmap.h"
#include "framework/renderer/opengl/GLErrors.h"
#include "framework/renderer/opengl/GLTextureImage.h"
#include "framework/renderer/opengl/GLTexturing.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace BV {

namespace {

// Mipmap filters are chosen only with kMipmaps, since sampling through them a texture that has
// just level 0 leaves it incomplete, and OpenGL then draws as if texturing were off.
GLint MinFilter(uint32_t flags) {
  const bool nearest = (flags & LGLTexture::kNearest) != 0;
  if ((flags & LGLTexture::kMipmaps) != 0) {
    return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  return nearest ? GL_NEAREST : GL_LINEAR;
}

}  // namespace

LGLTexture::~LGLTexture() {
  // kNoName fails this test, so a texture whose name went out through ReleaseName deletes nothing
  // here.
  if (glIsTexture(mName)) {
    glDeleteTextures(1, &mName);
    mName = kNoName;
    DrainGLErrors();
  }
  mTextureWidth = mTextureHeight = mImageWidth = mImageHeight = mSourceWidth = mSourceHeight = 0;
}

GLuint LGLTexture::ReleaseName() { return std::exchange(mName, kNoName); }

int32_t LGLTexture::PowerOfTwoSize(int32_t size) {
  int32_t p = 1;
  while (p < size && p < kMaxSize) {
    p *= 2;
  }
  // Holds only for sizes of zero or less, where p is still 1 and becomes 0; after any doubling, p
  // / 2 is below size. A size of 300 gives 512.
  if (size < p - p / 2) {
    p /= 2;
  }
  return p;
}

void LGLTexture::Bind() {
  if (!glIsTexture(mName)) {
    glGenTextures(1, &mName);
  }
  glBindTexture(mTarget, mName);
}

void LGLTexture::SetBitmap(const RCPtr<LBitmap> &bitmap) {
  mBitmap = bitmap;
  if (!bitmap) {
    return;
  }
  // The locked data has to outlive Upload, because the image below points straight into its
  // pixels.
  const RCPtr<LBitmapData> pixels = bitmap->LockBits();
  if (!pixels || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0) {
    return;
  }
  GLTextureImage image;
  image.Wrap(pixels->GetPixelPointer(0, 0), pixels->GetPitch(), 4, pixels->GetWidth(), pixels->GetHeight(),
             GL_BGRA_EXT, GL_UNSIGNED_BYTE);
  Upload(image, GL_RGBA8, 0);
  // If Upload scaled the image, it now owns a new buffer, released here; otherwise it still wraps
  // the bitmap's pixels, which Free leaves alone.
  image.Free();
}

void LGLTexture::Upload(GLTextureImage &image, GLint internalFormat, uint32_t flags) {
  Bind();
  // Storage for alpha textures is requested with the format the image will have after
  // ConvertToAlpha, not the one it arrives with.
  const bool alphaOnly = internalFormat == GL_ALPHA8 || internalFormat == GL_ALPHA4;
  const GLenum format = alphaOnly ? GL_ALPHA : image.GetFormat();
  const GLenum type = alphaOnly ? GL_UNSIGNED_BYTE : image.GetType();
  mImageWidth = static_cast<float>(image.GetWidth());
  mImageHeight = static_cast<float>(image.GetHeight());
  mSourceWidth = mImageWidth;
  mSourceHeight = mImageHeight;
  mTextureWidth = static_cast<float>(PowerOfTwoSize(image.GetWidth()));
  mTextureHeight = static_cast<float>(PowerOfTwoSize(image.GetHeight()));

  glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, MinFilter(flags));
  glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, (flags & kNearest) != 0 ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = (flags & kRepeat) != 0 ? GL_REPEAT : GL_CLAMP;
  glTexParameteri(mTarget, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(mTarget, GL_TEXTURE_WRAP_T, wrap);
  DrainGLErrors();

  const int32_t factor = FitProxySize(&mTextureWidth, &mTextureHeight, internalFormat, format, type);
  glTexImage2D(mTarget, 0, internalFormat, static_cast<GLsizei>(mTextureWidth), static_cast<GLsizei>(mTextureHeight),
               0, format, type, nullptr);
  DrainGLErrors();

  // An image larger than the storage (beyond the largest side, or shrunk to what the driver
  // accepts) would not fit into it, so it is scaled down like a stretched one.
  const bool sizeDiffers = mImageWidth != mTextureWidth || mImageHeight != mTextureHeight;
  const bool tooLarge = mImageWidth > mTextureWidth || mImageHeight > mTextureHeight;
  // A 300x200 image normally sits unscaled in 512x256 storage. With kRepeat it is stretched to
  // 512x256, or the unused margin would repeat too; if the driver accepts only 256x128, factor is
  // 2 and the image is scaled down to that.
  if ((factor > 1 || (flags & kRepeat) != 0 || tooLarge) && sizeDiffers) {
    image.ScaleTo(static_cast<int32_t>(mTextureWidth), static_cast<int32_t>(mTextureHeight));
    mImageWidth = mTextureWidth;
    mImageHeight = mTextureHeight;
  }
  if (alphaOnly) {
    image.ConvertToAlpha();
  }
  image.UploadTo(mTarget, internalFormat, (flags & kMipmaps) != 0);
}

int32_t LGLTexture::FitProxySize(float *width, float *height, GLint internalFormat, GLenum format, GLenum type) {
  Bind();
  int32_t factor = 1;
  DrainGLErrors();
  // Both sides are halved together: 4096x1024 refused once becomes 2048x512 with factor 2. The
  // proxy target tests a size without allocating it or changing the bound texture.
  while (*width > 1 && *height > 1) {
    const auto wanted = static_cast<GLint>(*width);
    const auto wantedHeight = static_cast<GLint>(*height);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, wanted, wantedHeight, 0, format, type, nullptr);
    DrainGLErrors();
    // The driver refuses a proxy size without raising an error: it reports a size of 0.
    GLint acceptedWidth = 0;
    GLint acceptedHeight = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &acceptedWidth);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &acceptedHeight);
    if (acceptedWidth == wanted && acceptedHeight == wantedHeight) {
      break;
    }
    *width = static_cast<float>(wanted / 2);
    *height = static_cast<float>(wantedHeight / 2);
    factor *= 2;
  }
  DrainGLErrors();
  return factor;
}

void LGLTexture::Draw(const float source[4], const float destination[4]) const {
  Quad quad;
  std::copy(source, source + 4, quad.source);
  std::copy(destination, destination + 4, quad.destination);
  DrawQuads(&quad, 1);
}

// One vertex array of (s, t, x, y) for all quads: a software renderer pays dearly for each
// begin/end block whose vertex count differs from the last, and not for an array.
void LGLTexture::DrawQuads(const Quad *quads, size_t count) const {
  // Sources are in the given image's pixels; the image (scaled or not) covers this part of the
  // storage.
  const float covered[2] = {mImageWidth / mTextureWidth, mImageHeight / mTextureHeight};
  std::vector<std::array<float, 4>> vertices;
  vertices.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const float *from = quads[i].source;
    const float *to = quads[i].destination;
    // Works whether or not the image was scaled: 100 pixels in 128-wide storage cover 0.78125, so
    // x = 50 maps to 0.390625; 300 pixels stretched over 512 cover 1, so x = 150 maps to 0.5.
    const float left = from[0] / mSourceWidth * covered[0];
    const float top = from[1] / mSourceHeight * covered[1];
    const float right = from[2] / mSourceWidth * covered[0];
    const float bottom = from[3] / mSourceHeight * covered[1];
    vertices.push_back({left, top, to[0], to[1]});
    vertices.push_back({left, bottom, to[0], to[3]});
    vertices.push_back({right, bottom, to[2], to[3]});
    vertices.push_back({right, top, to[2], to[1]});
  }
  UseTexturing(mTarget, true);
  glBindTexture(mTarget, mName);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // Both arrays step by one 16-byte vertex, with positions two floats in. OpenGL reads this client
  // memory at glDrawArrays, so the vector has to live until then.
  glTexCoordPointer(2, GL_FLOAT, sizeof(vertices[0]), vertices.data()->data());
  glVertexPointer(2, GL_FLOAT, sizeof(vertices[0]), vertices.data()->data() + 2);
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  DrainGLErrors();
}

}  // namespace BV
