#include "framework/renderer/gdi/GDIRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/renderer/Font.h"
#include "platform/draw/Brush.h"

namespace BV {
namespace {

// Offsets of the polyline operations are held within the range where a double keeps whole
// numbers exact.
constexpr double kMaxOffset = 4503599627370496.0;  // 2^52
// A scale factor closer to 1 than this draws the cached path as it is.
constexpr float kScaleTolerance = 1.1920929e-6f;

Platform::RectF ToRectF(const RectT<int32_t> &rect) {
  return {float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
}

std::u16string_view TextOf(const WString &text) { return std::u16string_view(text.GetChars()); }

// The family of a face name, else the generic sans-serif family, made once per process and kept.
const Platform::FontFamily &GenericSansSerif() {
  static const Platform::FontFamily family = Platform::FontFamily::GenericSansSerif();
  return family;
}

// What a font is made from: face name, size, style and the unit of the size.
struct FontKey {
  std::u16string face;
  float size;
  int32_t style;
  Platform::Unit unit;

  bool operator==(const FontKey &other) const = default;
  size_t Hash() const {
    return std::hash<std::u16string>()(face) ^ std::hash<float>()(size) * 31 ^ size_t(style) * 131 ^
           size_t(unit) * 1031;
  }
};

// A font with a text in it.
struct TextKey {
  std::u16string text;
  FontKey font;

  bool operator==(const TextKey &other) const = default;
  size_t Hash() const { return std::hash<std::u16string>()(text) * 31 ^ font.Hash(); }
};

template <typename Key>
struct KeyHash {
  size_t operator()(const Key &key) const { return key.Hash(); }
};

// Values made from a key, kept for later asks; past kMaxValues the cache starts over rather
// than grow. Safe from any thread: a value is made outside the lock, so two threads may both
// make it.
template <typename Key, typename Value, size_t kMaxValues>
class KeyedCache {
public:
  template <typename Make>
  Value Get(Key key, Make make) {
    {
      const std::lock_guard lock(mMutex);
      const auto found = mValues.find(key);
      if (found != mValues.end())
        return found->second;
    }
    Value value = make(key);
    const std::lock_guard lock(mMutex);
    if (mValues.size() >= kMaxValues)
      mValues.clear();
    mValues.emplace(std::move(key), value);
    return value;
  }

private:
  std::mutex mMutex;
  std::unordered_map<Key, Value, KeyHash<Key>> mValues;
};

// Few distinct fonts are ever used.
template <typename Value>
using FontCache = KeyedCache<FontKey, Value, 64>;

// The font that text is drawn and measured in: the face's family, or the generic sans-serif
// family when the face is unknown or its font cannot be made; none when neither works.
std::shared_ptr<const Platform::Font> MakeTextFont(const FontKey &key) {
  std::optional<Platform::FontFamily> named(std::in_place, std::u16string_view(key.face));
  const Platform::FontFamily *family = named->GetLastStatus() == Platform::Status::Ok ? &*named : &GenericSansSerif();
  auto font = std::make_shared<const Platform::Font>(*family, key.size, key.style, key.unit);
  if (font->GetLastStatus() != Platform::Status::Ok && family != &GenericSansSerif())
    font = std::make_shared<const Platform::Font>(GenericSansSerif(), key.size, key.style, key.unit);
  if (font->GetLastStatus() != Platform::Status::Ok)
    font.reset();
  return font;
}

// Making a font looks its family up and builds its scaled font; text is measured and drawn far
// more often than fonts change, so each one is made once and shared by every renderer.
std::shared_ptr<const Platform::Font> TextFont(const WString &faceName, float emSize, int32_t style,
                                               Platform::Unit unit) {
  static FontCache<std::shared_ptr<const Platform::Font>> fonts;
  return fonts.Get({std::u16string(TextOf(faceName)), emSize, style, unit}, MakeTextFont);
}

// A font's line height, ascent (negative, upwards) and descent in whole pixels; not made when
// the face is unknown or its font cannot be made.
struct FontMetrics {
  bool made = false;
  int32_t lineHeight = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
};

FontMetrics MakeFontMetrics(const FontKey &key) {
  const Platform::FontFamily family{std::u16string_view(key.face)};
  const Platform::Font pixelFont(family, key.size, key.style, key.unit);
  const float em = float(family.GetEmHeight(key.style));
  if (pixelFont.GetLastStatus() != Platform::Status::Ok || em <= 0.0f)
    return {};
  // Single precision throughout, each result rounded half away from zero.
  const float height = pixelFont.GetHeight(72.0f);
  const float size = pixelFont.GetSize();
  FontMetrics metrics;
  metrics.made = true;
  metrics.lineHeight = int32_t(std::round(height * 96.0f / 72.0f + 0.499f));
  metrics.ascent = int32_t(std::round(float(family.GetCellAscent(key.style)) * size * -96.0f / (em * 72.0f) - 0.499f));
  metrics.descent = int32_t(std::round(float(family.GetCellDescent(key.style)) * size * 96.0f / (em * 72.0f) + 0.499f));
  return metrics;
}

double ClampOffset(float value) { return std::clamp(double(value), -kMaxOffset, kMaxOffset); }

}  // namespace

RCPtr<LGDIRenderer> LGDIRenderer::Create(TickSource ticks) {
  return RCPtr<LGDIRenderer>(new LGDIRenderer(ticks ? std::move(ticks) : TickSource(&ApplicationTickCount)));
}

LGDIRenderer::LGDIRenderer(TickSource ticks)
    : mTicks(std::move(ticks)),
      mMeasuringBitmap(1, 1, Platform::PixelFormat::Argb32),
      mMeasuringGraphics(std::make_unique<Platform::Graphics>(mMeasuringBitmap)),
      mPurgeSchedule(mTicks()) {}

void RegisterGdiRenderer() {
  LRenderer::RegisterFactory(LRenderer::kTypeGdiPlus,
                             [](WindowHandle) -> RCPtr<LRenderer> { return LGDIRenderer::Create(); });
}

BVRESULT LGDIRenderer::InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                             RCPtr<LRenderContextInfo> &contextInfo) {
  contextInfo = LGDIRenderContextInfo::Create(viewport, window, offscreen);
  return contextInfo ? S_OK : E_FAIL;
}

// ---- Frames and state

BVRESULT LGDIRenderer::RenderStart(const RCPtr<LRenderContextInfo> &context) {
  // The outer context's surface gets what is pending for it now: its frame goes on after this
  // one with its surface as it was left.
  if (mActive && mStatePending)
    ApplyPendingState();
  LRenderer::RenderStart(context);
  mActive = RCPtr<LGDIRenderContextInfo>::DynamicCast(context);
  if (!mActive)
    return S_OK;  // another back-end's context: nothing is drawn into it
  mActive->BeginRender();
  Platform::Graphics &graphics = SurfaceGraphics();
  mDpiScale = Platform::kSurfaceDpi / graphics.GetDpiX();
  graphics.SetSmoothingMode(Platform::SmoothingMode::HighSpeed);
  graphics.SetInterpolationMode(Platform::InterpolationMode::NearestNeighbor);
  graphics.SetCompositingMode(Platform::CompositingMode::SourceOver);
  // The surface carries the state the context left it in, or none when its images were just
  // made anew: it gets the context's state before the first drawing either way.
  TakeActiveState();
  return S_OK;
}

BVRESULT LGDIRenderer::RenderFinish(const RCPtr<LRenderContextInfo> &context) {
  if (mActive)
    mActive->Flush();
  mActive.Reset();
  LRenderer::RenderFinish(context);
  if (LRenderContextInfo *top = GetActiveContext())
    mActive = RCPtr<LGDIRenderContextInfo>::DynamicCast(RCPtr<LRenderContextInfo>(top));
  mStatePending = false;
  const uint32_t now = mTicks();
  if (mPurgeSchedule.IsDue(now)) {
    mBitmapCache.PurgeUnused();
    mPurgeSchedule.Restart(now);
  }
  return S_OK;
}

void LGDIRenderer::SetClipRect(const RectT<double> &rect) {
  LRenderer::SetClipRect(rect);
  if (mActive) {
    mPendingClip = rect;
    mPendingClipOrigin = mActive->GetState().origin;
    mStatePending = true;
  }
}

void LGDIRenderer::Translate(const PointT<double> &offset) {
  LRenderer::Translate(offset);
  if (mActive)
    mStatePending = true;
}

void LGDIRenderer::TakeActiveState() {
  const RenderState &state = mActive->GetState();
  mPendingClip = state.clipRect;
  mPendingClipOrigin = state.origin;
  mStatePending = true;
}

void LGDIRenderer::ApplyPendingState() {
  Platform::Graphics &graphics = SurfaceGraphics();
  graphics.ResetTransform();
  graphics.TranslateTransform(float(mPendingClipOrigin.x), float(mPendingClipOrigin.y));
  ApplyClip(*mActive, mPendingClip, mPendingClipOrigin);
  const PointT<double> &origin = mActive->GetState().origin;
  graphics.ResetTransform();
  graphics.TranslateTransform(float(origin.x), float(origin.y));
  mStatePending = false;
}

void LGDIRenderer::ApplyState(LGDIRenderContextInfo &context) const {
  const RenderState &state = context.GetState();
  Platform::Graphics &graphics = context.GetCurrentSurface()->GetGraphics();
  graphics.ResetTransform();
  graphics.TranslateTransform(float(state.origin.x), float(state.origin.y));
  ApplyClip(context, state.clipRect, state.origin);
}

void LGDIRenderer::ApplyClip(LGDIRenderContextInfo &context, const RectT<double> &clip, const PointT<double> &origin) {
  // The clip is fixed in surface pixels where the origin puts it. Only its part on the surface
  // matters; the default clip, far larger than any surface, is none at all.
  LGDIRendererOffscreenSurface &surface = *context.GetCurrentSurface();
  const PointT<int32_t> size = surface.GetSize();
  const RectT<double> whole{0, 0, double(size.x), double(size.y)};
  const RectT<double> placed{clip.x + origin.x, clip.y + origin.y, clip.width, clip.height};
  Platform::Graphics &graphics = surface.GetGraphics();
  RectT<double> visible;
  IntersectRect(placed, whole, visible);
  if (visible == whole) {
    graphics.ResetClip();
    return;
  }
  visible.width = std::max(visible.width, 0.0);
  visible.height = std::max(visible.height, 0.0);
  graphics.SetClip(Platform::RectF{float(visible.x - origin.x), float(visible.y - origin.y),
                                   float(visible.width), float(visible.height)},
                   Platform::CombineMode::Replace);
}

// ---- Text

BVRESULT LGDIRenderer::GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent,
                                      int32_t &descent) {
  if (!font)
    return E_INVALIDARG;
  static FontCache<FontMetrics> metrics;
  const FontMetrics found = metrics.Get(
      {std::u16string(TextOf(font->GetFaceName())), font->GetSize(), font->GetStyle(), Platform::Unit::Pixel},
      MakeFontMetrics);
  if (!found.made)
    return E_FAIL;
  lineHeight = found.lineHeight;
  ascent = found.ascent;
  descent = found.descent;
  return S_OK;
}

