#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Clipboard.h"
#include "framework/controls/TextBox.h"
#include "framework/core/WrapperStringable.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/window/RootWindow.h"
#include "support/FakeWindowOSServices.h"
#include "support/FixedMeasurer.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "WindowedSkin.h"

namespace textboxtest {

using namespace BV;

// The test application with a measurement renderer of the test's choice and the framework's
// edit texts.
class TextBoxApplication : public BV::Test::TestApplication {
public:
  static RCPtr<TextBoxApplication> Create(const RCPtr<LControlFactory> &factory) {
    const RCPtr<LStringTable> strings = LStringTable::Create();
    strings->SetString(u"EDIT_CUT", u"Cut");
    strings->SetString(u"EDIT_COPY", u"Copy");
    strings->SetString(u"EDIT_PASTE", u"Paste");
    strings->SetString(u"EDIT_DELETE", u"Delete");
    return RCPtr<TextBoxApplication>(new TextBoxApplication(factory, strings));
  }

  RCPtr<LMeasurementRenderer> GetMeasurementRenderer() override { return mMeasurer; }

  RCPtr<LMeasurementRenderer> mMeasurer;

protected:
  TextBoxApplication(const RCPtr<LControlFactory> &factory, const RCPtr<LStringTable> &strings)
      : TestApplication(NString(), factory, strings) {}
  ~TextBoxApplication() override = default;
};

// Writes the names of the notifications it follows, in order; a validating handler may refuse
// the text or replace it.
class TextBoxLog : public LNotificationClient {
public:
  static RCPtr<TextBoxLog> Create() { return RCPtr<TextBoxLog>(new TextBoxLog); }

  void Follow(const RCPtr<LTextBox> &box) {
    for (const char16_t *name : {LTextBox::kTextChange, LTextBox::kValidating, LTextBox::kValidated})
      Subscribe(RCPtr<LNotificationDistributor>(box), name);
  }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &,
                          const RCPtr<LNotification> &notification) override {
    const std::string name = NString(WString(NotificationIDToName(notification->mID))).GetChars();
    mEntries.push_back(name);
    if (auto *params = dynamic_cast<LTextValidationParams *>(notification->mData.Get());
        params && name == "NID_TEXTBOX_VALIDATING") {
      params->mAccepted = mAccept;
      if (!mReplacement.IsEmpty())
        params->mText = mReplacement;
    }
    return S_OK;
  }

  std::vector<std::string> mEntries;
  bool mAccept = true;
  WString mReplacement;

protected:
  TextBoxLog() = default;
  ~TextBoxLog() override = default;
};

// A skin of fourteen looks in distinct solid colours, each with the text 4 pixels in from the
// sides, vertically centred; looks 3 and 4 (focused) are `focusedColor`. A factory keeps the
// first definition of a name, so the names carry the focused colour.
inline std::string TextBoxSkin(const std::string &focusedColor, int width, int height) {
  std::string colorizers, parts, looks, list;
  for (int i = 0; i < 14; ++i) {
    const std::string n = std::to_string(i);
    char color[9];
    std::snprintf(color, sizeof color, "FF%02X%02X%02X", 0x90 + i, 0xA0 + i, 0xB0 + i);
    const std::string id = n + "_" + focusedColor;
    colorizers += "<Colorizer Name=\"c" + id + "\" ColorType=\"SolidFill\" Color=\"" +
                  (i == 3 || i == 4 ? focusedColor : std::string(color)) + "\"/>";
    parts += "<Part Name=\"p" + id + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"c" + id + "\"/>";
    looks += "<Look Name=\"l" + id + "\"><ClientPart Name=\"p" + id +
             "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>"
             "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
             "TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" "
             "TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look>";
    list += "<Look Name=\"l" + id + "\" Index=\"" + n + "\"/>";
  }
  return "<Root><Application Name=\"PresetEditor\"><Colorizers>" + colorizers +
         "<Colorizer Name=\"inkc\" ColorType=\"SolidFill\" Color=\"FFE8EAED\"/></Colorizers><Parts>" + parts +
         "<Part Name=\"ink\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"inkc\"/></Parts><Looks>" +
         looks + "</Looks><LookLists><LookList Name=\"box" + focusedColor + "\" NumLooks=\"14\">" + list +
         "</LookList></LookLists><Skins><Skin Name=\"skin" + focusedColor + "\" FontName=\"DejaVu Sans\" FontSize=\"9\">"
         "<SubControl Class=\"Test.Plain\" Name=\"main\" XSizeAbs=\"400\" YSizeAbs=\"100\"><Skin Name=\"m\">"
         "<SubControl Class=\"Framework.TextBox\" Name=\"box\" XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"" +
         std::to_string(width) + "\" YSizeAbs=\"" + std::to_string(height) +
         "\"><Skin Name=\"box\" LookList=\"box" + focusedColor + "\"/></SubControl>"
         "<SubControl Class=\"Test.Plain\" Name=\"other\" XPositionAbs=\"10\" YPositionAbs=\"60\" XSizeAbs=\"20\" "
         "YSizeAbs=\"20\"/></Skin></SubControl></Skin></Skins></Application></Root>";
}

