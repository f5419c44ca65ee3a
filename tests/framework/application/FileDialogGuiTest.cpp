#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/application/FileDialog.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/OSWindow.h"
#include "platform/thread/Clock.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"
#include "support/DialogDeadline.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

// GTK and Xlib last: their macros (None, Status) clash with names above.
#include <gtk/gtk.h>
#include <X11/keysym.h>

namespace {

using namespace BV;
using BV::Test::XTestInput;

constexpr char16_t kFilter[] = u"Programs (*.kvzp)|*.kvzp|All Files (*.*)|*.*";

WString Wide(const std::string &text) { return WString(text.c_str()); }

// The newest shown window of the type that has the keyboard, if any.
GtkWindow *ActiveWindowOf(GType type) {
  GList *toplevels = gtk_window_list_toplevels();
  GtkWindow *found = nullptr;
  for (GList *item = toplevels; item != nullptr; item = item->next) {
    GtkWindow *window = GTK_WINDOW(item->data);
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
        gtk_window_is_active(window))
      found = window;
  }
  g_list_free(toplevels);
  return found;
}

// What the user does in one dialog: waits for it to take keys, types the text and, once the
// dialog shows it, confirms with Return.
struct Step {
  GType dialogType;
  std::string text;  // typed as it is: lower-case letters, "/" and "."
  bool selectAllFirst = false;
};

// Whether the window's focus widget has the keyboard: keys typed now reach it.
bool TakesKeys(GtkWindow *window) {
  GtkWidget *focus = gtk_window_get_focus(window);
  return focus != nullptr && gtk_widget_has_focus(focus);
}

// Plays the steps, each into its dialog once that takes keys, from inside the dialogs' own loops,
// and records what it saw of them.
class User {
public:
  User(XTestInput &input, std::vector<Step> steps) : mInput(input), mSteps(std::move(steps)) {
    mSource = g_timeout_add(20, &User::Tick, this);
  }
  ~User() {
    if (!Done()) g_source_remove(mSource);
  }
  User(const User &) = delete;
  User &operator=(const User &) = delete;

  bool Done() const { return mNext == mSteps.size(); }
  std::string mChooserTitle;
  std::string mOwnerTitle;
  bool mChooserModal = false;

private:
  static gboolean Tick(gpointer data) {
    auto *user = static_cast<User *>(data);
    const Step &step = user->mSteps[user->mNext];
    GtkWindow *dialog = ActiveWindowOf(step.dialogType);
    if (dialog == nullptr || !TakesKeys(dialog)) return G_SOURCE_CONTINUE;
    if (!user->mTyped) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(dialog)) user->Record(dialog);
      user->Type(step);
      user->mTyped = true;
      return G_SOURCE_CONTINUE;
    }
    if (!user->Shows(dialog, step.text)) return G_SOURCE_CONTINUE;
    user->mInput.Tap(XK_Return);
    user->mTyped = false;
    ++user->mNext;
    return user->Done() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }

  void Record(GtkWindow *chooser) {
    mChooserTitle = gtk_window_get_title(chooser);
    mChooserModal = gtk_window_get_modal(chooser);
    GtkWindow *owner = gtk_window_get_transient_for(chooser);
    mOwnerTitle = owner != nullptr ? gtk_window_get_title(owner) : "";
  }

  void Type(const Step &step) {
    if (step.selectAllFirst) {
      mInput.Key(XK_Control_L, true);
      mInput.Tap(XK_a);
      mInput.Key(XK_Control_L, false);
    }
    for (char c : step.text)
      mInput.Tap(static_cast<unsigned long>(c));  // these characters are their own keysyms
  }

  // Whether the dialog's entry shows just the text typed, so that Return confirms that. The file
  // chooser completes a name from its folder once it has read it, which may come while or after
  // the keys arrive: the completion it adds, selected, is declined with Delete.
  bool Shows(GtkWindow *dialog, const std::string &text) {
    if (text.empty()) return true;
    GtkWidget *focus = gtk_window_get_focus(dialog);
    if (!GTK_IS_ENTRY(focus)) return false;
    const std::string shown = gtk_entry_get_text(GTK_ENTRY(focus));
    int start = 0;
    int end = 0;
    if (shown != text && shown.starts_with(text) &&
        gtk_editable_get_selection_bounds(GTK_EDITABLE(focus), &start, &end) && size_t(start) == text.size())
      mInput.Tap(XK_Delete);
    return shown == text;
  }

  XTestInput &mInput;
  std::vector<Step> mSteps;
  size_t mNext = 0;
  bool mTyped = false;
  unsigned mSource = 0;
};

