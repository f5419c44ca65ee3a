#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRendererOffscreenSurface.h"
#include "framework/window/OSWindow.h"
#include "platform/system/Registry.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "support/DialogDeadline.h"
#include "support/ShownMessageBox.h"
#include "support/TestApplication.h"
#include "support/IdleLoop.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

// GTK and Xlib last: their macros (None, Status) clash with names above.
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace BV::oswindowtest {
namespace {

using BV::Test::XTestInput;

std::string Narrow(const WString &text) { return NString(text).GetChars(); }

std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}

int Count(const std::string &entry) { return int(std::count(Log().begin(), Log().end(), entry)); }

// A control of the class "Test.Input" that logs the input reaching it ("a.Down", "a.Down2" for a
// double-click, "a.Up", "a.Wheel", "a.HWheel", "a.Key:<code>", "a.Leave") and the notifications
// it sends ("a:NID_LEFT_CLICK").
class InputControl : public LControl {
public:
  InputControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  BVRESULT OnMouseDown(const RCPtr<LMouseButtonParam> &param) override {
    Write(param->mDoubleClick ? "Down2" : "Down");
    return LControl::OnMouseDown(param);
  }
  BVRESULT OnMouseUp(const RCPtr<LMouseButtonParam> &param) override {
    Write("Up");
    return LControl::OnMouseUp(param);
  }
  BVRESULT OnMouseLeave() override {
    Write("Leave");
    return LControl::OnMouseLeave();
  }
  BVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam> &param) override {
    Write("Wheel");
    return LControl::OnMouseWheel(param);
  }
  BVRESULT OnMouseHWheel(const RCPtr<LMouseWheelParam> &param) override {
    Write("HWheel");
    return LControl::OnMouseHWheel(param);
  }
  // Characters as "a.Char:X"; key-downs and -ups as "a.Key:<name>".
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override {
    const KeyCode &code = key->GetKeyCode();
    if (code.GetVirtualKey() == 0 && code.GetCharacter() != 0)
      Write(std::string("Char:") + char(code.GetCharacter()));
    else
      Write("Key:" + Narrow(KeyCode::ToString(code.code)));
    return S_FALSE;
  }
  BVRESULT OnDrawContent(const RCPtr<LRenderer> &renderer) override {
    Write("Draw");
    return LControl::OnDrawContent(renderer);
  }

protected:
  ~InputControl() override = default;

private:
  void Write(const std::string &entry) { Log().push_back(Narrow(GetName()) + "." + entry); }
};

// Writes "<source>:<notification>" for what it hears.
class Listener : public LNotificationClient {
public:
  static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener); }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    const LControl *control = dynamic_cast<const LControl *>(sender.Get());
    Log().push_back((control ? Narrow(control->GetName()) : std::string("app")) + ":" +
                    Narrow(NotificationIDToName(notification->mID)));
    return S_OK;
  }
  using LNotificationClient::Subscribe;

protected:
  ~Listener() override = default;
};

std::string Sub(const std::string &name, const std::string &attributes, const std::string &children = "",
                const std::string &lookList = "solid") {
  return "<SubControl Class=\"Test.Input\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"" + name +
         "\" LookList=\"" + lookList + "\">" + children + "</Skin></SubControl>";
}

constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// A main window of the test application on a control tree from a test skin: "main" fills it grey
// and holds "a" (10, 10, 100 x 50, blue with a 2-pixel light border) and "b" (150, 10, 100 x 50,
// grey). The window is shown, painted and
// has the keyboard.
class OSWindowGuiTest : public testing::Test {
protected:
  void SetUp() override {
    if (const std::string skip = XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mInput->MoveTo(1270, 1010);
    Log().clear();
    mFactory->RegisterControlCreateFunction(u"Test.Input", NewControl<InputControl>);
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"grey\" ColorType=\"SolidFill\" "
        "Color=\"FF808080\"/><Colorizer Name=\"blue\" ColorType=\"SolidFill\" Color=\"FF6080A0\"/><Colorizer "
        "Name=\"light\" ColorType=\"SolidFill\" Color=\"FFC0C0C0\"/></Colorizers><Parts><Part Name=\"fill\" "
        "Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"grey\"/><Part Name=\"client\" "
        "Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"blue\"/><Part Name=\"border\" "
        "Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"light\"/></Parts><Looks><Look "
        "Name=\"solid\"><ClientPart Name=\"fill\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/></Look><Look Name=\"framed\"><ClientPart Name=\"client\" OffsetLeft=\"2\" "
        "OffsetTop=\"2\" OffsetRight=\"-2\" OffsetBottom=\"-2\"/><NonClientPart Name=\"border\" "
        "OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" Height=\"2\"/><NonClientPart Name=\"border\" "
        "OffsetLeft=\"0\" OffsetBottom=\"0\" OffsetRight=\"0\" Height=\"2\"/><NonClientPart Name=\"border\" "
        "OffsetLeft=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" Width=\"2\"/><NonClientPart Name=\"border\" "
        "OffsetRight=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" Width=\"2\"/></Look></Looks><LookLists><LookList "
        "Name=\"solid\" NumLooks=\"1\"><Look Name=\"solid\" Index=\"0\"/></LookList><LookList Name=\"framed\" "
        "NumLooks=\"1\"><Look Name=\"framed\" Index=\"0\"/></LookList></LookLists><Skins><Skin Name=\"one\">" +
            Sub("main", "",
                Sub("a", "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\"", "", "framed") +
                    Sub("b", "XPositionAbs=\"150\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\"")) +
            "</Skin></Skins></Application></Root>");
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();

    mMain = OSWindow::Create(Options("main"), LRenderer::kTypeGdiPlus, u"TestMainWindowClass");
    ASSERT_EQ(mMain->CreateRenderer(LRenderer::kTypeGdiPlus), S_OK);
    mRoot = mMain->GetRootWindow();
    ASSERT_TRUE(mRoot);
    const RCPtr<LControl> main = mFactory->CreateRootControl(u"main", mRoot);
    ASSERT_TRUE(main);
    ASSERT_EQ(mRoot->SetRootControl(main), S_OK);
    mMain->ShowWindow(Platform::kShowNormal);
    mMain->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return mMain->IsActive() && mMain->HasFocus(); }));
    RunFor(100);
    Log().clear();
  }

  void TearDown() override {
    if (mInput && mInput->IsAvailable())
      for (unsigned button = 1; button <= 3; ++button)
        mInput->Button(button, false);
    if (mMain)
      mMain->EndModal(0);  // outside a modal loop: closes the window
    XTestInput::PumpPending();
    Log().clear();
  }

  static Platform::WindowOptions Options(const std::string &title) {
    Platform::WindowOptions options;
    options.title = title;
    options.clientRect = {kLeft, kTop, kWidth, kHeight};
    return options;
  }

  RCPtr<LControl> Find(const char16_t *name) const {
    RCPtrArray<LControl> all;
    const RCPtr<LControl> root = mRoot->GetRootControl();
    root->CollectDescendants(all);
    all.AddItem(root);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all.ElementAt(i)->GetName() == name)
        return all.ElementAt(i);
    return RCPtr<LControl>();
  }

  bool RunUntil(const std::function<bool()> &condition, int timeoutMs = 3000, int *idlePasses = nullptr) {
    return BV::Test::RunIdleLoopUntil(condition, timeoutMs, idlePasses);
  }
  void RunFor(int ms) { RunUntil([] { return false; }, ms); }

  // A point of the client area on the screen.
  void MoveTo(int x, int y) { mInput->MoveTo(kLeft + x, kTop + y); }

  BV::Test::TemporaryFolder mFolder;
  // The main window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  std::unique_ptr<XTestInput> mInput;
  OSWindow *mMain = nullptr;
  RCPtr<LRootWindow> mRoot;
};

