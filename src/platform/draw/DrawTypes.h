#pragma once

#include <cstdint>
#include <memory>

// Cairo's handle types, declared here so that users of the drawing layer need no Cairo header.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace BV::Platform {

// Outcome of a drawing-layer operation, numbered as GDI+ numbers its statuses. Failures are
// returned and kept as the object's last status; the layer never throws.
enum class Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  WrongState = 8,
  FileNotFound = 10,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
};

// A colour as 0xAARRGGBB with straight (not premultiplied) alpha.
using Argb = uint32_t;

struct PointF {
  float x = 0;
  float y = 0;
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct RectI {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

namespace Detail {

// Releases Cairo objects held in unique pointers.
struct CairoDeleter {
  void operator()(cairo_t *cr) const;
  void operator()(cairo_surface_t *surface) const;
  void operator()(cairo_pattern_t *pattern) const;
  void operator()(cairo_scaled_font_t *font) const;
};

template <class T> using CairoPtr = std::unique_ptr<T, CairoDeleter>;

}  // namespace Detail

// Keeps an object's last failure the way GDI+ objects do: a failure is remembered until it is
// read, success leaves the remembered status alone.
class StatusKeeper {
public:
  // Returns the last failure since the previous call (Ok when there was none) and forgets it.
  Status GetLastStatus() const {
    Status status = mLastStatus;
    mLastStatus = Status::Ok;
    return status;
  }

protected:
  Status Keep(Status status) const {
    if (status != Status::Ok) mLastStatus = status;
    return status;
  }

private:
  mutable Status mLastStatus = Status::Ok;
};

}  // namespace BV::Platform
