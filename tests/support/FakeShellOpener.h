#pragma once

#include <string>
#include <vector>

#include "platform/shell/ShellOpen.h"

namespace BV::Test {

// Stands in for the desktop's default applications while it lives: it records every text it is
// asked to open and answers with the success the test set.
class FakeShellOpener {
public:
  FakeShellOpener()
      : mPrevious(Platform::SetDefaultApplicationOpener([this](const std::string &text) {
          mOpened.push_back(text);
          return mSucceeds;
        })) {}
  ~FakeShellOpener() { Platform::SetDefaultApplicationOpener(std::move(mPrevious)); }
  FakeShellOpener(const FakeShellOpener &) = delete;
  FakeShellOpener &operator=(const FakeShellOpener &) = delete;

  void SetSucceeds(bool succeeds) { mSucceeds = succeeds; }
  const std::vector<std::string> &GetOpened() const { return mOpened; }

private:
  Platform::DefaultApplicationOpener mPrevious;
  std::vector<std::string> mOpened;
  bool mSucceeds = true;
};

}  // namespace BV::Test
