#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/Result.h"

namespace BV {

// What code that knows an exception only as a framework exception reads its text through.
class ExceptionBase {
public:
  virtual ~ExceptionBase() = default;
  virtual const char *What() const = 0;
};

// A failed result code that the caller cannot handle.
class FailedResultException : public std::exception {
public:
  explicit FailedResultException(std::string text) : mText(std::move(text)) {}
  const char *what() const noexcept override { return mText.c_str(); }

private:
  std::string mText;
};

template <class E>
class Exception : public E, public ExceptionBase {
public:
  explicit Exception(const std::string &text) : E(text) {}
  const char *What() const override { return this->what(); }
};

// An allocation failure carries no text of its own but "bad allocation".
template <>
class Exception<std::bad_alloc> : public std::bad_alloc, public ExceptionBase {
public:
  Exception() = default;
  const char *what() const noexcept override { return "bad allocation"; }
  const char *What() const override { return what(); }
};

template <class E> constexpr const char *KindWord();
template <> constexpr const char *KindWord<std::logic_error>() { return "Logic Error"; }
template <> constexpr const char *KindWord<std::runtime_error>() { return "Runtime Error"; }
template <> constexpr const char *KindWord<std::out_of_range>() { return "Out of Range"; }
template <> constexpr const char *KindWord<std::domain_error>() { return "Domain Error"; }
template <> constexpr const char *KindWord<std::invalid_argument>() { return "Invalid Argument"; }
template <> constexpr const char *KindWord<FailedResultException>() { return "Failed Result"; }

// The source file of a throw site: its path below src/ without the extension.
std::string SourceName(std::string_view file);

// Joins kind, message (left out when empty), method, source file and "Line <n>" with " : ".
std::string MakeExceptionText(const char *kind, std::string_view message, std::string_view method,
                              std::string_view file, int line);

[[noreturn]] void ThrowAllocationFailure();

}  // namespace BV

// Throws BV::Exception<E> with the text of this throw site. `message` may be empty; `method` is
// the qualified method name the text names.
#define BV_THROW(E, message, method)                                                            \
  throw ::BV::Exception<E>(::BV::MakeExceptionText(::BV::KindWord<E>(), (message), (method),    \
                                                   ::BV::SourceName(__FILE__), __LINE__))

// The failed-result pattern: a negative result becomes a "Failed Result" exception; 0 and above pass.
#define BV_THROW_IF_FAILED(expr, method)                                                        \
  do {                                                                                          \
    const BVRESULT bvResult_ = (expr);                                                          \
    if (bvResult_ < 0)                                                                          \
      BV_THROW(::BV::FailedResultException, ::BV::ResultToString(bvResult_), (method));         \
  } while (false)
