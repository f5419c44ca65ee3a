/*
 * Message loops run on GLib's main context, and the tests check when the idle callback is called,
 * with which count, and how a loop ends. The callback does the work of a test: it notes the pass,
 * puts events or closes in the queue, and asks for another pass by returning true. A loop is ended
 * either by its own End, whose value Run returns, or by a posted quit, which passes through nested
 * loops to the outermost. Because the callback is built before its loop, most tests hand it the
 * loop through a pointer set just before Run.
 */
#include "WindowTestFixture.h"

#include <gtk/gtk.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/window/MessageLoop.h"

namespace {

using BV::Platform::MessageLoop;
using BV::Platform::RectI;
using BV::Platform::Window;
using BV::Test::RecordingWindowEvents;
using BV::Test::XTestInput;

constexpr RectI kRect{100, 100, 200, 150};

class MessageLoopGuiTest : public BV::Test::WindowTestFixture {
protected:
  // Puts an event for the shown test window into the window system's queue as if the display
  // had sent it. GDK holds a pointer move back until another event follows it.
  static void Put(GdkEventType type, double rootX = 0, double rootY = 0) {
    GList *toplevels = gtk_window_list_toplevels();
    GdkWindow *window = nullptr;
    for (GList *item = toplevels; item != nullptr; item = item->next) {
      // Toplevels that are not mapped are passed over. If several are mapped the last one in the
      // list is taken, so a test that calls this should show one window only.
      if (gtk_widget_get_mapped(GTK_WIDGET(item->data))) window = gtk_widget_get_window(GTK_WIDGET(item->data));
    }
    // The list belongs to the caller, the widgets in it do not.
    g_list_free(toplevels);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(window, nullptr);
    GdkEvent *event = gdk_event_new(type);
    // gdk_event_free gives up a reference to the window, so the event needs one of its own.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    if (type == GDK_MOTION_NOTIFY) {
      event->motion.x_root = rootX;
      event->motion.y_root = rootY;
      // A new event has no device, and a pointer event is expected to name the one it came from.
      gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    } else if (type == GDK_EXPOSE) {
      const cairo_rectangle_int_t area{0, 0, 10, 10};
      event->expose.area = {0, 0, 10, 10};
      // The event owns this region, and gdk_event_free destroys it.
      event->expose.region = cairo_region_create_rectangle(&area);
    }
    // GDK queues a copy, so the event is still ours to free.
    gdk_event_put(event);
    gdk_event_free(event);
  }

  // Handles events until none came for a while: what earlier tests and the window's showing set
  // off is over.
  static void Settle() {
    auto quietSince = std::chrono::steady_clock::now();
    // Every handled event starts the 50 ms again. A source that fires more often than that, such
    // as a 10 ms window timer, would keep this from returning, so call it before starting one.
    while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(50)) {
      if (g_main_context_iteration(nullptr, FALSE)) {
        quietSince = std::chrono::steady_clock::now();
      } else {
        g_usleep(1000);
      }
    }
  }

  // Ends the loop after a short while in which nothing should start an idle period.
  static void EndSoon(MessageLoop &loop, int result) {
    struct Ending {
      MessageLoop *loop;
      int result;
    };
    // The Ending is on the heap because this function returns long before the timeout fires; the
    // destroy callback deletes it when the source goes. The loop itself must still exist after the
    // 100 ms.
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 100,
        [](gpointer data) -> gboolean {
          auto *ending = static_cast<Ending *>(data);
          ending->loop->End(ending->result);
          return G_SOURCE_REMOVE;
        },
        new Ending{&loop, result}, [](gpointer data) { delete static_cast<Ending *>(data); });
  }
};

TEST_F(MessageLoopGuiTest, IdlePeriodsRunCountsZeroToTwoAndRestartAfterEventsButNotPaintsOrStillMoves) {
  struct Case {
    const char *name;
    int wanted;  // passes answer true while the count is below this
    std::vector<int> counts;
  };
  const std::vector<Case> cases = {
      {"idle work wanted throughout", 99, {0, 1, 2, 0, 1, 2}},
      {"idle work done after the second pass", 1, {0, 1, 0, 1}},
  };
  double point = 500;
  for (const Case &testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // Each case moves to a point of its own, so its first move is a real one and not a repeat of
    // the last case's position.
    point += 10;
    RecordingWindowEvents events;
    auto window = Open(events, kRect);
    // Events left over from showing the window would start idle periods of their own and add to
    // the counts.
    Settle();
    std::vector<int> counts;
    int periods = 0;
    MessageLoop *running = nullptr;
    MessageLoop loop([&](int count) {
      counts.push_back(count);
      const bool more = count < testCase.wanted;
      // Returns early while the period goes on; what follows runs once at its end. With `wanted`
      // 99 that is at count 2, although the callback still answers true there. With `wanted` 1,
      // count 0 asks for more and count 1 ends the period.
      if (more && count < MessageLoop::kLastIdleCount) return true;
      if (++periods == 1) {
        Put(GDK_MOTION_NOTIFY, point, point);  // a move to a new point
        Put(GDK_EXPOSE);
      } else if (periods == 2) {
        // Neither of these events may start a third period, which would add another 0 to the
        // counts before the loop is ended 100 ms later.
        Put(GDK_MOTION_NOTIFY, point, point);  // the pointer did not move
        Put(GDK_EXPOSE);
        EndSoon(*running, 0);
      }
      return more;
    });
    running = &loop;
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(counts, testCase.counts);
  }
}

