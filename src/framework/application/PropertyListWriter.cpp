/*
 * Turns a tree of nodes into property-list XML. Write resets the output, puts the header and
 * footer when asked, and lets WriteNode recurse through the containers. The error lives in the
 * shared output, not in the Printer that each WriteNode call makes, so the first failure silences
 * all later pieces at every level. SaveFile collects the complete text in memory and only then
 * replaces the file.
 */
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "framework/application/PropertyList.h"
#include "platform/system/Files.h"

namespace BV {

namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
// Closes the plist element that kHeader opens, so the two must be written under the same option.
constexpr std::string_view kFooter = "</plist>\n";

// The error number of a failed system call, 5 when the system gave none.
int32_t LastError() { return errno != 0 ? errno : 5; }

// The writer's pieces, all going to one output until it reports an error.
class Printer {
public:
  explicit Printer(XNode::Output &output) : mOutput(output) {}

  bool Failed() const { return mOutput.error != 0; }

  // Does nothing after an error, which lets callers chain pieces without checking each one.
  void Put(std::string_view text) {
    if (!Failed() && !text.empty())
      mOutput.error = mOutput.Write(text.data(), text.size());
  }

  void Tabs(int count) { Put(std::string(static_cast<size_t>(count), '\t')); }

  // Keys and texts: the five characters with a meaning in XML as entities, every other byte as
  // it is.
  void Escaped(std::string_view text) {
    // Start marks the beginning of the plain run not yet written: "a<b" goes out as "a", "&lt;"
    // and "b".
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const std::string_view entity = EntityFor(text[i]);
      if (entity.empty())
        continue;
      Put(text.substr(start, i - start));
      Put(entity);
      start = i + 1;
    }
    Put(text.substr(start));
  }

  // "<name attributes>", the content (escaped when asked), "</name>" and a line end.
  void Element(std::string_view name, std::string_view attributes, std::string_view content, bool escape) {
    Put("<");
    Put(name);
    Put(attributes);
    Put(">");
    escape ? Escaped(content) : Put(content);
    Put("</");
    Put(name);
    Put(">\n");
  }

  // "<name attributes" followed by `end` ("/>" or ">") and a line end.
  void Tag(std::string_view name, std::string_view attributes, std::string_view end) {
    Put("<");
    Put(name);
    Put(attributes);
    Put(end);
    Put("\n");
  }

  // No line end follows, so the value's element stands on the same line as its key.
  void KeyElement(const std::string &key) {
    Put("<key>");
    Escaped(key);
    Put("</key>");
  }

  // The first error is kept; a later one does not replace it.
  void SetError(int32_t error) {
    if (!Failed())
      mOutput.error = error;
  }

private:
  static std::string_view EntityFor(char c) {
    switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return {};
    }
  }

  XNode::Output &mOutput;
};

// Each attribute brings its own leading space, so the result can follow the element name directly,
// and an empty one leaves the tag bare.
std::string Attributes(const XNode &node, uint16_t options) {
  std::string text;
  if (node.IsVisible())
    text += " visible=\"true\"";
  if (node.IsLocked())
    text += " locked=\"true\"";
  if (options & XNode::kWriteDiagnostic) {
    if (node.IsVolatile())
      text += " volatile=\"true\"";
    if (node.IsModified())
      text += " dirty=\"true\"";
  }
  return text;
}

std::string IntegerText(int32_t value) {
  char digits[16];
  // The longest value, "-2147483648", takes 11 characters. No zero byte is written, so the end
  // comes from result.ptr.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// Six decimals of the value widened to double, as "%f" gives them in the C locale.
std::string RealText(float value) {
  // The largest float has 39 digits before the point; with sign, point and six decimals that makes
  // 47 characters.
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                    std::chars_format::fixed, 6);
  return std::string(digits, result.ptr);
}

}  // namespace

int XNode::OutputText::Write(const char *bytes, size_t length) {
  const std::string_view text(bytes, length);
  size_t start = 0;
  // Copies line by line, so "a\nb" becomes "a\r\nb"; the text after the last line feed is appended
  // below.
  for (size_t lineEnd = text.find('\n'); lineEnd != std::string_view::npos; lineEnd = text.find('\n', start)) {
    mText.append(text.substr(start, lineEnd - start));
    mText.append("\r\n");
    start = lineEnd + 1;
  }
  mText.append(text.substr(start));
  return 0;
}

// A node that was never given a kind is left out under any options.
bool XNode::IsWritten(uint16_t options) const {
  return GetType() != kNone && (!IsVolatile() || (options & kWriteVolatile));
}

void XNode::WriteNode(Output &output, int depth, bool keyed) const {
  Printer printer(output);
  // The root is at depth 0, so depth 63 is the last one written. The error set here also stops the
  // remaining siblings and closing tags.
  if (depth >= kMaxDepth) {
    printer.SetError(EOVERFLOW);
    return;
  }
  const uint16_t options = output.options;
  const std::string attributes = Attributes(*this, options);
  printer.Tabs(depth);
  // Keys are written for children of a dictionary, not for array elements. A root shows its key
  // only when written without the header, as a fragment.
  if (HasKey() && (keyed || (depth == 0 && !(options & kWriteHeader))))
    printer.KeyElement(mKey);

  switch (GetType()) {
  case kString:
    printer.Element("string", attributes, mText, true);
    break;
  case kData:
    printer.Element("data", attributes, mText, true);
    break;
  case kBoolean:
    printer.Tag(mBool ? "true" : "false", attributes, "/>");
    break;
  case kInteger:
    printer.Element("integer", attributes, IntegerText(mInt), false);
    break;
  case kReal:
    printer.Element("real", attributes, RealText(mReal), false);
    break;
  case kDictionary:
  case kArray: {
    const std::string_view name = GetType() == kDictionary ? "dict" : "array";
    const auto written = [options](const std::unique_ptr<XNode> &child) { return child && child->IsWritten(options); };
    // A container whose children are all empty or left out gets the short form, such as "<dict/>",
    // instead of an opening and closing pair with nothing between.
    if (std::none_of(mChildren.begin(), mChildren.end(), written)) {
      printer.Tag(name, attributes, "/>");
      break;
    }
    printer.Tag(name, attributes, ">");
    for (const std::unique_ptr<XNode> &child : mChildren)
      if (written(child) && !printer.Failed())
        child->WriteNode(output, depth + 1, GetType() == kDictionary);
    printer.Tabs(depth);
    printer.Put("</");
    printer.Put(name);
    printer.Put(">\n");
    break;
  }
  default:
    break;
  }
}

int32_t XNode::Write(Output &output, uint16_t options) const {
  output.options = options;
  output.node = this;
  // Cleared so that an output which failed earlier can be used again.
  output.error = 0;
  Printer printer(output);
  if (options & kWriteHeader)
    printer.Put(kHeader);
  if (IsWritten(options))
    WriteNode(output, 0, false);
  if (options & kWriteHeader)
    printer.Put(kFooter);
  return output.error;
}

int32_t XNode::SaveFile(const std::string &path, uint16_t options) const {
  OutputText output(options);
  // Leaves before the file is touched, so a tree that is too deep does not disturb the old one.
  if (const int32_t error = Write(output, options | kWriteHeader))
    return error;
  const std::string &bytes = output.GetText();
  // Cleared so that LastError cannot report a number left over from an earlier call.
  errno = 0;
  return Platform::ReplaceFile(path, bytes.data(), bytes.size()) ? 0 : LastError();
}

}  // namespace BV