RectT<float> LGDIRenderer::MeasureString(const WString &text, const RCPtr<LFont> &font) {
  if (!font || text.IsEmpty())
    return {};
  // Lists and labels measure the same few texts again whenever they lay out; enough are kept
  // for a window's worth of them.
  static KeyedCache<TextKey, RectT<float>, 1024> extents;
  return extents.Get({std::u16string(TextOf(text)),
                      {std::u16string(TextOf(font->GetFaceName())), font->GetSize(), font->GetStyle(),
                       Platform::Unit::Point}},
                     [this, &font](const TextKey &key) { return MeasureText(key.text, font); });
}

RectT<float> LGDIRenderer::MeasureText(std::u16string_view text, const RCPtr<LFont> &font) {
  int32_t lineHeight = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  GetFontMetrics(font, lineHeight, ascent, descent);
  Platform::RectF bounds;
  if (const std::shared_ptr<const Platform::Font> textFont =
          TextFont(font->GetFaceName(), font->GetSize(), font->GetStyle(), Platform::Unit::Point)) {
    const std::lock_guard lock(mMeasuringMutex);
    mMeasuringGraphics->MeasureString(text, *textFont, {0, 0}, Platform::StringFormat{true}, bounds);
  }
  // Every surface has 96 pixels to the inch, so the measured pixels need no scaling.
  int32_t width = int32_t(bounds.x + bounds.width + 0.9999f);
  if (width > 0)
    width += 3;
  return {0.0f, float(ascent), float(width), float(lineHeight)};
}

