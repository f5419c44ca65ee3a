/*
 * Real message boxes are shown on the display and answered with synthetic key presses, and the
 * number each returns is checked. Showing a box blocks until it is answered, so the keys are typed
 * by a GLib timeout that runs inside the box's own wait and has to be set up before the box is
 * shown. A deadline object lives around each call, so that a box nobody answers ends in a failed
 * test and not in a hang. The last test puts a box over an owner window and checks that the loop
 * outside stays idle-free and the owner gets no click.
 */
#include "WindowTestFixture.h"

#include <gtest/gtest-spi.h>

#include <gtk/gtk.h>
#include <X11/keysym.h>

#include <chrono>
#include <vector>

#include "platform/thread/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "support/DialogDeadline.h"
#include "support/ShownMessageBox.h"

namespace {

using BV::Platform::MessageBox;
using BV::Platform::MessageLoop;
using BV::Platform::RectI;
using BV::Test::RecordingWindowEvents;
using BV::Test::ShownMessageBox;
using BV::Test::XTestInput;

class MessageBoxGuiTest : public BV::Test::WindowTestFixture {
protected:
  // How long a box may wait for its keys.
  static constexpr std::chrono::seconds kAnswerLimit{10 * BV::Platform::kTimeScale};

  // Shared between a test and the timeout that answers for it. The timeout keeps only a pointer,
  // so the object must outlive it; the title is filled in when the box is seen.
  struct Answering {
    XTestInput *input;
    std::vector<unsigned long> keys;
    std::string title;
  };

  // Types the keys into the message box once it is on the screen, from inside its wait.
  static void AnswerWhenShown(Answering &answering) {
    g_timeout_add(10,
                  [](gpointer data) -> gboolean {
                    auto *answering = static_cast<Answering *>(data);
                    GtkWidget *box = ShownMessageBox();
                    // Synthetic keys go to whichever window has the focus, so a box that is shown
                    // but not yet active is not enough. Until then the timeout looks again every
                    // 10 ms.
                    if (box == nullptr || !gtk_window_is_active(GTK_WINDOW(box))) return G_SOURCE_CONTINUE;
                    // The title is copied before any key is typed, since the keys may close the
                    // box that owns the string.
                    answering->title = gtk_window_get_title(GTK_WINDOW(box));
                    for (unsigned long key : answering->keys) answering->input->Tap(key);
                    return G_SOURCE_REMOVE;
                  },
                  &answering);
  }
};

TEST_F(MessageBoxGuiTest, KeysAnswerWithTheButtonsIdAndEscapeAsWindowsDoes) {
  struct Case {
    const char *name;
    uint32_t style;
    std::vector<unsigned long> keys;
    int answer;
  };
  // The lowest digit of the style picks the buttons, and 0x100 or 0x200 makes the second or third
  // one the default. So 0x124 is Yes/No with No as default, and Return answers 7. Where Escape is
  // ignored, the Return after it shows that the box was still open.
  const std::vector<Case> cases = {
      {"OK box, Return", 0x10, {XK_Return}, 1},
      {"OK box, Escape answers OK", 0x40, {XK_Escape}, 1},
      {"OK/Cancel, Escape answers Cancel", 0x01, {XK_Escape}, 2},
      {"Yes/No, Return takes the first button", 0x24, {XK_Return}, 6},
      {"Yes/No with the second button as default", 0x124, {XK_Return}, 7},
      {"Yes/No ignores Escape", 0x04, {XK_Escape, XK_Return}, 6},
      {"Yes/No/Cancel, third default", 0x203, {XK_Return}, 2},
      {"Abort/Retry/Ignore, Right arrow to Retry", 0x02, {XK_Right, XK_Return}, 4},
      {"Retry/Cancel", 0x105, {XK_Return}, 2},
  };
  for (const Case &testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Answering answering{mInput.get(), testCase.keys, {}};
    AnswerWhenShown(answering);
    const BV::Test::DialogDeadline deadline(kAnswerLimit);
    EXPECT_EQ(MessageBox::Show(nullptr, "Text of the box", "Caption", testCase.style), testCase.answer);
    EXPECT_EQ(answering.title, "Caption");
    // The box must be gone before the next case starts, or that case's timeout would find this one
    // and type into it.
    EXPECT_EQ(ShownMessageBox(), nullptr);
  }
}

// A box whose keys never come does not keep its test waiting: at the deadline it is answered with
// its default button, and the test fails.
TEST_F(MessageBoxGuiTest, ABoxLeftUnansweredIsClosedAtTheDeadlineAndFailsTheTest) {
  struct Case {
    const char *name;
    uint32_t style;
    int answer;
  };
  const std::vector<Case> cases = {
      {"OK box", 0x40, 1},
      {"Yes/No, which Escape cannot close", 0x24, 6},
      {"Yes/No/Cancel, third default", 0x203, 2},
  };
  for (const Case &testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Zero is not the answer of any button used here, so a call that did not store its result
    // would show.
    int answer = 0;
    // Passes only if the block raises exactly one non-fatal failure holding this text. The
    // deadline's failure is caught here and does not fail this test. Unlike the fatal form, this
    // macro lets the block use the test's local variables.
    EXPECT_NONFATAL_FAILURE(
        {
          const BV::Test::DialogDeadline deadline(std::chrono::milliseconds(300));
          answer = MessageBox::Show(nullptr, "Nobody answers", "Unanswered", testCase.style);
        },
        "the dialog \"Unanswered\" was still open after 300 ms");
    EXPECT_EQ(answer, testCase.answer);
    EXPECT_EQ(ShownMessageBox(), nullptr);
  }
}

TEST_F(MessageBoxGuiTest, ModalOverItsOwnerWithoutIdlePassesInside) {
  RecordingWindowEvents events;
  auto owner = Open(events, {100, 100, 400, 300});
  // The ticks keep coming every 10 ms while the box is up, so there are events that could start an
  // idle pass if the outer loop were not held.
  owner->StartTimer(10);
  Focus(*owner, events);
  int idleInside = 0;
  bool inside = false;
  int answer = 0;
  Answering answering{mInput.get(), {XK_Return}, {}};
  MessageLoop *running = nullptr;
  MessageLoop loop([&](int count) {
    if (inside) ++idleInside;
    // The box is shown once: afterwards `answer` is no longer 0, and later passes skip this block.
    if (count == 0 && answer == 0) {
      // A click on the owner while the box is up reaches nobody.
      g_timeout_add(10,
                    [](gpointer data) -> gboolean {
                      if (ShownMessageBox() == nullptr) return G_SOURCE_CONTINUE;
                      auto *input = static_cast<XTestInput *>(data);
                      // The point lies inside the owner's rectangle, 10 pixels in from its corner.
                      // This timeout is added before the answering one and waits only for the box
                      // to be shown, not for it to be active.
                      input->MoveTo(110, 110);
                      input->Click(1);
                      return G_SOURCE_REMOVE;
                    },
                    mInput.get());
      AnswerWhenShown(answering);
      const BV::Test::DialogDeadline deadline(kAnswerLimit);
      inside = true;
      answer = MessageBox::Show(owner.get(), "Over its owner", "Owned", 0);
      inside = false;
      running->End(0);
    }
    return false;
  });
  // The callback needs the loop it belongs to, which does not exist yet while the lambda is built.
  // The pointer must be set before Run.
  running = &loop;
  loop.Run();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(idleInside, 0);
  EXPECT_FALSE(events.Has("press"));
}

}  // namespace
