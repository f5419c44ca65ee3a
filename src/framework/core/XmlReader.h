#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace BV {

// Receives what XmlReader reads, as the parser gives it: names and texts in UTF-8, whatever the
// document's own encoding. A handler stops the reading by throwing; the exception's text becomes
// the read's error. Nothing it throws reaches the parser.
class IXmlHandler {
public:
  // `attributes` holds name and value pairs, ended by a null name.
  virtual void OnStartElement(const char *name, const char **attributes) = 0;
  virtual void OnEndElement(const char *name) = 0;
  // One piece of text; the parser may hand one text over in several pieces.
  virtual void OnCharacterData(const char *text, int length) = 0;

protected:
  ~IXmlHandler() = default;
};

// Reads whole XML documents with Expat.
class XmlReader {
public:
  // Why a read stopped and the line where it did.
  struct Error {
    std::string message;
    unsigned long line = 0;
  };

  // Reads the `length` bytes as one complete document (UTF-8, or the encoding its declaration or
  // byte-order mark gives) into `handler`. Returns true when the document was read to its end;
  // otherwise false with the error: the parser's message, "entity declarations are not allowed"
  // (entities a document defines could expand without bound), "nesting deeper than <maxDepth>
  // levels", "out of memory", or the text of what the handler threw.
  static bool Read(const char *data, size_t length, uint32_t maxDepth, IXmlHandler &handler, Error &error);
};

}  // namespace BV