void LGDIRenderer::DrawText(const WString &text, const RCPtr<LFont> &font, const PointT<int32_t> &position,
                            const RGBAColor &color) {
  if (!mActive || !font)
    return;
  const std::shared_ptr<const Platform::Font> textFont =
      TextFont(font->GetFaceName(), font->GetSize() * mDpiScale, font->GetStyle(), Platform::Unit::Point);
  if (!textFont)
    return;
  const Platform::SolidBrush brush(color.GetARGB());
  DrawingGraphics().DrawString(TextOf(text), *textFont, {float(position.x), float(position.y - 1)}, brush);
}

// ---- Rectangles and lines

void LGDIRenderer::FrameRect(const RectT<int32_t> &rect, const RGBAColor &color, float lineWidth) {
  if (!mActive)
    return;
  const Platform::Pen pen(color.GetARGB(), lineWidth);
  DrawingGraphics().DrawRectangle(pen, ToRectF(rect));
}

void LGDIRenderer::FillRect(const RectT<int32_t> &rect, const RGBAColor &color, bool blend) {
  if (!mActive)
    return;
  Platform::Graphics &graphics = DrawingGraphics();
  const Platform::SolidBrush brush(color.GetARGB());
  if (blend) {
    graphics.FillRectangle(brush, ToRectF(rect));
    return;
  }
  graphics.SetCompositingMode(Platform::CompositingMode::SourceCopy);
  graphics.FillRectangle(brush, ToRectF(rect));
  graphics.SetCompositingMode(Platform::CompositingMode::SourceOver);
}

