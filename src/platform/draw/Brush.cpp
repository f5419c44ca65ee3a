/*
 * Turns a colour or a piece of a bitmap into the cairo pattern a brush fills with, and checks a
 * pen's width. Both brush constructors hand their pattern to SetPattern, which owns it from then
 * on.
 */
#include "platform/draw/Brush.h"

#include <cairo.h>

#include "platform/draw/PixelStore.h"

namespace BV::Platform {

namespace {

// Shifts before masking: 0xFF804020 with shift 16 gives 0x80, so 128 / 255, about 0.5.
double Channel(Argb color, int shift) { return (color >> shift & 0xFF) / 255.0; }

}  // namespace

void Brush::SetPattern(cairo_pattern_t *pattern) {
  // Owned before it is checked, so that a failed pattern is released as well.
  mPattern.reset(pattern);
  if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
    mPattern.reset();
    Keep(Status::OutOfMemory);
  }
}

SolidBrush::SolidBrush(Argb color) {
  SetPattern(cairo_pattern_create_rgba(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24)));
}

TextureBrush::TextureBrush(const Bitmap &bitmap, const RectI &source) {
  Status status = Status::Ok;
  Detail::PixelStore *store = bitmap.UsableStore(status);
  if (!store || !store->Contains(source)) {
    Keep(store ? Status::InvalidParameter : status);
    return;
  }
  cairo_surface_t *from = store->SurfaceForReading(status);
  if (!from) {
    Keep(status);
    return;
  }
  Detail::CairoPtr<cairo_surface_t> tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.width, source.height));
  if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS) {
    Keep(Status::OutOfMemory);
    return;
  }
  Detail::CairoPtr<cairo_t> cr(cairo_create(tile.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr.get(), from, -source.x, -source.y);
  cairo_paint(cr.get());
  // The pattern holds its own reference to the tile, which therefore outlives this constructor.
  cairo_pattern_t *pattern = cairo_pattern_create_for_surface(tile.get());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  SetPattern(pattern);
}

Pen::Pen(Argb color, float width) : mColor(color), mWidth(width) {
  // Written as a negation so that NaN is refused too; zero is accepted.
  if (!(width >= 0)) Keep(Status::InvalidParameter);
}

}  // namespace BV::Platform
