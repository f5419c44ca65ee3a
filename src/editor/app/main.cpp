#include "editor/app/Application.h"
#include "framework/application/MFCFrameworkApp.h"
#include "platform/midi/MidiDevices.h"
#include "platform/window/TerminationSignals.h"

namespace {

// The process's driver, made before main runs.
BV::MFCFrameworkApp<LApplication> sDriver;

}  // namespace

int main(int argc, char **argv) {
  // Before anything opens (the MIDI client, the settings) and before any thread starts: a signal
  // asking the program to end then waits for the message loop, which ends the program in order.
  BV::Platform::TerminationSignals::HoldBack();
  // The MIDI system's answer takes longest to come; the window system and the skin load meanwhile.
  BV::Platform::PrepareMidiDevices();
  return BV::FrameworkWinMain(argc, argv, -1, u"Splash.png");
}
