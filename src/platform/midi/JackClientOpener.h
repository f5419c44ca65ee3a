#pragma once

#include <functional>

#include <jack/types.h>

namespace BV::Platform {

// How the MIDI layer opens a JACK client of its own: on the server that the loaded libjack reaches
// (JackProcessClient), never starting one; null when no server answers. The layer's one JACK client (JackProcessClient)
// opens here, on the MIDI layer's thread.
using JackClientOpener = std::function<jack_client_t *(const char *name)>;

// Opens a client named `name` (JACK makes the name unique) with the opener in place: libjack's own
// unless a test has put another there.
jack_client_t *OpenJackClient(const char *name);

// Puts `opener` in the place of libjack's own for the whole process, so that a test can count the
// opens or hold them back; an empty one puts libjack's back.
void SetJackClientOpener(JackClientOpener opener);

}  // namespace BV::Platform
