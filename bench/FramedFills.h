#pragma once

// The fills of bordered looks as a flat list, for baselines that draw straight through the 2D
// back-end what a control tree paints through its looks.

#include <cstdint>
#include <vector>

#include "framework/core/Geometry.h"
#include "framework/renderer/RGBAColor.h"
#include "framework/renderer/Renderer.h"

namespace BV::Bench {

struct Fill {
  RectT<int32_t> rect;
  uint32_t argb;
};

// A bordered look's fills in its order: the client inset by `border`, then the top, bottom,
// left and right borders.
inline void AddFramed(std::vector<Fill> &fills, const RectT<int32_t> &r, uint32_t client, uint32_t borderColor,
                      int32_t border) {
  fills.push_back({{r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border}, client});
  fills.push_back({{r.x, r.y, r.width, border}, borderColor});
  fills.push_back({{r.x, r.y + r.height - border, r.width, border}, borderColor});
  fills.push_back({{r.x, r.y, border, r.height}, borderColor});
  fills.push_back({{r.x + r.width - border, r.y, border, r.height}, borderColor});
}

inline void DrawFills(LRenderer &renderer, const std::vector<Fill> &fills) {
  for (const Fill &fill : fills) {
    RGBAColor color;
    color.SetARGB(fill.argb);
    renderer.FillRect(fill.rect, color, true);
  }
}

}  // namespace BV::Bench
