/*
 * Makes counted layout records, either with the default fields or as copies.
 */
#include "framework/controlbase/LayoutDescriptor.h"

namespace BV {

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Create() { return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()); }

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Copy() const {
  // The cast selects the constructor that takes only the fields, so the copy starts its own
  // reference count.
  return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor(static_cast<const LayoutFields &>(*this)));
}

}  // namespace BV