TEST_F(OSWindowGuiTest, PointerInputReachesTheControlsAsTheRootWindowRoutesIt) {
  const RCPtr<Listener> listener = Listener::Create();
  listener->Subscribe(RCPtr<LNotificationDistributor>(Find(u"a")), u"NID_LEFT_CLICK");

  MoveTo(30, 30);
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([] { return Count("a:NID_LEFT_CLICK") == 1; }));
  RunFor(50);
  EXPECT_EQ(Count("a:NID_LEFT_CLICK"), 1) << "one click, one notification";

  // A second click at once is a double-click; a third is a plain press again.
  Log().clear();
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([] { return Count("a.Down2") == 1 && Count("a.Up") == 1; }));

  // The wheel on both axes, over "b".
  RunFor(600);  // past the double-click time
  Log().clear();
  MoveTo(180, 30);
  mInput->Click(4);  // up
  mInput->Click(6);  // left
  EXPECT_TRUE(RunUntil([] { return Count("b.Wheel") == 1 && Count("b.HWheel") == 1; })) << ::testing::PrintToString(Log());

  // Pressed in "a", released outside the window: the release reaches "a"; moving on with no
  // button down, the pointer leaves "a".
  Log().clear();
  MoveTo(30, 30);
  RunFor(50);
  mInput->Button(1, true);
  ASSERT_TRUE(RunUntil([] { return Count("a.Down") == 1; }));
  MoveTo(-40, 30);
  RunFor(50);
  mInput->Button(1, false);
  EXPECT_TRUE(RunUntil([] { return Count("a.Up") == 1; })) << ::testing::PrintToString(Log());
  MoveTo(-60, 40);
  EXPECT_TRUE(RunUntil([] { return Count("a.Leave") >= 1; })) << ::testing::PrintToString(Log());
}

TEST_F(OSWindowGuiTest, KeysReachTheFocusControlTheWindowAndTheApplication) {
  const RCPtr<LControl> a = Find(u"a");
  mRoot->SetFocusControl(a);
  Log().clear();

  mInput->Key(XK_Shift_L, true);
  mInput->Tap(XK_x);
  mInput->Key(XK_Shift_L, false);
  // The key-down of X with Shift, then its character "X".
  EXPECT_TRUE(RunUntil([] { return Count("a.Char:X") == 1; })) << ::testing::PrintToString(Log());

  // Ctrl+O, which no control takes, reaches the application's shortcut.
  const RCPtr<Listener> listener = Listener::Create();
  listener->Subscribe(RCPtr<LNotificationDistributor>(LNotificationCenterManager::GetApplicationCenter()),
                      u"NID_MENU_FILE_LOAD_PRESET_FROM_FILE");
  mApplication->GetGlobalHotKeyManager()->GetHotKeyMap().AddBinding(KeyCode::FromString(u"Ctrl+VKEY_O"), u"NID_MENU_FILE_LOAD_PRESET_FROM_FILE");
  mInput->Key(XK_Control_L, true);
  mInput->Tap(XK_o);
  mInput->Key(XK_Control_L, false);
  EXPECT_TRUE(RunUntil([] { return Count("app:NID_MENU_FILE_LOAD_PRESET_FROM_FILE") == 1; }))
      << ::testing::PrintToString(Log());

  // Tab moves the focus on.
  mInput->Tap(XK_Tab);
  EXPECT_TRUE(RunUntil([&] { return mRoot->GetFocusControl() && mRoot->GetFocusControl() != a; }));
}

TEST_F(OSWindowGuiTest, TheMainWindowsCloseBoxAsksTheApplicationToExitAndStaysOpen) {
  const RCPtr<Listener> listener = Listener::Create();
  listener->Subscribe(RCPtr<LNotificationDistributor>(LNotificationCenterManager::GetApplicationCenter()),
                      u"NID_APP_EXIT_REQ");
  ASSERT_TRUE(XTestInput::PressCloseBox());
  EXPECT_TRUE(RunUntil([] { return Count("app:NID_APP_EXIT_REQ") == 1; }));
  EXPECT_TRUE(mMain->GetHWND()->IsVisible());

  // The posted close the application's exit handling sends closes it and keeps its placement.
  mMain->GetHWND()->PostClose();
  EXPECT_TRUE(RunUntil([&] { return mApplication->GetRootWindows().GetCount() == 0; }));
  mMain = nullptr;
  const Platform::RegistryStore store(Platform::DefaultRegistryFolders(Narrow(mApplication->GetCompanyName())));
  Platform::RegistryValue placement;
  const std::string key = "Software/" + Narrow(mApplication->GetCompanyName()) + "/" +
                          Narrow(mApplication->GetApplicationName()) + "/TestMainWindowClass";
  ASSERT_EQ(store.ReadValue(Platform::RegistryRoot::CurrentUser, key, "WP", placement), Platform::RegistryStatus::Ok);
  EXPECT_EQ(placement.data.size(), 44u);
}

