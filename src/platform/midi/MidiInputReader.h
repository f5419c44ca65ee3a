#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace BV::Platform {

// Reads one MIDI input port of the MIDI system: hands the bytes of every event to its sink, on the
// system's own thread, exactly as the system cut them, holding nothing back, from the moment it
// is open until it is destroyed.
class MidiInputReader {
 public:
  using Sink = std::function<void(std::span<const uint8_t> bytes)>;
  virtual ~MidiInputReader() = default;
};

}  // namespace BV::Platform