void LGDIRenderer::FillColorRects(ColorRectListT<float> &rects, const PointT<double> &offset, bool /*keep*/) {
  if (!mActive)
    return;
  Translate(offset);
  const float scaleX = rects.GetScaleX();
  const float scaleY = rects.GetScaleY();
  const uint32_t count = std::min(rects.GetRects().GetCount(), rects.GetColors().GetCount());
  for (uint32_t i = count; i-- > 0;) {
    const RectT<float> &rect = rects.GetRects().GetData()[i];
    RGBAColor color;
    color.SetARGB(rects.GetColors().GetData()[i]);
    FillRect(ToIntRect({double(rect.x * scaleX), double(rect.y * scaleY), double(rect.width * scaleX),
                        double(rect.height * scaleY)}),
             color, true);
  }
  Translate({-offset.x, -offset.y});
}

void LGDIRenderer::DrawLine(const PointT<float> &from, const PointT<float> &to, const RGBAColor &color, float width) {
  if (!mActive)
    return;
  const Platform::Pen pen(color.GetARGB(), width);
  DrawingGraphics().DrawLine(pen, {from.x, from.y}, {to.x, to.y});
}

// ---- Polylines

void LGDIRenderer::DrawPolyline(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                                const PointT<float> &scale, bool keep) {
  DrawPath(polyline, color, offset, scale, keep, PathKind::Segments, false);
}

