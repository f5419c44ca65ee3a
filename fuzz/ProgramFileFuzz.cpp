// Loads arbitrary bytes as a program file into the editor's engine. Every load gives one of the
// load results; a failed load leaves the engine's values as they were; a successful one leaves
// 7-bit values only, which a save writes to a file that loads again to the same values. Reads
// outside the input, leaks, hangs and undefined behaviour show under the sanitizers; a broken
// rule traps.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/model/ParamLayout.h"
#include "editor/model/PresetManager.h"
#include "editor/model/RootModuleEngine.h"
#include "support/EngineBytes.h"

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

// One engine and its program-file manager for the whole run, and a folder of its own for the
// files, removed at the end.
class Loader {
public:
  Loader() : mEngine(BV::LPresetEditorAppEngine::Create()) {
    mEngine->Initialize(0);
    const BV::RCPtr<LRootModuleEngine> engine = mEngine;
    mManager = BV::LPresetManager::Create([engine] { return engine; });
    std::string folder = (std::filesystem::temp_directory_path() / "ferros-fuzz-XXXXXX").string();
    Check(::mkdtemp(folder.data()) != nullptr);
    mFolder = folder;
  }
  ~Loader() {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  int32_t Load(const uint8_t *data, size_t size) {
    const std::string path = mFolder + "/input.kvzp";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                  static_cast<std::streamsize>(size));
    return mManager->LoadPresetFile(Wide(path));
  }

  // Saves the engine's values and loads them back.
  int32_t SaveAndLoad() {
    const BV::WString path = Wide(mFolder + "/saved.kvzp");
    Check(mManager->SavePresetFile(path) == S_OK);
    return mManager->LoadPresetFile(path);
  }

  std::vector<uint8_t> Values() const { return BV::Test::EngineBytes(*mEngine); }

private:
  static BV::WString Wide(const std::string &path) {
    BV::WString wide;
    wide.AssignFromNarrow(path.c_str());
    return wide;
  }

  BV::RCPtr<BV::LPresetEditorAppEngine> mEngine;
  BV::RCPtr<BV::LPresetManager> mManager;
  std::string mFolder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Loader loader;
  const std::vector<uint8_t> before = loader.Values();
  const int32_t result = loader.Load(data, size);
  Check(result >= BV::kPresetFileWrongDevice && result <= BV::kPresetFileLoaded);
  const std::vector<uint8_t> after = loader.Values();
  if (result != BV::kPresetFileLoaded) {
    Check(after == before);
    return 0;
  }
  Check(after.size() == BV::ParamLayout::kParamCount);
  for (uint8_t value : after)
    Check(value <= 0x7F);
  Check(loader.SaveAndLoad() == BV::kPresetFileLoaded && loader.Values() == after);
  return 0;
}
