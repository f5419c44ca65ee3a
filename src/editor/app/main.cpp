#include "editor/app/Application.h"
#include "framework/application/MFCFrameworkApp.h"

namespace {

// The process's driver, made before main runs.
BV::MFCFrameworkApp<LApplication> sDriver;

}  // namespace

int main(int argc, char **argv) { return BV::FrameworkWinMain(argc, argv, -1, u"Splash.png"); }
