#pragma once

#include <functional>

#include "platform/thread/Event.h"

namespace BV::Platform {

// Whether the waits on MIDI systems still go on. Once the program is asked to end, nothing waits
// for a keyboard's answer or a server's cycle any more: a Get or Send under way fails at once
// instead of holding the end up, however long its own limit (a hung JACK server never cycles).
// Every member may be called on any thread.
class MidiWaits {
 public:
  // From now on, for the rest of the process, every wait on a MIDI system ends at once as failed,
  // and every wait under way is woken to end so.
  static void GiveUp();
  static bool AreGivenUp();
  // A manual-reset event, set by GiveUp, for a wait on several events.
  static Event &GivenUp();
  // Has `wake` called by GiveUp (at once when it came already): it wakes waits that sleep on
  // something of their own. `wake` must stay valid for the rest of the process.
  static void WhenGivenUp(std::function<void()> wake);
};

}  // namespace BV::Platform
