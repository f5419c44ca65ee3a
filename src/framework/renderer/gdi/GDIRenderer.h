#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "framework/core/HashedList.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/PurgableObjectCache.h"
#include "framework/renderer/Renderer.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Font.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Path.h"

namespace BV {

// The 2D back-end the application draws with (renderer type kTypeGdiPlus), on the platform
// drawing layer. All drawing of a frame goes into the active context's current offscreen image.
// Bitmaps are never scaled or tiled at draw time: each bitmap is composed once per destination
// size and fit into a cached copy; polylines are kept as paths while they are unchanged.
//
// Failures of the drawing layer are never raised: each stays as the last status of the layer
// object it happened on (the surface's Graphics, mostly). UI thread only.
class LGDIRenderer : public LRenderer {
public:
  // The milliseconds clock that times the purges of the bitmap cache.
  using TickSource = std::function<uint32_t()>;

  static constexpr uint32_t kCacheCapacity = 256;

  // Without a tick source the renderer reads the application's clock (the platform's monotonic
  // clock while there is no application object).
  static RCPtr<LGDIRenderer> Create(TickSource ticks = {});

  // A composed bitmap ready to be drawn pixel for pixel.
  class LCachedBitmap : public virtual LRefCountedObject {
  public:
    explicit LCachedBitmap(const Platform::Bitmap &composed) : mCached(composed) {}
    const Platform::CachedBitmap &GetCached() const { return mCached; }

  protected:
    ~LCachedBitmap() override = default;

  private:
    Platform::CachedBitmap mCached;
  };

  // The path built from a polyline.
  class LGraphicsPath : public virtual LRefCountedObject {
  public:
    Platform::Path &GetPath() { return mPath; }

  protected:
    ~LGraphicsPath() override = default;

  private:
    Platform::Path mPath{Platform::FillMode::Alternate};
  };

  // The key of a composed bitmap: the bitmap, the destination size and how it was fit to it
  // (stretch for a bitmap of the destination's own size, whatever was asked). Its bucket is
  // taken from bits 4 and up of the owning image's identity.
  template <uint32_t Bits>
  struct CashableBitmapDescriptor {
    RCPtr<LBitmap> bitmap;
    int32_t width = 0;
    int32_t height = 0;
    int32_t resizeType = kResizeStretch;

    friend bool operator==(const CashableBitmapDescriptor &a, const CashableBitmapDescriptor &b) {
      return a.bitmap.Get() == b.bitmap.Get() && a.width == b.width && a.height == b.height &&
             a.resizeType == b.resizeType;
    }
    static const CashableBitmapDescriptor &GetSelf(const CashableBitmapDescriptor &descriptor) { return descriptor; }
    static uint32_t GetHashBits(const CashableBitmapDescriptor &descriptor) {
      return GetBits<Bits, 4>(LBitmap::GetHandle(descriptor.bitmap));
    }
  };
  using BitmapDescriptor = CashableBitmapDescriptor<8>;

  BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent, int32_t &descent) override;
  RectT<float> MeasureString(const WString &text, const RCPtr<LFont> &font) override;