TEST_F(OSWindowGuiTest, ModalLoopsEndWithTheirResultOrMinusOneOnAQuit) {
  struct Case {
    const char *name;
    bool quit;
    int expected;
  };
  for (const Case &c : {Case{"an end request", false, 2}, Case{"a quit", true, -1}}) {
    SCOPED_TRACE(c.name);
    Platform::WindowOptions options = Options("dialog");
    options.owner = mMain->GetHWND();
    OSWindow *dialog = OSWindow::Create(options, LRenderer::kTypeGdiPlus, WString());
    ASSERT_EQ(dialog->CreateRootWindow(mMain->GetRenderer()), S_OK);
    const RCPtr<LRootWindow> dialogRoot = dialog->GetRootWindow();
    int passes = 0;
    int result = 0;
    // The outer loop runs the modal loop from its first idle pass.
    Platform::MessageLoop outer([&](int count) {
      if (passes++ == 0) {
        // The end is asked for from inside the loop, as a button would: it takes effect at the
        // next idle pump.
        if (c.quit)
          Platform::MessageLoop::PostQuit();
        else
          dialogRoot->RequestEndModal(2);
        result = dialog->RunModalLoop();
        if (!c.quit)
          outer.End(0);
        return false;
      }
      return mApplication->OnIdle(count == 0) && count < 2;
    });
    const int outerResult = outer.Run();
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(outerResult, c.quit ? Platform::MessageLoop::kQuit : 0) << "a quit ends the outer loop too";
    EXPECT_EQ(mApplication->GetRootWindows().GetCount(), 1u) << "the dialog left the registry";
    EXPECT_FALSE(dialogRoot->GetRootControl());
    EXPECT_TRUE(mMain->GetHWND()->IsEnabled()) << "the owner takes input again";
  }
}

TEST_F(OSWindowGuiTest, TheTimerKeepsAboutThirtyIdlePeriodsASecond) {
  int passes = 0;
  const auto start = std::chrono::steady_clock::now();
  RunUntil(
      [&] {
        return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(500);
      },
      2000, &passes);
  // Each tick starts a period of up to three passes; nothing else happens meanwhile.
  EXPECT_GE(passes, 10) << "the 33 ms timer keeps the idle passes coming";
  EXPECT_LE(passes, 3 * 20);
}

TEST_F(OSWindowGuiTest, OnlyTheInvalidatedRectangleIsPaintedAlsoFromAnotherThread) {
  // From a worker thread, as a control reacting to a notification of another thread would.
  std::thread worker([&] { mRoot->InvalidateRect({170, 20, 10, 10}); });
  worker.join();
  EXPECT_TRUE(RunUntil([] { return Count("b.Draw") == 1; })) << ::testing::PrintToString(Log());
  RunFor(100);
  EXPECT_EQ(Count("a.Draw"), 0) << "the control outside the dirty rectangle is not drawn";
  // The window shows the tree's pixels where the paint drew and where it kept them.
  EXPECT_EQ(mInput->Capture(kLeft + 175, kTop + 25, 1, 1), std::vector<uint32_t>{0x808080});
  EXPECT_EQ(mInput->Capture(kLeft + 20, kTop + 20, 1, 1), std::vector<uint32_t>{0x6080A0});
}

