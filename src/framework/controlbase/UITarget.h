#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringArray.h"
#include "framework/core/Wrapper.h"

namespace BV {

class LKeyParam;
class LMouseButtonParam;
class LMouseWheelParam;
class LPointWithModifiersParam;

// The wide names of the files dragged over a window.
using LDroppedFiles = LWrapper<StringArrayT<char16_t, char>>;

// What a root window hands its events to: every control is one. The window layer knows the
// controls of its tree only through these operations. Points of button and move events are
// relative to the receiving control; wheel points are in the window's client coordinates.
class UITarget {
public:
  // The pointer came over the control, or left it.
  virtual BVRESULT OnMouseEnter() = 0;
  virtual BVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam> &param) = 0;
  virtual BVRESULT OnMouseDown(const RCPtr<LMouseButtonParam> &param) = 0;
  virtual BVRESULT OnMouseUp(const RCPtr<LMouseButtonParam> &param) = 0;
  virtual BVRESULT OnMouseLeave() = 0;
  // Takes the mouse capture for a press of `button` at (x, y); 1 when the control does not.
  virtual BVRESULT BeginMouseTracking(int32_t button, int32_t x, int32_t y) = 0;
  // The capture ends; 1 when the control did not hold it.
  virtual BVRESULT OnCaptureLost() = 0;
  // A key for the control that has the keyboard focus.
  virtual void OnKeyInput(const RCPtr<LKeyParam> &key) = 0;
  // The vertical and the horizontal wheel: 0 when handled, 1 when not.
  virtual BVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam> &param) = 0;
  virtual BVRESULT OnMouseHWheel(const RCPtr<LMouseWheelParam> &param) = 0;
  // The window's client area took a new size (whole pixels); the control lays itself out again.
  virtual BVRESULT OnWindowResized(int32_t width, int32_t height) = 0;
  // Whether the keyboard focus may move away from the control.
  virtual bool CanReleaseFocus() = 0;
  virtual BVRESULT KillFocus() = 0;
  // Files dragged over the control, and dropped on it.
  virtual bool CanAcceptDrop(const RCPtr<LDroppedFiles> &files) = 0;
  virtual BVRESULT Drop(const RCPtr<LDroppedFiles> &files) = 0;

protected:
  UITarget() = default;
  UITarget(const UITarget &) = delete;
  UITarget &operator=(const UITarget &) = delete;
  ~UITarget() = default;
};

}  // namespace BV
