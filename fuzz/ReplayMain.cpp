// Feeds every file of the folders (or the files) named on the command line to a fuzz target, in
// name order, as libFuzzer replays a corpus: a fault shows as a crash, a trap or a sanitizer's
// report, and the last name printed is the input that caused it. Nothing to replay is a failure,
// so that a corpus that is not where it should be is not taken for a clean one.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<std::filesystem::path> Inputs(const std::filesystem::path &argument) {
  std::vector<std::filesystem::path> inputs;
  if (!std::filesystem::is_directory(argument))
    return {argument};
  for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(argument))
    if (entry.is_regular_file())
      inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// The input in a block of exactly its size, as libFuzzer hands it over, so that a read past its
// end reaches no byte of the program's.
void Replay(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), input.get());
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(input.get(), bytes.size());
}

}  // namespace

int main(int argc, char **argv) {
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::filesystem::path &path : Inputs(argv[i])) {
      Replay(path);
      ++count;
    }
  }
  std::printf("%zu inputs replayed\n", count);
  return count > 0 ? 0 : 1;
}
