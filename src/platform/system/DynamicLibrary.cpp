/*
 * Keeps one dlopen handle and turns the loader's passing error state into text that lasts until
 * the next failure or Open.
 */
#include "platform/system/DynamicLibrary.h"

#include <dlfcn.h>

namespace BV::Platform {

namespace {

std::string LastLoaderError() {
  // dlerror clears the error as it reports it, so a second call here would return null.
  const char *text = ::dlerror();
  return text ? text : "unknown dynamic loader error";
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { Close(); }

bool DynamicLibrary::Open(const std::string &path) {
  // The old library goes first, so a failed load leaves none open.
  Close();
  mHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  mError = mHandle ? std::string() : LastLoaderError();
  return mHandle != nullptr;
}

void *DynamicLibrary::Symbol(const std::string &name) {
  if (!mHandle) {
    mError = "no library is loaded";
    return nullptr;
  }
  ::dlerror();
  void *address = ::dlsym(mHandle, name.c_str());
  // A symbol whose value is null also lands here and gets the fallback text.
  if (!address)
    mError = LastLoaderError();
  return address;
}

void DynamicLibrary::Close() {
  if (mHandle)
    ::dlclose(mHandle);
  // Makes a repeated Close, such as the destructor's, do nothing.
  mHandle = nullptr;
}

}  // namespace BV::Platform