void LGDIRenderer::DrawLines(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                             const PointT<float> &scale, bool keep) {
  DrawPath(polyline, color, offset, scale, keep, PathKind::Lines, false);
}

void LGDIRenderer::DrawPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                               const PointT<float> &scale, bool keep) {
  DrawPath(polyline, color, offset, scale, keep, PathKind::Polygon, false);
}

void LGDIRenderer::FillPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                               const PointT<float> &scale, bool keep) {
  DrawPath(polyline, color, offset, scale, keep, PathKind::Polygon, true);
}

void LGDIRenderer::DrawPath(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                            const PointT<float> &scale, bool keep, PathKind kind, bool fill) {
  if (!mActive)
    return;
  RCPtr<LGraphicsPath> &slot = mPathCache.GetEntry(polyline, false);
  if (polyline.IsChanged()) {
    polyline.SetChanged(false);
    slot.Reset();
  }
  if (!slot) {
    slot = RCPtr<LGraphicsPath>(new LGraphicsPath());
    Platform::Path &path = slot->GetPath();
    const auto &points = polyline.GetPoints();
    std::vector<Platform::PointF> flat(points.GetCount());
    for (uint32_t i = 0; i < points.GetCount(); ++i)
      flat[i] = {points.GetData()[i].x, points.GetData()[i].y};
    switch (kind) {
    case PathKind::Segments:
      for (size_t i = 0; i + 1 < flat.size(); i += 2) {
        path.StartFigure();
        path.AddLine(flat[i], flat[i + 1]);
      }
      break;
    case PathKind::Lines:
      path.AddLines(flat);
      break;
    case PathKind::Polygon:
      path.AddPolygon(flat);
      break;
    }
  }

  const PointT<double> moved{ClampOffset(offset.x), ClampOffset(offset.y)};
  Translate(moved);
  const Platform::Pen pen(color.GetARGB(), polyline.GetLineWidth());
  const Platform::SolidBrush brush(color.GetARGB());
  auto draw = [&](const Platform::Path &path) {
    if (fill)
      DrawingGraphics().FillPath(brush, path);
    else
      DrawingGraphics().DrawPath(pen, path);
  };
  if (std::fabs(scale.x - 1.0f) > kScaleTolerance || std::fabs(scale.y - 1.0f) > kScaleTolerance) {
    Platform::Path scaled = slot->GetPath();
    scaled.Scale(scale.x, scale.y);
    draw(scaled);
  } else {
    draw(slot->GetPath());
  }
  Translate({-moved.x, -moved.y});
  if (!keep)
    slot.Reset();
}

// ---- Bitmaps and contexts

void LGDIRenderer::DrawBitmap(const RCPtr<LBitmap> &bitmap, const RectT<int32_t> &destination, int32_t resizeType) {
  if (!mActive)
    BV_THROW(std::runtime_error, "", "BV::LGDIRenderer::DrawBitmap");
  if (!bitmap || !bitmap->GetImage())
    return;
  const RectT<int32_t> &source = bitmap->GetRect();
  // A bitmap of the destination's size is copied as it is, however it was to be fit.
  const bool sameSize = source.width == destination.width && source.height == destination.height;
  const BitmapDescriptor key{bitmap, destination.width, destination.height, sameSize ? kResizeStretch : resizeType};
  RCPtr<LCachedBitmap> &slot = mBitmapCache.GetEntry(key, false);
  if (!slot)
    slot = Compose(*bitmap, destination.width, destination.height, key.resizeType);
  DrawingGraphics().DrawCachedBitmap(slot->GetCached(), destination.x, destination.y);
}

