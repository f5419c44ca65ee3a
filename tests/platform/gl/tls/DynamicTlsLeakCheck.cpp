// A program that ends with the address checker's leak check while one of its threads holds a
// dynamic thread-local block (of a library it loaded at run time) that starts 16 bytes into a
// page. On glibc 2.25 and later such a block is a plain heap block, but GCC 12's runtime takes a
// block at that offset for the header glibc 2.19 to 2.24 put before it, and reads the two words
// before it as the block's start and size: the leak check then walks memory that is not there.
// The real case is Mesa's software renderer, whose shader compiler (LLVM, loaded with the driver)
// keeps thread-locals on the thread that draws.
//
// Prints "placed" when the block lay there and "not placed" when this allocator never put it
// there; exits 0 unless the leak check fails.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kMisreadOffset = 16;
constexpr int kMostBlocks = 1 << 16;

// Never destroyed: the leak check runs after the program's own destructors.
auto *const gKept = new std::vector<void *>();
auto *const gPlaced = new std::promise<bool>();

// Takes heap blocks of the thread-local block's size until the next one of them would start
// kMisreadOffset bytes into a page, then has the C library make the thread's block. The blocks
// taken stay reachable.
bool PlaceBlock(void *(*slot)(), std::size_t size) {
  void *previous = std::malloc(size);
  gKept->push_back(previous);
  for (int i = 0; i < kMostBlocks; ++i) {
    void *next = std::malloc(size);
    gKept->push_back(next);
    const uintptr_t stride = uintptr_t(next) - uintptr_t(previous);
    previous = next;
    if (stride < kPage && (uintptr_t(next) + stride) % kPage == kMisreadOffset)
      return uintptr_t(slot()) % kPage == kMisreadOffset;
  }
  return false;
}

}  // namespace

int main() {
  void *library = dlopen(FERROS_THREAD_LOCAL_SLOT, RTLD_NOW);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto *slot = reinterpret_cast<void *(*)()>(dlsym(library, "FerrosThreadLocalSlot"));
  auto *size = reinterpret_cast<std::size_t (*)()>(dlsym(library, "FerrosThreadLocalSlotSize"));
  gKept->reserve(kMostBlocks + 1);
  // The thread lives on past the end of main, as a renderer's thread does, so its blocks are
  // among those the leak check walks.
  std::thread([slot, size] {
    gPlaced->set_value(PlaceBlock(slot, size()));
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }).detach();
  std::puts(gPlaced->get_future().get() ? "placed" : "not placed");
  // A failed leak check ends the process without flushing its streams.
  std::fflush(stdout);
  return 0;
}
