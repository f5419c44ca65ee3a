#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/filedialog/FileChooser.h"
#include "platform/filedialog/FileChooserUi.h"

namespace BV::Test {

// Stands in for the system's file dialog while it lives: it records what each dialog was asked to
// show and answers with what the test queued, in order. A dialog is offered the queued choices
// until it takes one; a queued cancel, or running out of choices, cancels it.
class FakeFileChooserUi final : public Platform::FileChooserUi {
public:
  FakeFileChooserUi() : mPrevious(Platform::FileChooser::SetUi(this)) {}
  ~FakeFileChooserUi() { Platform::FileChooser::SetUi(mPrevious); }

  // The file names the user confirms next, as the dialog gives them.
  void QueueChoice(std::vector<std::string> names) { mChoices.emplace_back(std::move(names)); }
  void QueueCancel() { mChoices.emplace_back(std::nullopt); }
  // The next answer to the question before a file is replaced; yes when none is queued.
  void QueueReplaceAnswer(bool replace) { mReplaceAnswers.push_back(replace); }

  bool Run(const Platform::FileChooserRequest &request, const Accept &accept) override {
    mRequests.push_back(request);
    while (!mChoices.empty()) {
      const std::optional<std::vector<std::string>> choice = std::move(mChoices.front());
      mChoices.pop_front();
      if (!choice) return false;
      if (accept(*choice)) return true;
    }
    return false;
  }

  bool ConfirmReplace(const std::string &path) override {
    mReplaceQuestions.push_back(path);
    if (mReplaceAnswers.empty()) return true;
    const bool replace = mReplaceAnswers.front();
    mReplaceAnswers.pop_front();
    return replace;
  }

  const std::vector<Platform::FileChooserRequest> &GetRequests() const { return mRequests; }
  // The paths the question before replacing a file was asked for.
  const std::vector<std::string> &GetReplaceQuestions() const { return mReplaceQuestions; }

private:
  Platform::FileChooserUi *mPrevious;
  std::deque<std::optional<std::vector<std::string>>> mChoices;
  std::deque<bool> mReplaceAnswers;
  std::vector<Platform::FileChooserRequest> mRequests;
  std::vector<std::string> mReplaceQuestions;
};

}  // namespace BV::Test
