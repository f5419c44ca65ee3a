#include "framework/controls/Clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/WrapperStringable.h"
#include "platform/clipboard/TextClipboard.h"
#include "platform/window/WindowSystem.h"
#include "support/ClipboardPeer.h"
#include "support/TestApplication.h"
#include "support/XTestInput.h"

namespace controlstest {
namespace {

using namespace BV;

constexpr char16_t kText[] = u"\u00e4\u00f6\u00fc\u20ac\U0001D11E";  // "äöü€𝄞"
constexpr char kTextUtf8[] = "\xc3\xa4\xc3\xb6\xc3\xbc\xe2\x82\xac\xf0\x9d\x84\x9e";

// An object of the program that is not text.
class OwnObject : public LRefCountedObject {
protected:
  ~OwnObject() override = default;
};

// The system clipboard shared with another X client, the peer.
class ClipboardGuiTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    std::string error;
    ASSERT_TRUE(Platform::WindowSystem::Init(error)) << error;
    mPeer = std::make_unique<BV::Test::ClipboardPeer>();
    ASSERT_TRUE(mPeer->IsOpen());
  }

  // The text the clipboard gives, empty for none; anything but text fails.
  std::u16string Text() {
    const RCPtr<LRefCountedObject> data = mClipboard->GetText();
    const RCPtr<LWrapperStringable> text = RCPtr<LWrapperStringable>::DynamicCast(data);
    EXPECT_EQ(static_cast<bool>(data), static_cast<bool>(text)) << "not text";
    return text ? std::u16string(text->GetChars()) : std::u16string();
  }

  // Lets the window system deliver the peer's taking of the clipboard.
  void PeerTakes(bool text, const std::string &utf8 = std::string()) {
    const uint32_t sequence = Platform::TextClipboard::GetSequenceNumber();
    ASSERT_TRUE(text ? mPeer->OwnText(utf8) : mPeer->OwnImage());
    ASSERT_TRUE(BV::Test::XTestInput::PumpUntil([&] {
      return !Platform::TextClipboard::IsOwned() && Platform::TextClipboard::GetSequenceNumber() != sequence;
    }));
  }

  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create();
  RCPtr<LClipboard> mClipboard = LClipboard::Create();
  std::unique_ptr<BV::Test::ClipboardPeer> mPeer;
};

TEST_F(ClipboardGuiTest, TextGoesToAndComesFromAnotherProgramUnchanged) {
  ASSERT_EQ(mClipboard->SetText(LWrapperStringable::Create(kText)), S_OK);
  mPeer->RequestText();
  ASSERT_TRUE(BV::Test::XTestInput::PumpUntil([&] { return mPeer->IsAnswered(); }));
  EXPECT_EQ(mPeer->GetAnswer(), std::optional<std::string>(kTextUtf8));
  EXPECT_EQ(Text(), kText);

  PeerTakes(true, std::string(kTextUtf8) + " peer");
  EXPECT_EQ(Text(), std::u16string(kText) + u" peer");
  EXPECT_FALSE(mPeer->OwnsClipboard() && Platform::TextClipboard::IsOwned());

  // A copy after the other program's still writes the clipboard.
  ASSERT_EQ(mClipboard->SetText(LWrapperStringable::Create(u"again")), S_OK);
  ASSERT_TRUE(BV::Test::XTestInput::PumpUntil([&] { return !mPeer->OwnsClipboard(); }));
  mPeer->RequestText();
  ASSERT_TRUE(BV::Test::XTestInput::PumpUntil([&] { return mPeer->IsAnswered(); }));
  EXPECT_EQ(mPeer->GetAnswer(), std::optional<std::string>("again"));
}

TEST_F(ClipboardGuiTest, AnImageOnlyClipboardGivesNoText) {
  ASSERT_EQ(mClipboard->SetText(LWrapperStringable::Create(u"ours")), S_OK);
  PeerTakes(false);
  EXPECT_EQ(Text(), u"");
  EXPECT_FALSE(mClipboard->GetText());
}

// An owner that does not answer leaves no text once the read timeout has passed.
TEST_F(ClipboardGuiTest, AReadGivesUpOnAnOwnerThatDoesNotAnswer) {
  Platform::TextClipboard::SetReadTimeout(100);
  ASSERT_EQ(mClipboard->SetText(LWrapperStringable::Create(u"ours")), S_OK);
  const uint32_t sequence = Platform::TextClipboard::GetSequenceNumber();
  ASSERT_TRUE(mPeer->OwnSilently());
  ASSERT_TRUE(BV::Test::XTestInput::PumpUntil([&] {
    return !Platform::TextClipboard::IsOwned() && Platform::TextClipboard::GetSequenceNumber() != sequence;
  }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(mClipboard->GetText());
  const auto waited = std::chrono::steady_clock::now() - start;
  Platform::TextClipboard::SetReadTimeout(Platform::TextClipboard::kDefaultReadTimeoutMs);
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::milliseconds(900)) << "the timeout set, not the default";
}

// Our own object is on the clipboard only as a marker; losing the clipboard forgets it (the lost
// clipboard's SetText with none), and so does the marker of another instance of the program.
TEST_F(ClipboardGuiTest, LosingTheClipboardForgetsOurObject) {
  const RCPtr<LRefCountedObject> object(new OwnObject());
  ASSERT_EQ(mClipboard->SetText(object), S_OK);
  EXPECT_TRUE(Platform::TextClipboard::HasMarker());
  EXPECT_EQ(mClipboard->GetText(), object);

  PeerTakes(false);
  EXPECT_EQ(object->GetRefCount(), 1) << "the clipboard let the object go when it lost the clipboard";
  EXPECT_FALSE(Platform::TextClipboard::HasMarker());
  EXPECT_FALSE(mClipboard->GetText());
}

// Writing again while this program owns the clipboard ends its own earlier offer: the nested
// loss leaves the new text in place.
TEST_F(ClipboardGuiTest, ASecondCopyKeepsItsText) {
  ASSERT_EQ(mClipboard->SetText(LWrapperStringable::Create(u"first")), S_OK);
  ASSERT_EQ(mClipboard->SetText(LWrapperStringable::Create(u"second")), S_OK);
  EXPECT_EQ(Text(), u"second");
  BV::Test::XTestInput::PumpPending();
  EXPECT_EQ(Text(), u"second");
}

}  // namespace
}  // namespace controlstest
