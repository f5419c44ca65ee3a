// A library with a thread-local block of its own. Loaded at run time, as Mesa's driver loads LLVM,
// it gets its thread-local storage from the C library's heap, a block for each thread at its
// first use.
#include <cstddef>

namespace {

thread_local char gSlot[32];

}  // namespace

extern "C" void *FerrosThreadLocalSlot() { return gSlot; }

extern "C" std::size_t FerrosThreadLocalSlotSize() { return sizeof gSlot; }
