#include "platform/midi/JackHostedPort.h"

namespace BV::Platform {

void JackHostedPort::NoteConnection(const jack_port_t *first, const jack_port_t *second, bool connected) {
  if (!((first == mPort && second == mPeer) || (first == mPeer && second == mPort)))
    return;
  if (connected) {
    mLink = Link::kStanding;
    return;
  }
  // The notices come in the server's order: one before the port's own connection was noticed
  // ends an earlier connection of the port.
  Link standing = Link::kStanding;
  if (mLink.compare_exchange_strong(standing, Link::kLost))
    ++mLosses;
}

}  // namespace BV::Platform