TEST_F(OSWindowGuiTest, TheWindowShowsTheFrameTheTreePaintsOffscreen) {
  // The same tree through the window's own 2D back-end into an offscreen frame.
  const RCPtr<LRenderer> renderer = mMain->GetRenderer();
  RCPtr<LRenderContextInfo> context;
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, context), S_OK);
  const RCPtr<LGDIRendererOffscreenSurface> surface =
      RCPtr<LGDIRenderContextInfo>::DynamicCast(context)->GetCurrentSurface();
  LRegion all;
  all.AddRect({0, 0, kWidth, kHeight});
  const RectT<double> frame{0, 0, double(kWidth), double(kHeight)};
  renderer->RenderStart(context);
  {
    RCPtrArray<LControl> deferred;
    const CAutoClip clip(renderer, frame, frame, RCPtr<LStencil>(), false);
    mRoot->GetRootControl()->Render(renderer, all, deferred, 0);
  }
  surface->GetGraphics().Flush();
  renderer->RenderFinish(context);

  const std::vector<uint32_t> shown = mInput->Capture(kLeft, kTop, kWidth, kHeight);
  ASSERT_EQ(shown.size(), size_t(kWidth * kHeight));
  int differing = 0;
  std::string first;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Platform::Argb painted = 0;
      surface->GetBitmap().GetPixel(x, y, painted);
      if ((painted & 0xFFFFFF) != shown[size_t(y * kWidth + x)] && differing++ == 0)
        first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(differing, 0) << "the first differing pixel is at " << first;
}

TEST_F(OSWindowGuiTest, AnOpenGLWindowShowsTheTreeAsThe2DWindowDoes) {
  if (Platform::WindowSystem::GetGlDisplay() == nullptr)
    GTEST_SKIP() << "the display has no GLX";
  Platform::WindowOptions options = Options("OpenGL");
  options.clientRect.x = kLeft + kWidth + 40;
  OSWindow *gl = OSWindow::Create(options, LRenderer::kTypeOpenGL, WString());
  ASSERT_EQ(gl->CreateRenderer(LRenderer::kTypeOpenGL), S_OK);
  ASSERT_EQ(gl->GetRenderer()->GetType(), LRenderer::kTypeOpenGL);
  const RCPtr<LRootWindow> glRoot = gl->GetRootWindow();
  ASSERT_EQ(glRoot->SetRootControl(mFactory->CreateRootControl(u"main", glRoot)), S_OK);
  gl->ShowWindow(Platform::kShowNormal);
  const std::vector<uint32_t> expected = mInput->Capture(kLeft, kTop, kWidth, kHeight);
  // Every pixel within the tolerance the OpenGL back-end is held to against the 2D back-end.
  const auto close = [&] {
    const std::vector<uint32_t> shown = mInput->Capture(options.clientRect.x, kTop, kWidth, kHeight);
    if (shown.size() != expected.size())
      return false;
    for (size_t i = 0; i < shown.size(); ++i)
      for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((shown[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF)) > 24)
          return false;
    return true;
  };
  EXPECT_TRUE(RunUntil(close));
  gl->EndModal(0);
}


// How the main window loses the pointer or the keyboard between two clicks of a user's.
enum class Away { BoxClosedWithReturn, BoxClosedWithEscape, BoxClosedByClick, BoxCameWhileHeld, PointerLeft, OtherWindow };

// Closes the box from inside its wait once it has the keyboard, as the case says: a key, or a
// click on its button. A button held since before the box came is let go of first.
struct BoxCloser {
  XTestInput *input;
  Away away;

