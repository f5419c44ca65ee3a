#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/model/PresetManager.h"
#include "editor/model/RootModuleEngine.h"

namespace {

using namespace BV;

// A manager on an initialised engine, and a program-file path in the temporary folder.
struct ProgramFileSetup {
  ProgramFileSetup() : engine(LPresetEditorAppEngine::Create()) {
    engine->Initialize(0);
    RCPtr<LRootModuleEngine> shared = engine;
    manager = LPresetManager::Create([shared] { return shared; });
    const std::string file = (std::filesystem::temp_directory_path() / "ferros-bench.kvzp").string();
    path.AssignFromNarrow(file.c_str());
    systemPath = file;
  }
  ~ProgramFileSetup() { std::remove(systemPath.c_str()); }

  RCPtr<LPresetEditorAppEngine> engine;
  RCPtr<LPresetManager> manager;
  WString path;
  std::string systemPath;
};

void SaveProgramFile(benchmark::State &state) {
  ProgramFileSetup setup;
  for (auto _ : state)
    benchmark::DoNotOptimize(setup.manager->SavePresetFile(setup.path));
}
BENCHMARK(SaveProgramFile);

void LoadProgramFile(benchmark::State &state) {
  ProgramFileSetup setup;
  if (setup.manager->SavePresetFile(setup.path) != S_OK) {
    state.SkipWithError("the program file could not be saved");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(setup.manager->LoadPresetFile(setup.path));
}
BENCHMARK(LoadProgramFile);

}  // namespace
