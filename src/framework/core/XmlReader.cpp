/*
 * Runs expat over one complete document in memory and forwards its elements and text to an
 * IXmlHandler. A ReadState on Read's stack reaches the callbacks as expat's user data. Handler
 * calls run inside Guarded, which turns an exception into a stop, and Read then reports the stop
 * reason or expat's own error, with the line.
 */
#include "framework/core/XmlReader.h"

#include <expat.h>

#include <climits>
#include <exception>
#include <memory>
#include <new>

namespace BV {

namespace {

// What the parser's callbacks share. Once the reading is stopped, callbacks that the parser
// still delivers are ignored.
struct ReadState {
  ReadState(XML_Parser parser, IXmlHandler &handler, uint32_t maxDepth)
      : parser(parser), handler(handler), maxDepth(maxDepth) {}

  XML_Parser parser;
  IXmlHandler &handler;
  uint32_t maxDepth;
  uint32_t depth = 0;
  bool stopped = false;
  std::string reason;

  // The first reason wins. XML_FALSE makes the stop final, so XML_Parse returns an error instead
  // of a suspended state.
  void Stop(std::string why) {
    if (stopped)
      return;
    stopped = true;
    reason = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
};

ReadState &StateOf(void *data) { return *static_cast<ReadState *>(data); }

// Runs one callback's work; no exception crosses the parser: a failure stops it with its text.
template <class Work>
void Guarded(void *data, Work work) {
  ReadState &state = StateOf(data);
  if (state.stopped)
    return;
  try {
    work(state);
  } catch (const std::bad_alloc &) {
    state.Stop("out of memory");
  } catch (const std::exception &error) {
    state.Stop(error.what());
  } catch (...) {
    state.Stop("reader failure");
  }
}

void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **attributes) {
  Guarded(data, [&](ReadState &state) {
    // Counted before the handler is called: with maxDepth 2, a third nested element raises depth
    // to 3 and the handler never sees it.
    if (++state.depth > state.maxDepth)
      return state.Stop("nesting deeper than " + std::to_string(state.maxDepth) + " levels");
    state.handler.OnStartElement(name, attributes);
  });
}

void XMLCALL OnEnd(void *data, const XML_Char *name) {
  Guarded(data, [&](ReadState &state) {
    --state.depth;
    state.handler.OnEndElement(name);
  });
}

// The text has no terminating zero, and expat may deliver one run of text in several calls.
void XMLCALL OnText(void *data, const XML_Char *text, int length) {
  Guarded(data, [&](ReadState &state) { state.handler.OnCharacterData(text, length); });
}

void XMLCALL OnEntityDeclaration(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                                 const XML_Char *, const XML_Char *, const XML_Char *) {
  StateOf(data).Stop("entity declarations are not allowed");
}

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

bool XmlReader::Read(const char *data, size_t length, uint32_t maxDepth, IXmlHandler &handler, Error &error) {
  error = Error{};
  // XML_Parse takes the length as an int, so a larger value would not survive the cast below.
  if (length > INT_MAX) {
    error.message = "document too large";
    return false;
  }
  const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
  if (!parser) {
    error.message = "out of memory";
    return false;
  }
  ReadState state(parser.get(), handler, maxDepth);
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetEntityDeclHandler(parser.get(), OnEntityDeclaration);

  // XML_TRUE marks the final piece, so a truncated or empty document is an error.
  const XML_Status status = XML_Parse(parser.get(), data, static_cast<int>(length), XML_TRUE);
  if (status == XML_STATUS_OK && !state.stopped)
    return true;
  // After a stop expat itself would only report an aborted parse, so the recorded reason takes
  // precedence.
  error.message = state.stopped ? state.reason : XML_ErrorString(XML_GetErrorCode(parser.get()));
  error.line = XML_GetCurrentLineNumber(parser.get());
  return false;
}

}  // namespace BV