  int32_t GetType() const override { return kTypeGdiPlus; }
  BVRESULT InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                 RCPtr<LRenderContextInfo> &contextInfo) override;
  BVRESULT RenderStart(const RCPtr<LRenderContextInfo> &context) override;
  BVRESULT RenderFinish(const RCPtr<LRenderContextInfo> &context) override;

  void DrawText(const WString &text, const RCPtr<LFont> &font, const PointT<int32_t> &position,
                const RGBAColor &color) override;
  void FrameRect(const RectT<int32_t> &rect, const RGBAColor &color, float lineWidth) override;
  // Blend false replaces the rectangle's pixels with the colour, within the origin and clip as
  // every other drawing call.
  void FillRect(const RectT<int32_t> &rect, const RGBAColor &color, bool blend) override;
  void FillColorRects(ColorRectListT<float> &rects, const PointT<double> &offset, bool keep) override;
  void DrawLine(const PointT<float> &from, const PointT<float> &to, const RGBAColor &color, float width) override;
  void DrawPolyline(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                    const PointT<float> &scale, bool keep) override;
  void DrawLines(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                 const PointT<float> &scale, bool keep) override;
  void DrawPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                   const PointT<float> &scale, bool keep) override;
  void FillPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                   const PointT<float> &scale, bool keep) override;
  // Throws a runtime error with no active context, and an invalid-argument error for an unknown
  // resize type when the sizes differ. A null bitmap, or one without an image, draws nothing.
  void DrawBitmap(const RCPtr<LBitmap> &bitmap, const RectT<int32_t> &destination, int32_t resizeType) override;
  // E_INVALIDARG for a source that is not a context of this back-end; E_FAIL with no active
  // context or when the copy failed.
  BVRESULT CopyFromContext(const RCPtr<LRenderContextInfo> &source, const PointT<int32_t> &point,
                           const RectT<int32_t> &sourceRect) override;
  // Starts the context's next frame from its last one moved by the point: the images change
  // places and the new current one gets the old one's pixels at the point, the rest transparent.
  // E_INVALIDARG for a context that is not of this back-end; E_FAIL when the copy failed.
  BVRESULT PresentContext(const RCPtr<LRenderContextInfo> &context, const PointT<int32_t> &point) override;

  void SetClipRect(const RectT<double> &rect) override;
  void Translate(const PointT<double> &offset) override;

protected:
  explicit LGDIRenderer(TickSource ticks);
  ~LGDIRenderer() override = default;

private:
  using BitmapCache = PurgableObjectCache<LCachedBitmap, BitmapDescriptor, BitmapDescriptor,
                                          &BitmapDescriptor::GetSelf, 8, &BitmapDescriptor::GetHashBits>;
  using PathCache = PurgableObjectCache<LGraphicsPath, PolylineT<float>, intptr_t, &PolylineT<float>::GetHandle>;

  enum class PathKind { Segments, Lines, Polygon };

  Platform::Graphics &SurfaceGraphics() const { return mActive->GetCurrentSurface()->GetGraphics(); }
  // The active surface's Graphics, given the active context's origin and clip first when they
  // changed since it last got them. Every drawing call draws through it.
  Platform::Graphics &DrawingGraphics() {
    if (mStatePending)
      ApplyPendingState();
    return SurfaceGraphics();
  }
  // Gives the active surface the clip last set, at the origin it was set at, and the origin.
  void ApplyPendingState();
  // The active context's clip and origin are what its surface gets before the next drawing.
  void TakeActiveState();
  // Gives the context's current drawing surface the context's origin and clip.
  void ApplyState(LGDIRenderContextInfo &context) const;
  // Gives the surface's Graphics, translated to `origin`, the clip placed at `origin`.
  static void ApplyClip(LGDIRenderContextInfo &context, const RectT<double> &clip, const PointT<double> &origin);
  void DrawPath(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                const PointT<float> &scale, bool keep, PathKind kind, bool fill);
  // MeasureString's extent of a text, measured anew.
  RectT<float> MeasureText(std::u16string_view text, const RCPtr<LFont> &font);
  static RCPtr<LCachedBitmap> Compose(const LBitmap &bitmap, int32_t width, int32_t height, int32_t resizeType);

  TickSource mTicks;
  float mDpiScale = 1.0f;
  RCPtr<LGDIRenderContextInfo> mActive;
  // The active context's origin or clip changed since its surface last got them. Controls push
  // and pop a clip around every step of their painting, most of them drawing nothing, so the
  // surface gets a state only when something is drawn in it.
  bool mStatePending = false;
  // The clip the surface gets and the origin it was set at: a clip stays on the surface pixels
  // where it was set when the origin moves afterwards.
  RectT<double> mPendingClip;
  PointT<double> mPendingClipOrigin;
  // MeasureString lays text out on this one-pixel image, one text at a time.
  Platform::Bitmap mMeasuringBitmap;
  std::unique_ptr<Platform::Graphics> mMeasuringGraphics;
  std::mutex mMeasuringMutex;
  BitmapCache mBitmapCache{kCacheCapacity};
  PathCache mPathCache{kCacheCapacity};
  PurgeSchedule mPurgeSchedule;
};

// Makes LRenderer::Create build this back-end for kTypeGdiPlus. The application calls it once,
// on the UI thread, before it makes its first window.
void RegisterGdiRenderer();

}  // namespace BV