RCPtr<LGDIRenderer::LCachedBitmap> LGDIRenderer::Compose(const LBitmap &bitmap, int32_t width, int32_t height,
                                                           int32_t resizeType) {
  if (resizeType != kResizeStretch && resizeType != kResizeTile && resizeType != kResizeCenter)
    BV_THROW(std::invalid_argument, "Invalid ResizeType passed to DrawBitmap.", "BV::LGDIRenderer::DrawBitmap");
  const Platform::Bitmap &image = *bitmap.GetImage();
  const RectT<int32_t> &source = bitmap.GetRect();
  const Platform::RectI part{source.x, source.y, source.width, source.height};
  const float sw = float(source.width);
  const float sh = float(source.height);
  const float w = float(width);
  const float h = float(height);

  Platform::Bitmap composed(width, height, Platform::PixelFormat::PArgb32);
  Platform::Graphics graphics(composed);
  graphics.SetSmoothingMode(Platform::SmoothingMode::HighSpeed);
  graphics.SetInterpolationMode(Platform::InterpolationMode::NearestNeighbor);
  if (resizeType == kResizeStretch) {
    graphics.DrawImage(image, Platform::RectF{0, 0, w, h}, part);
  } else if (resizeType == kResizeCenter) {
    graphics.DrawImage(image, Platform::PointF{(w - sw) * 0.5f, (h - sh) * 0.5f}, part);
  } else if (w / sw < 3 && h / sh < 3) {
    // Few repeats: copy the tile column by column.
    for (float x = 0; x < w; x += sw) {
      for (float y = 0; y < h; y += sh)
        graphics.DrawImage(image, Platform::PointF{x, y}, part);
    }
  } else {
    // Many repeats: one fill with the tile as texture.
    Platform::Bitmap tiled(width, height, Platform::PixelFormat::Argb32);
    {
      const Platform::TextureBrush brush(image, part);
      Platform::Graphics tiling(tiled);
      tiling.FillRectangle(brush, Platform::RectF{0, 0, w, h});
    }
    graphics.DrawImage(tiled, Platform::RectF{0, 0, w, h}, Platform::RectI{0, 0, width, height});
  }
  return RCPtr<LCachedBitmap>(new LCachedBitmap(composed));
}

BVRESULT LGDIRenderer::CopyFromContext(const RCPtr<LRenderContextInfo> &source, const PointT<int32_t> &point,
                                       const RectT<int32_t> &sourceRect) {
  const RCPtr<LGDIRenderContextInfo> from = RCPtr<LGDIRenderContextInfo>::DynamicCast(source);
  if (!from || !from->GetCurrentSurface())
    return E_INVALIDARG;
  if (!mActive)
    return E_FAIL;
  const Platform::Status status = from->GetCurrentSurface()->Blit(DrawingGraphics(), point, sourceRect);
  return status == Platform::Status::Ok ? S_OK : E_FAIL;
}

BVRESULT LGDIRenderer::PresentContext(const RCPtr<LRenderContextInfo> &context, const PointT<int32_t> &point) {
  const RCPtr<LGDIRenderContextInfo> target = RCPtr<LGDIRenderContextInfo>::DynamicCast(context);
  if (!target || !target->GetCurrentSurface())
    return E_INVALIDARG;
  const RCPtr<LGDIRendererOffscreenSurface> last = target->GetCurrentSurface();
  target->SwapSurfaces();
  LGDIRendererOffscreenSurface &next = *target->GetCurrentSurface();
  Platform::Graphics &graphics = next.GetGraphics();
  // The whole image, in surface pixels.
  graphics.ResetClip();
  graphics.ResetTransform();
  graphics.Clear(0);
  const PointT<int32_t> size = last->GetSize();
  const Platform::Status status = last->Blit(graphics, point, {0, 0, size.x, size.y});
  ApplyState(*target);
  if (target == mActive)
    mStatePending = false;
  return status == Platform::Status::Ok ? S_OK : E_FAIL;
}

}  // namespace BV
