#include "editor/app/Application.h"
#include "framework/application/MFCFrameworkApp.h"
#include "platform/midi/MidiDevices.h"

namespace {

// The process's driver, made before main runs.
BV::MFCFrameworkApp<LApplication> sDriver;

}  // namespace

int main(int argc, char **argv) {
  // The MIDI system's answer takes longest to come; the window system and the skin load meanwhile.
  BV::Platform::PrepareMidiDevices();
  return BV::FrameworkWinMain(argc, argv, -1, u"Splash.png");
}