// A shown, active main window titled "owner" for a test application, a temporary folder with a
// "chosen" folder in it, and real X input.
class FileDialogGuiTest : public testing::Test {
protected:
  void SetUp() override {
    // The file chooser keeps its own settings; a test's go nowhere.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    if (const std::string skip = XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    ASSERT_TRUE(std::filesystem::create_directory(mRoot / "chosen"));
    Platform::WindowOptions options;
    options.title = "owner";
    options.clientRect = {100, 100, 400, 300};
    mOwner = OSWindow::Create(options, LRenderer::kTypeGdiPlus, u"FileDialogTestWindow");
    ASSERT_EQ(mOwner->CreateRenderer(LRenderer::kTypeGdiPlus), S_OK);
    mOwner->ShowWindow(Platform::kShowNormal);
    mOwner->SetFocus();
    ASSERT_TRUE(XTestInput::PumpUntil([&] { return mOwner->IsActive(); }));
  }

  void TearDown() override {
    if (mOwner != nullptr)
      mOwner->EndModal(0);  // outside a modal loop: closes the window
    XTestInput::PumpPending();
  }

  // Saves through the dialog from an event of a running message loop, the user playing the
  // steps; the number of idle passes the loop ran while the dialog was up.
  BVRESULT SaveFromLoop(const RCPtr<LFileDialog> &dialog, User &user, int &idleInside) {
    BVRESULT result = E_NOTIMPL;
    bool inside = false;
    Platform::MessageLoop loop([&](int) {
      if (inside)
        ++idleInside;
      return false;
    });
    struct Call {
      std::function<void()> run;
    } call{[&] {
      inside = true;
      result = dialog->Save(kFilter, u"*.kvzp", u"Save Program", -1);
      inside = false;
      loop.End(0);
    }};
    g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
          static_cast<Call *>(data)->run();
          return G_SOURCE_REMOVE;
        },
        &call);
    // The chooser reads its folder on GIO's threads, which the sanitizer builds slow down most.
    const BV::Test::DialogDeadline deadline(std::chrono::seconds(10 * Platform::kTimeScale));
    loop.Run();
    EXPECT_TRUE(user.Done());
    return result;
  }

  BV::Test::TemporaryFolder mRoot;
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create();
  std::unique_ptr<XTestInput> mInput;
  OSWindow *mOwner = nullptr;
};

TEST_F(FileDialogGuiTest, TypedNameIsSavedWithTheDefaultExtensionInTheChosenFolder) {
  const RCPtr<LFileDialog> dialog = LFileDialog::Create(Wide(mRoot.Path()));
  const std::string saved = mRoot / "chosen/foo.kvzp";
  int idleInside = 0;
  {
    User user(*mInput, {{GTK_TYPE_FILE_CHOOSER_DIALOG, "chosen/foo", true}});
    EXPECT_EQ(SaveFromLoop(dialog, user, idleInside), S_OK);
    EXPECT_EQ(user.mChooserTitle, "Save Program");
    EXPECT_TRUE(user.mChooserModal);
    EXPECT_EQ(user.mOwnerTitle, "owner");
  }
  EXPECT_EQ(dialog->GetFileName(), Wide(saved));
  EXPECT_EQ(dialog->GetFolder(), Wide(mRoot / "chosen"));
  EXPECT_EQ(idleInside, 0);

  // Now that the file is there, the dialog opens in its folder and asks before "foo" replaces it.
  BV::Test::WriteTextFile(saved, "x");
  {
    User user(*mInput, {{GTK_TYPE_FILE_CHOOSER_DIALOG, "foo", true}, {GTK_TYPE_MESSAGE_DIALOG, "", false}});
    EXPECT_EQ(SaveFromLoop(dialog, user, idleInside), S_OK);
  }
  EXPECT_EQ(dialog->GetFileName(), Wide(saved));
  EXPECT_EQ(idleInside, 0);
}

}  // namespace
