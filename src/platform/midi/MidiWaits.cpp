/*
 * Keeps a one-way, process-wide flag with an event and a list of callbacks, all set off by the
 * first GiveUp.
 */
#include "platform/midi/MidiWaits.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace BV::Platform {
namespace {

struct State {
  std::atomic<bool> givenUp{false};
  Event event{false};
  std::mutex mutex;
  std::vector<std::function<void()>> wakes;
};

// Never destroyed: waits may still end during the process's static clean-up.
State &TheState() {
  static State *const state = new State;
  return *state;
}

}  // namespace

void MidiWaits::GiveUp() {
  State &state = TheState();
  std::lock_guard lock(state.mutex);
  // The flag goes up before anything is woken, so a woken wait finds it set.
  if (state.givenUp.exchange(true))
    return;
  state.event.Set();
  for (const std::function<void()> &wake : state.wakes)
    wake();
}

bool MidiWaits::AreGivenUp() {
  return TheState().givenUp;
}

Event &MidiWaits::GivenUp() {
  return TheState().event;
}

// The mutex orders this against GiveUp, so no wake is missed. Wakes run with it held and must not
// call back into either.
void MidiWaits::WhenGivenUp(std::function<void()> wake) {
  State &state = TheState();
  std::lock_guard lock(state.mutex);
  if (state.givenUp)
    wake();
  state.wakes.push_back(std::move(wake));
}

}  // namespace BV::Platform
