/*
 * Puts a control tree on a real window for a test, in two steps: a window with a GDI+ renderer
 * comes first, then a factory's control becomes its root control and the window is shown. A failed
 * step adds a gtest failure and returns early, so a caller has to check each result before going
 * on.
 */
#include "support/SkinWindow.h"

#include <gtest/gtest.h>

#include "framework/renderer/Renderer.h"
#include "framework/window/RootWindow.h"
#include "platform/window/Window.h"
#include "support/IdleLoop.h"

namespace BV::Test {

OSWindow *OpenTestWindow(const std::string &title, const RectT<int32_t> &client) {
  Platform::WindowOptions options;
  options.title = title;
  options.clientRect = {client.x, client.y, client.width, client.height};
  OSWindow *window = OSWindow::Create(options, LRenderer::kTypeGdiPlus, u"TestMainWindowClass");
  if (!window || window->CreateRenderer(LRenderer::kTypeGdiPlus) != S_OK) {
    ADD_FAILURE() << "no window with a 2D renderer";
    return nullptr;
  }
  return window;
}

bool ShowSkinControl(OSWindow &window, LControlFactory &factory, const char16_t *name) {
  const RCPtr<LRootWindow> root = window.GetRootWindow();
  // Without a root window no control is made, so the check for a null control also keeps root from
  // being used when null.
  const RCPtr<LControl> control = root ? factory.CreateRootControl(name, root) : RCPtr<LControl>();
  if (!control || root->SetRootControl(control) != S_OK) {
    ADD_FAILURE() << "the skin control could not be made the window's root control";
    return false;
  }
  window.ShowWindow(Platform::kShowNormal);
  window.SetFocus();
  // Both have to hold in the same check; activation alone does not end the wait.
  if (!RunIdleLoopUntil([&] { return window.IsActive() && window.HasFocus(); })) {
    ADD_FAILURE() << "the window did not become active with the focus";
    return false;
  }
  return true;
}

}  // namespace BV::Test
