#pragma once

#include <functional>
#include <map>
#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationClient.h"

namespace controltest {

using BV::LayoutFields;
using BV::LControl;
using BV::LControlDescriptor;
using BV::LLayoutDescriptor;
using BV::PointT;
using BV::RCPtr;
using BV::RectT;
using BV::WString;

// A control built in code, as a skin class would build it; it counts its destruction and the
// resizes its parent hands it.
class TestControl : public LControl {
public:
  static RCPtr<TestControl> Create(const RCPtr<LControl> &parent, const WString &name,
                                   std::map<std::string, int> *destroyed = nullptr) {
    return RCPtr<TestControl>(new TestControl(parent, name, destroyed));
  }

  BVRESULT OnWindowResized(int32_t width, int32_t height) override {
    ++mResizes;
    return LControl::OnWindowResized(width, height);
  }

  int mResizes = 0;

protected:
  TestControl(const RCPtr<LControl> &parent, const WString &name, std::map<std::string, int> *destroyed)
      : LControl(parent, name), mDestroyed(destroyed) {}
  ~TestControl() override {
    if (mDestroyed)
      ++(*mDestroyed)[GetName().ToNarrowString().GetChars()];
  }

private:
  std::map<std::string, int> *mDestroyed;
};

using Layout = std::function<void(LayoutFields &)>;

// A descriptor of a test control with the defaults changed by `layout`.
inline RCPtr<LControlDescriptor> MakeDescriptor(const WString &name, const Layout &layout = Layout()) {
  const RCPtr<LControlDescriptor> descriptor = LControlDescriptor::Create(u"Test.Control", name, nullptr);
  const RCPtr<LLayoutDescriptor> record = LLayoutDescriptor::Create();
  if (layout)
    layout(*record);
  descriptor->SetLayout(record);
  return descriptor;
}

// A control made under `parent` and given its descriptor, as the control factory makes one.
inline RCPtr<TestControl> MakeControl(const RCPtr<LControl> &parent, const WString &name,
                                      const Layout &layout = Layout()) {
  const RCPtr<TestControl> control = TestControl::Create(parent, name);
  control->CreateFromDescriptor(MakeDescriptor(name, layout));
  return control;
}

// Placed at (x, y) in the parent's client area with a size of its own.
inline Layout At(double x, double y, double width, double height, const Layout &more = Layout()) {
  return [=](LayoutFields &f) {
    f.XPositionAbs = x;
    f.YPositionAbs = y;
    f.XSizeAbs = width;
    f.YSizeAbs = height;
    if (more)
      more(f);
  };
}

// Fills the parent's client area.
inline void FillClient(LayoutFields &f) {
  f.XSizeToControl = {LayoutFields::kSizeClient, WString()};
  f.YSizeToControl = {LayoutFields::kSizeClient, WString()};
  f.XSizeRel = 1.0f;
  f.YSizeRel = 1.0f;
  f.XSizeAbs = 0;
  f.YSizeAbs = 0;
}

inline void NoClip(LayoutFields &f) { f.ClipToParent = false; }

// Counts the notifications it receives.
class CountingClient : public BV::LNotificationClient {
public:
  static RCPtr<CountingClient> Create() { return RCPtr<CountingClient>(new CountingClient()); }
  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &,
                          const RCPtr<BV::LNotification> &) override {
    ++mCount;
    return S_OK;
  }
  int mCount = 0;

protected:
  CountingClient() = default;
  ~CountingClient() override = default;
};

inline std::string Name(const LControl &control) { return control.GetName().ToNarrowString().GetChars(); }

}  // namespace controltest