TEST_F(MessageLoopGuiTest, TimerTicksStartIdlePeriods) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  window->StartTimer(10);
  int periods = 0;
  MessageLoop *running = nullptr;
  MessageLoop loop([&](int count) {
    // Only count 0 marks a new period. Each period asks for no further pass, so the loop needs an
    // event, here a tick, to begin the next.
    if (count == 0 && ++periods == 5) running->End(1);
    return false;
  });
  running = &loop;
  EXPECT_EQ(loop.Run(), 1);
  EXPECT_EQ(periods, 5);
}

TEST_F(MessageLoopGuiTest, PendingPaintsAreDoneBeforeTheNextIdlePass) {
  RecordingWindowEvents events;
  auto window = Open(events, kRect);
  size_t paintsAtSecondPass = 0;
  MessageLoop *running = nullptr;
  MessageLoop loop([&](int count) {
    if (count == 0) {
      // Paints from showing the window are dropped, so that only the one asked for on the next
      // line is counted.
      events.paints.clear();
      window->InvalidateRect({10, 10, 20, 20});
      // Asks for a second pass straight away; the paint has to be done between the two.
      return true;
    }
    paintsAtSecondPass = events.paints.size();
    running->End(0);
    return false;
  });
  running = &loop;
  loop.Run();
  EXPECT_EQ(paintsAtSecondPass, 1u);
}

TEST_F(MessageLoopGuiTest, PostedClosesRunBeforeTheQuitThatFollowsThem) {
  RecordingWindowEvents first;
  RecordingWindowEvents second;
  RecordingWindowEvents gone;
  auto a = Open(first, kRect);
  auto b = Open(second, {400, 100, 200, 150});
  auto c = std::make_unique<Window>(BV::Platform::WindowOptions{}, gone);
  std::vector<std::string> order;
  // The hook runs after the line was added, so the last line is the event that just came.
  first.onEvent = [&] { order.push_back("first " + first.lines.back()); };
  second.onEvent = [&] { order.push_back("second " + second.lines.back()); };
  MessageLoop loop([&](int count) {
    if (count == 0 && order.empty()) {
      a->PostClose();
      c->PostClose();
      MessageLoop::PostQuit();
      // This close is posted after the quit and is still expected before Run returns.
      b->PostClose();
      c.reset();  // a window that goes takes its posted close with it
      order.push_back("posted");
    }
    return false;
  });
  EXPECT_EQ(loop.Run(), MessageLoop::kQuit);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "first close", "second close"}));
  EXPECT_FALSE(gone.Has("close"));
}

TEST_F(MessageLoopGuiTest, QuitLeavesNestedLoopsWithMinusOneAndEndingOneLoopKeepsTheOuter) {
  std::vector<std::string> order;
  MessageLoop outer([&](int count) {
    // All the work is done in the very first pass; once something is in `order`, later passes do
    // nothing.
    if (count != 0 || !order.empty()) return false;
    order.push_back("outer idle");
    MessageLoop *modalLoop = nullptr;
    MessageLoop modal([&](int) {
      // Ending the modal loop makes only its own Run return 2; the outer callback carries on after
      // it.
      modalLoop->End(2);
      return false;
    });
    modalLoop = &modal;
    order.push_back("modal " + std::to_string(modal.Run()));
    MessageLoop inner([&](int innerCount) {
      if (innerCount == 0) {
        order.push_back("inner idle");
        // The quit is posted in the innermost loop. Its Run returns -1 first, and the outer Run
        // does the same once this callback is back.
        MessageLoop::PostQuit();
      }
      return false;
    });
    order.push_back("inner " + std::to_string(inner.Run()));
    return false;
  });
  order.push_back("outer " + std::to_string(outer.Run()));
  EXPECT_EQ(order, (std::vector<std::string>{"outer idle", "modal 2", "inner idle", "inner -1", "outer -1"}));

  // The outermost loop took the quit: the next loop runs until it is ended.
  MessageLoop next([](int) { return false; });
  g_idle_add(
      [](gpointer data) -> gboolean {
        static_cast<MessageLoop *>(data)->End(7);
        return G_SOURCE_REMOVE;
      },
      &next);
  EXPECT_EQ(next.Run(), 7);
}

TEST_F(MessageLoopGuiTest, WakeFromAnotherThreadStartsAnIdlePeriod) {
  // Handles what is still waiting, so that it does not start the second period in place of the
  // wake.
  XTestInput::PumpPending();
  int periods = 0;
  std::thread waker;
  MessageLoop *running = nullptr;
  MessageLoop loop([&](int count) {
    if (count != 0) return false;
    if (++periods == 1) {
      waker = std::thread([] { MessageLoop::Wake(); });
    } else {
      running->End(periods);
    }
    return false;
  });
  running = &loop;
  EXPECT_EQ(loop.Run(), 2);
  // The thread was started inside Run. It must be joined before it goes out of scope, since
  // destroying a joinable std::thread terminates the program.
  waker.join();
}

}  // namespace