  void Start() {
    g_timeout_add(10, [](gpointer data) -> gboolean {
      auto *closer = static_cast<BoxCloser *>(data);
      GtkWidget *box = BV::Test::ShownMessageBox();
      if (box == nullptr || !gtk_window_is_active(GTK_WINDOW(box)))
        return G_SOURCE_CONTINUE;
      XTestInput &input = *closer->input;
      switch (closer->away) {
      case Away::BoxClosedByClick: {
        GtkWidget *ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), Platform::kIdOk);
        GtkAllocation button;
        gtk_widget_get_allocation(ok, &button);
        int x = 0, y = 0, originX = 0, originY = 0;
        gtk_widget_translate_coordinates(ok, box, button.width / 2, button.height / 2, &x, &y);
        gdk_window_get_origin(gtk_widget_get_window(box), &originX, &originY);
        input.MoveTo(originX + x, originY + y);
        input.Click(1);
        break;
      }
      case Away::BoxClosedWithEscape:
        input.Tap(XK_Escape);
        break;
      case Away::BoxCameWhileHeld:
        input.Button(1, false);
        input.Tap(XK_Return);
        break;
      default:
        input.Tap(XK_Return);
        break;
      }
      return G_SOURCE_REMOVE;
    }, this);
  }
};

// A click that the program takes in only once the button is up again (a quick hand, a busy
// program) right after the main window lost the pointer or the keyboard: the control under the
// pointer takes it as a click all the same, and a control that held the pointer when the window
// lost it holds it no more.
TEST_F(OSWindowGuiTest, AClickRightAfterTheWindowLostThePointerOrTheKeyboardIsTaken) {
  struct Case {
    const char *name;
    Away away;
  };
  const Case cases[] = {
      {"a box closed with Return", Away::BoxClosedWithReturn},
      {"a box closed with Escape", Away::BoxClosedWithEscape},
      {"a box closed by a click on its button", Away::BoxClosedByClick},
      {"a box that came while the button was held on a control", Away::BoxCameWhileHeld},
      {"the pointer left the window and came back", Away::PointerLeft},
      {"another window took the keyboard", Away::OtherWindow},
  };
  const RCPtr<Listener> listener = Listener::Create();
  listener->Subscribe(RCPtr<LNotificationDistributor>(Find(u"a")), u"NID_LEFT_CLICK");
  listener->Subscribe(RCPtr<LNotificationDistributor>(Find(u"b")), u"NID_LEFT_CLICK");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    mMain->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return mMain->IsActive(); }));
    MoveTo(30, 30);
    RunFor(50);
    Log().clear();
    // The click before: the window has taken the pointer.
    if (c.away == Away::BoxCameWhileHeld) {
      mInput->Button(1, true);
      ASSERT_TRUE(RunUntil([] { return Count("a.Down") == 1; }));
    } else {
      mInput->Click(1);
      ASSERT_TRUE(RunUntil([] { return Count("a:NID_LEFT_CLICK") == 1; }));
    }
    GtkWidget *other = nullptr;
    switch (c.away) {
    case Away::PointerLeft:
      MoveTo(-60, 40);
      RunFor(50);
      MoveTo(30, 30);
      break;
    case Away::OtherWindow:
      other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_window_move(GTK_WINDOW(other), kLeft + kWidth + 40, kTop);
      gtk_widget_show(other);
      gtk_window_present(GTK_WINDOW(other));
      ASSERT_TRUE(RunUntil([&] { return !mMain->IsActive(); }));
      break;
    default: {
      BoxCloser closer{mInput.get(), c.away};
      closer.Start();
      const BV::Test::DialogDeadline deadline(std::chrono::seconds(10));
      Platform::MessageBox::Show(mMain->GetHWND(), "Between two clicks", "Box", 0);
      if (c.away == Away::BoxClosedByClick)
        MoveTo(30, 30);
    }
    }
    const char *target = c.away == Away::BoxCameWhileHeld ? "b" : "a";
    if (c.away == Away::BoxCameWhileHeld)
      MoveTo(180, 30);
    Log().clear();
    // Pressed and released before the program has seen the press.
    mInput->Click(1);
    EXPECT_TRUE(RunUntil([&] { return Count(std::string(target) + ":NID_LEFT_CLICK") == 1; }))
        << "the click was lost: " << ::testing::PrintToString(Log());
    EXPECT_EQ(Count("a:NID_LEFT_CLICK") + Count("b:NID_LEFT_CLICK"), 1) << ::testing::PrintToString(Log());
    if (other != nullptr)
      gtk_widget_destroy(other);
    RunFor(600);  // past the double-click time
  }
}

}  // namespace
}  // namespace BV::oswindowtest
