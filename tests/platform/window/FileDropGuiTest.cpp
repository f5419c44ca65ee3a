/*
 * Drives a real GTK drag with synthetic mouse input, from a source window in the same process onto
 * the window being tested, and checks both ends. The window's side is read from the text lines
 * that RecordingWindowEvents collects; the source's side is the action GTK reports when the drag
 * ends. Both windows need their events handled while the pointer moves, so the tests pump events
 * between steps until a condition holds or a time has passed.
 */
#include "WindowTestFixture.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

using BV::Platform::RectI;
using BV::Test::RecordingWindowEvents;
using BV::Test::XTestInput;

constexpr RectI kTarget{400, 100, 200, 150};

// A window of another part of the desktop that files are dragged from: its drag offers a URI list.
class DragSource {
public:
  DragSource() {
    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(mWindow), 100, 100);
    gtk_window_set_default_size(GTK_WINDOW(mWindow), 150, 100);
    GtkTargetEntry target{const_cast<gchar *>("text/uri-list"), 0, 0};
    // Both actions are offered, so ending on GDK_ACTION_COPY is the target's choice and not the
    // only option.
    gtk_drag_source_set(mWindow, GDK_BUTTON1_MASK, &target, 1, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    g_signal_connect(mWindow, "drag-data-get", G_CALLBACK(GiveUris), nullptr);
    g_signal_connect(mWindow, "drag-end", G_CALLBACK(Ended), this);
    gtk_widget_show(mWindow);
  }
  ~DragSource() { gtk_widget_destroy(mWindow); }

  bool ended = false;
  GdkDragAction action = GdkDragAction(0);

private:
  static void GiveUris(GtkWidget *, GdkDragContext *, GtkSelectionData *data, guint, guint, gpointer) {
    // The web address in the middle must be missing from the files the window is told of, and %20
    // must come out as a space.
    const gchar *uris[] = {"file:///tmp/one.kvzp", "http://example.org/page", "file:///tmp/two%20words.kvzp", nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar **>(uris));
  }
  static void Ended(GtkWidget *, GdkDragContext *context, gpointer data) {
    auto *self = static_cast<DragSource *>(data);
    self->ended = true;
    self->action = gdk_drag_context_get_selected_action(context);
  }

  GtkWidget *mWindow;
};

class FileDropGuiTest : public BV::Test::WindowTestFixture {
protected:
  // Presses in the source and moves in small steps to the point, the drag going on meanwhile.
  void DragTo(int x, int y) {
    mInput->MoveTo(150, 150);
    mInput->Button(1, true);
    // Integer steps from (150, 150): towards (500, 175) the first goes to (167, 151), the
    // twentieth exactly to the given point.
    for (int step = 1; step <= 20; ++step) {
      mInput->MoveTo(150 + (x - 150) * step / 20, 150 + (y - 150) * step / 20);
      // The condition never holds, so this handles events for the full 15 ms.
      XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(15));
    }
  }
};

TEST_F(FileDropGuiTest, DroppedLocalFilesReachTheWindowAsACopyWithoutALeaveBeforeTheDrop) {
  RecordingWindowEvents events;
  auto window = Open(events, kTarget);
  DragSource source;
  DragTo(500, 175);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("drag over"); })) << testing::PrintToString(events.lines);
  mInput->MoveTo(505, 180);
  mInput->Button(1, false);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return source.ended; }));
  // Keeps handling events after the drag has ended, so a late leave would still be recorded.
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  const std::vector<std::string> drag = events.Only({"drag", "drop"});
  ASSERT_GE(drag.size(), 3u) << testing::PrintToString(drag);
  EXPECT_EQ(drag.front(), "drag enter /tmp/one.kvzp /tmp/two words.kvzp");
  // Relative to the window's corner: 505 - 400 and 180 - 100.
  EXPECT_EQ(drag.back(), "drop at 105,80");
  EXPECT_FALSE(events.Has("drag leave"));
  EXPECT_EQ(source.action, GDK_ACTION_COPY);
}

TEST_F(FileDropGuiTest, RefusedFilesAreNotDroppedAndLeavingTheWindowIsReported) {
  RecordingWindowEvents events;
  events.dropAnswer = false;
  auto window = Open(events, kTarget);
  DragSource source;
  DragTo(500, 175);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("drag over"); })) << testing::PrintToString(events.lines);
  mInput->MoveTo(300, 400);  // out of the window again
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return events.Has("drag leave"); }));
  mInput->MoveTo(505, 180);
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  mInput->Button(1, false);
  ASSERT_TRUE(XTestInput::PumpUntil([&] { return source.ended; }));
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(source.action, GdkDragAction(0)) << "nothing was copied";
  EXPECT_EQ(events.Only({"drag enter"}).size(), 2u) << "the drag came back: a new enter";
  // One leave comes from moving out to (300, 400), the other from releasing the button over the
  // window that refused.
  EXPECT_EQ(events.Only({"drag leave", "drop"}), (std::vector<std::string>{"drag leave", "drag leave"}))
      << "a drag nobody takes is not dropped: " << testing::PrintToString(events.lines);
}

}  // namespace
