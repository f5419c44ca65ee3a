/*
 * Resolves a cursor name to the origin of its cursor by walking one constant table in order, and
 * hands the matching row's source back by value. Its pointers refer to string literals, so the
 * result stays valid for the whole run.
 */
#include "framework/application/CursorNames.h"

#include "framework/core/Statics.h"

namespace BV {

namespace {

struct CursorRow {
  const char16_t *name;
  CursorSource source;
};

constexpr const char *kArrow = "default";

// The up arrow has no CSS name; the X cursor font's up arrow stands for it.
const CursorRow kCursorRows[] = {
    {kCursorArrow, {kArrow}},
    {kCursorIBeam, {"text"}},
    {kCursorWait, {"wait"}},
    {kCursorCross, {"crosshair"}},
    {kCursorUpArrow, {"sb_up_arrow"}},
    {kCursorSizeAll, {"move"}},
    {kCursorSizeNWSE, {"nwse-resize"}},
    {kCursorSizeNESW, {"nesw-resize"}},
    {kCursorSizeWE, {"ew-resize"}},
    {kCursorSizeNS, {"ns-resize"}},
    {kCursorNoDrop, {"not-allowed"}},
    {kCursorHand, {"pointer"}},
    {kCursorAppStarting, {"progress"}},
    {kCursorHelp, {"help"}},
    {kCursorDropMove, {nullptr, "102_PNG", 1, 1}},
    {kCursorDropCopy, {nullptr, "103_PNG", 1, 1}},
    {kCursorSplitV, {}},
    {kCursorSplitH, {}},
    {kCursorRotate, {}},
    {kCursorMag, {}},
    {kCursorMagPlus, {}},
    {kCursorMagMinus, {}},
};

}  // namespace

CursorSource FindCursorSource(const WString &name) {
  for (const CursorRow &row : kCursorRows)
    if (name == row.name)
      return row.source;
  // Only an unlisted name gets here. A listed row with an empty source, such as kCursorSplitV, has
  // already returned with both pointers null.
  return CursorSource{kArrow};
}

}  // namespace BV