// A text box "box" of 200 x 24 at (10, 10) in a real root window over fake window services, with
// a focusable sibling "other". Text is measured 10 pixels per unit, 12 high, unless a test
// installs another measurer before Build; the application clock starts at 1000 s.
class TextBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<controlstest::PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.TextBox", NewControl<LTextBox>);
    mApplication->mMeasurer = FixedMeasurer();
    mApplication->SetTime(1000000);
  }
  void TearDown() override {
    DropWindow();
    if (const RCPtr<LClipboard> clipboard = mApplication->GetClipboard())
      clipboard->SetText(RCPtr<LRefCountedObject>());
  }

  void DropWindow() {
    if (!mWindow)
      return;
    mWindow->SetRootControl(RCPtr<LControl>());
    mApplication->UnregisterRootWindow(mWindow);
    mWindow.Reset();
  }

  static RCPtr<LMeasurementRenderer> FixedMeasurer() {
    return RCPtr<LMeasurementRenderer>(BV::Test::FixedMeasurer::Create(10.0f, 12));
  }

  // The skin of TextBoxSkin in a new window (replacing one built before); a cue text is the box's
  // string-table entry "LABEL".
  void Build(const std::string &focusedColor = "FF202020", int width = 200, int height = 24,
             const RCPtr<LRenderer> &renderer = RCPtr<LRenderer>(), const std::string &cue = std::string()) {
    if (!cue.empty()) {
      ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder,
                                        "<Tables><StringTable ID=\"Test.Plain|box\"><String ID=\"LABEL\">"
                                        "<Locale LCID=\"9\">" + cue + "</Locale></String></StringTable></Tables>"),
                S_OK);
    }
    DropWindow();
    BV::Test::WriteTextFile(mFolder / "Skins.xml", TextBoxSkin(focusedColor, width, height));
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    // The skins of earlier builds stay loaded: the newest is the last.
    mFactory->SetCurrentSkinIndex(static_cast<int32_t>(mFactory->GetSkinCount()) - 1);
    mWindow = LRootWindow::Create(renderer, &mServices);
    mApplication->RegisterRootWindow(mWindow);
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    ASSERT_EQ(mWindow->SetRootControl(mMain), S_OK);
    mBox = RCPtr<LTextBox>::DynamicCast(mMain->FindChild(u"box"));
    ASSERT_TRUE(mBox);
  }

  // The box focused, holding `text` with the caret at `caret` and nothing selected.
  void Focused(const WString &text, int32_t caret) {
    ASSERT_EQ(mBox->SetFocus(true), S_OK);
    mBox->SetText(text);
    mBox->ClearSelection();
    mBox->SetCaretPosition(caret, false);
  }

  BVRESULT Key(uint32_t code) { return mBox->OnKey(LKeyParam::Create(KeyCode(code), 1)); }

  void SetClipboardText(const WString &text) {
    mApplication->GetClipboard()->SetText(LWrapperStringable::Create(text));
  }
  // The clipboard's text; "<none>" when it holds none.
  std::string ClipboardText() {
    const RCPtr<LWrapperStringable> text =
        RCPtr<LWrapperStringable>::DynamicCast(mApplication->GetClipboard()->GetText());
    return text ? std::string(text->ToNarrowString().GetChars()) : std::string("<none>");
  }

  static std::string Narrow(const WString &text) { return NString(text).GetChars(); }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<TextBoxApplication> mApplication = TextBoxApplication::Create(mFactory);
  BV::Test::FakeWindowOSServices mServices;
  RCPtr<LRootWindow> mWindow;
  RCPtr<LControl> mMain;
  RCPtr<LTextBox> mBox;
};

}  // namespace textboxtest
