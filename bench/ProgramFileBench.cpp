// Saving and loading a program file, each beside its baseline in the same run (save_over_plain
// and load_over_plain, each at most 2): a plain write of the same bytes to a new file renamed
// over the old one, and a plain read of the file into memory followed by the same decoding of
// its records. Both sides of the save flush the new file before the rename and the folder after
// it. The files live in /dev/shm where it exists: there a flush costs next to nothing, so the
// disk's time, the same on both sides, does not hide the code's. The plain sides leave out work
// that the program must do: the save's reads no value from the engine and skips the replacement's
// safety steps (following links, keeping the mode, a name of its own); the load's (below) hands
// no value to the engine and opens the file without making sure it is a regular one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "editor/model/PresetManager.h"
#include "editor/model/RootModuleEngine.h"

namespace {

using namespace BV;

std::filesystem::path BenchFolder() {
  const std::filesystem::path memory("/dev/shm");
  return std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
}

// A manager on an initialised engine, and a program-file path.
struct ProgramFileSetup {
  ProgramFileSetup() : engine(LPresetEditorAppEngine::Create()) {
    engine->Initialize(0);
    RCPtr<LRootModuleEngine> shared = engine;
    manager = LPresetManager::Create([shared] { return shared; });
    const std::filesystem::path file = BenchFolder() / ("ferros-bench-" + std::to_string(::getpid()) + ".kvzp");
    path.AssignFromNarrow(file.string().c_str());
    systemPath = file.string();
    folder = file.parent_path().string();
  }
  ~ProgramFileSetup() { std::remove(systemPath.c_str()); }

  // The bytes of a saved file; empty when it could not be saved.
  std::vector<uint8_t> SavedBytes() {
    std::vector<uint8_t> bytes;
    if (manager->SavePresetFile(path) != S_OK)
      return bytes;
    const int fd = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC);
    bytes.resize(static_cast<size_t>(std::filesystem::file_size(systemPath)));
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      bytes.clear();
    ::close(fd);
    return bytes;
  }

  RCPtr<LPresetEditorAppEngine> engine;
  RCPtr<LPresetManager> manager;
  WString path;
  std::string systemPath;
  std::string folder;
};

// The same bytes written to a new file, flushed, renamed over the old one, and the folder flushed;
// false when any step failed.
bool PlainWriteAndRename(const ProgramFileSetup &setup, const std::vector<uint8_t> &bytes) {
  const std::string temporary = setup.systemPath + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const bool written =
      fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  const int folder = ::open(setup.folder.c_str(), O_RDONLY | O_CLOEXEC);
  const bool renamed = written && std::rename(temporary.c_str(), setup.systemPath.c_str()) == 0 && ::fsync(folder) == 0;
  ::close(folder);
  return renamed;
}

void SaveProgramFile(benchmark::State &state) {
  ProgramFileSetup setup;
  const std::vector<uint8_t> bytes = setup.SavedBytes();
  if (bytes.empty()) {
    state.SkipWithError("the program file could not be saved");
    return;
  }
  bool failed = false;
  BV::Bench::SideBySide sides("save", "plain");
  for (auto _ : state) {
    sides.Step(
        state, [&] { failed |= setup.manager->SavePresetFile(setup.path) != S_OK; },
        [&] { failed |= !PlainWriteAndRename(setup, bytes); });
  }
  if (failed)
    state.SkipWithError("the file could not be written");
  sides.Report(state);
}
BENCHMARK(SaveProgramFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The file read whole into memory, and every record decoded as the loader decodes it; with
// `apply`, each value is also handed to the engine as the loader hands it. False when any step
// failed.
bool PlainReadAndDecode(const ProgramFileSetup &setup, bool apply) {
  const RCPtr<LIBuffer> file = LPresetManager::FileBuffer::Create();
  const int fd = ::open(setup.systemPath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    ::close(fd);
    return false;
  }
  file->SetSize(static_cast<uint32_t>(info.st_size));
  const bool read = ::read(fd, file->GetData(), file->GetSize()) == info.st_size;
  ::close(fd);
  if (!read)
    return false;
  uint32_t index = 0;
  uint32_t type = 0;
  Variant value;
  for (uint32_t offset = 12; offset < file->GetSize();) {
    const int32_t length = LPresetManager::DecodePresetRecord(*file, offset, index, value, type);
    if (length < 0)
      return false;
    if (apply)
      setup.engine->SetParamValue(ParamDescriptor(static_cast<int32_t>(index)), value);
    offset += static_cast<uint32_t>(length);
  }
  benchmark::DoNotOptimize(value);
  return true;
}

// Loading beside a plain read and decode of the same file (load_over_plain), and beside the same
// with every value handed to the engine (load_over_apply): how much of a load is the engine's
// own work. The plain side does not compare like with like: it hands no value to the engine,
// which a load must, and the engine takes its cache's lock for every value it is handed (the
// root module's lock the load takes once); load_over_apply is the like-for-like figure.
void LoadProgramFile(benchmark::State &state) {
  ProgramFileSetup setup;
  if (setup.SavedBytes().empty()) {
    state.SkipWithError("the program file could not be saved");
    return;
  }
  bool failed = false;
  BV::Bench::SideBySide sides("load", "plain");
  double applySeconds = 0.0;
  double loadSeconds = 0.0;
  for (auto _ : state) {
    sides.Step(
        state, [&] { failed |= setup.manager->LoadPresetFile(setup.path) != kPresetFileLoaded; },
        [&] { failed |= !PlainReadAndDecode(setup, false); });
    applySeconds += BV::Bench::SecondsOf([&] { failed |= !PlainReadAndDecode(setup, true); });
    loadSeconds += BV::Bench::SecondsOf([&] { failed |= setup.manager->LoadPresetFile(setup.path) != kPresetFileLoaded; });
  }
  if (failed)
    state.SkipWithError("the program file could not be loaded");
  sides.Report(state);
  state.counters["load_over_apply"] = applySeconds > 0 ? loadSeconds / applySeconds : 0.0;
}
BENCHMARK(LoadProgramFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
