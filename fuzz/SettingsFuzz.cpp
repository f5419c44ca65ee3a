// Reads arbitrary bytes as a settings document (a property list). A document that is refused
// says why in the error node. A document that is read is written again, and what the writer
// writes must read back: once read and written a second time it no longer changes (the first
// reading may still drop what the format cannot hold, such as elements of unknown names).
// Reads outside the input, leaks, hangs and undefined behaviour show under the sanitizers; a
// broken rule traps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/application/PropertyList.h"

namespace {

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

// The document as a settings file holds it; empty when the writer refuses it (too deep).
std::string Written(const BV::XNode &root) {
  BV::XNode::OutputText output(BV::XNode::kWriteHeader);
  return root.Write(output, BV::XNode::kWriteHeader) == 0 ? output.GetText() : std::string();
}

std::unique_ptr<BV::XNode> Read(const std::string &text) {
  std::unique_ptr<BV::XNode> root = BV::XNode::Parse(text.data(), text.size(), "written", nullptr);
  Check(root != nullptr);
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A length of 0 would make the reader look for the end of the text itself.
  if (size == 0)
    return 0;
  BV::XNode error;
  const std::unique_ptr<BV::XNode> root =
      BV::XNode::Parse(reinterpret_cast<const char *>(data), size, "fuzz", &error);
  if (!root) {
    Check(error.GetType() == BV::XNode::kString && !error.GetText().empty());
    return 0;
  }
  const std::string first = Written(*root);
  if (first.empty())
    return 0;
  const std::string second = Written(*Read(first));
  Check(!second.empty() && Written(*Read(second)) == second);
  return 0;
}
