/*
 * Opens JACK clients through a replaceable process-wide opener, or through libjack when none is
 * set.
 */
#include "platform/midi/JackClientOpener.h"

#include <mutex>

#include <jack/jack.h>

namespace BV::Platform {
namespace {

std::mutex gMutex;
JackClientOpener gOpener;

}  // namespace

jack_client_t *OpenJackClient(const char *name) {
  JackClientOpener opener;
  {
    // Copied under the lock but called after it, so a slow open does not hold up
    // SetJackClientOpener.
    std::lock_guard lock(gMutex);
    opener = gOpener;
  }
  if (opener)
    return opener(name);
  jack_status_t status;
  return jack_client_open(name, JackNoStartServer, &status);
}

void SetJackClientOpener(JackClientOpener opener) {
  std::lock_guard lock(gMutex);
  gOpener = std::move(opener);
}

}  // namespace BV::Platform
