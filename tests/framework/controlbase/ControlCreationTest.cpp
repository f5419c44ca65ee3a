/*
 * Builds control trees from skin documents and checks the order of creation, the parameters that
 * reach a control and what a skin switch preserves. Helpers assemble the XML, LoadSkin writes it
 * to a temporary folder and loads it, and the factory then creates a named control with its
 * children. The elements name a test class that must be registered with the factory before
 * controls are created. That class writes each step to a single static log before calling
 * LControl, so steps of different controls can be compared in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace BV {
namespace {

std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// Writes down every creation step it goes through, in one log for all of them.
class LoggingControl : public LControl {
public:
  LoggingControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // The overrides log first and then call the base class. LControl::CreateChildren creates the
  // children, so their entries follow the parent's "CreateChildren" entry.
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override {
    Log("SetDescriptor");
    return LControl::SetDescriptor(descriptor);
  }
  BVRESULT CreateChildren(const RCPtr<LControlDescriptor> &descriptor) override {
    Log("CreateChildren");
    return LControl::CreateChildren(descriptor);
  }
  BVRESULT Initialize() override {
    Log("Initialize");
    return LControl::Initialize();
  }
  BVRESULT OnDescriptorApplied() override {
    // The suffix shows in the log whether the created flag was already set when this step ran.
    Log(IsCreated() ? "OnDescriptorApplied (created)" : "OnDescriptorApplied");
    return LControl::OnDescriptorApplied();
  }
  BVRESULT Teardown() override {
    Log("Teardown");
    return LControl::Teardown();
  }

  static std::vector<std::string> sLog;

protected:
  // Protected, so that a control cannot be put on the stack or deleted directly; its RCPtr owners
  // decide how long it lives.
  ~LoggingControl() override = default;

private:
  void Log(const char *step) { sLog.push_back(Narrow(GetName()) + "." + step); }
};

std::vector<std::string> LoggingControl::sLog;

// A skin document whose first skin holds `skin`, and whose second skin, when given, `second`.
std::string SkinDocument(const std::string &skin, const std::string &second = std::string()) {
  // The look list "three" gives looks a, b and c the indexes 0 to 2; the skin switch test refers
  // to it by name. Without `second` the document has one skin, so skin index 1 exists only when it
  // is given.
  return "<Root><Application Name=\"PresetEditor\"><Looks><Look Name=\"a\"/><Look Name=\"b\"/><Look Name=\"c\"/>"
         "</Looks><LookLists><LookList Name=\"three\" NumLooks=\"3\"><Look Name=\"a\" Index=\"0\"/>"
         "<Look Name=\"b\" Index=\"1\"/><Look Name=\"c\" Index=\"2\"/></LookList></LookLists><Skins>"
         "<Skin Name=\"one\">" +
         skin + "</Skin>" + (second.empty() ? "" : "<Skin Name=\"two\">" + second + "</Skin>") +
         "</Skins></Application></Root>";
}

// A control of the logging class named `name` holding `inner` (its own elements).
std::string Control(const std::string &name, const std::string &attributes = std::string(),
                    const std::string &inner = std::string()) {
  return "<SubControl Class=\"Test.Logging\" Name=\"" + name + "\" " + attributes + ">" + inner + "</SubControl>";
}

// The text goes in unescaped, so callers write XML. That lets a test pass a carriage return as
// "&#13;", which a parser keeps, whereas a literal one would be turned into a newline.
std::string Param(const std::string &id, const std::string &text) {
  return "<CreateParam ID=\"" + id + "\">" + text + "</CreateParam>";
}

class ControlCreationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // GoogleTest makes a new fixture, and with it a new factory, for each test, but the log is
    // static and would keep the entries of the test before.
    LoggingControl::sLog.clear();
    mFactory->RegisterControlCreateFunction(u"Test.Logging", NewControl<LoggingControl>);
  }

  // Returns nothing because the ASSERT macros need a void function; a failure leaves this helper,
  // not the calling test.
  void LoadSkin(const std::string &document) {
    BV::Test::WriteTextFile(mFolder / "Skins.xml", document);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
  }

  // The top-level control `name` of the current skin in the window.
  RCPtr<LControl> CreateInWindow(const char16_t *name) {
    // The window holds on to the control as its root, so a test using this clears the root again
    // at its end.
    const RCPtr<LControl> control = mFactory->CreateRootControl(name, mWindow);
    mWindow->SetRootControl(control);
    return control;
  }

  BV::Test::TemporaryFolder mFolder;
  // Members are initialized in the order of declaration, and the application is created with the
  // factory, so the factory must stay above it.
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
};

TEST_F(ControlCreationTest, EachChildIsCompleteBeforeTheNextAndTheParentInitializesLast) {
  // C2 is written before C1 but has the higher LayoutOrder, so the expected log shows that
  // LayoutOrder decides and not the place in the document.
  LoadSkin(SkinDocument(Control("P", "", "<Skin Name=\"p\">" + Control("C2", "LayoutOrder=\"2\"") +
                                             Control("C1", "LayoutOrder=\"1\"") + "</Skin>")));
  const RCPtr<LControl> parent = mFactory->CreateRootControl(u"P", RCPtr<IRootWindow>());
  // Creation goes depth first: the parent takes its descriptor, each child then runs through its
  // four steps, and only afterwards does the parent initialize.
  const std::vector<std::string> expected = {
      "P.SetDescriptor",  "P.CreateChildren",      "C1.SetDescriptor", "C1.CreateChildren",
      "C1.Initialize",    "C1.OnDescriptorApplied", "C2.SetDescriptor", "C2.CreateChildren",
      "C2.Initialize",    "C2.OnDescriptorApplied", "P.Initialize",     "P.OnDescriptorApplied"};
  EXPECT_EQ(LoggingControl::sLog, expected) << "and the created flag is set after OnDescriptorApplied";
  EXPECT_TRUE(parent->IsCreated());
  EXPECT_TRUE(parent->FindChild(u"C1")->IsCreated());
}

TEST_F(ControlCreationTest, DeferredChildrenAreLeftOutAndUnknownClassesThrow) {
  // White space around the value and letter case are ignored, so " True" with a line end defers
  // the child. Anything else, such as "yes", an empty text or "true1", leaves it to be created.
  struct Case {
    const char *text;
    bool created;
  } const cases[] = {{" True&#13;\n", false}, {"TRUE", false}, {"yes", true}, {"", true}, {"true1", true}};
  std::string children;
  for (size_t i = 0; i < std::size(cases); ++i)
    children += Control("c" + std::to_string(i), "",
                        "<CreateParamList>" + Param("DEFER_CREATE", cases[i].text) + "</CreateParamList>");
  // The unknown class in Q does not stop the document from loading; it is found when Q is created.
  LoadSkin(SkinDocument(Control("P", "", "<Skin Name=\"p\">" + children + "</Skin>") +
                        Control("Q", "", "<Skin Name=\"q\"><SubControl Class=\"Nope\" Name=\"x\"/></Skin>")));
  const RCPtr<LControl> parent = mFactory->CreateRootControl(u"P", RCPtr<IRootWindow>());
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(static_cast<bool>(parent->FindChild(WString(NString(("c" + std::to_string(i)).c_str())))),
              cases[i].created)
        << "DEFER_CREATE \"" << cases[i].text << "\"";
  EXPECT_THROW(mFactory->CreateRootControl(u"Q", RCPtr<IRootWindow>()), std::runtime_error);
}

TEST_F(ControlCreationTest, TextsAndCreateParametersReachTheControl) {
  // The table's ID joins class and control name, "Test.Logging|label", so only the control "label"
  // gets these texts. The entry "LHK.NID_OPEN" becomes its hot key for NID_OPEN.
  ASSERT_EQ(BV::Test::LoadTestTexts(
                *mFactory, mFolder,
                "<Tables><StringTable ID=\"Test.Logging|label\"><String ID=\"LABEL\"><Locale LCID=\"9\">Hello</Locale>"
                "</String><String ID=\"TOOLTIP\"><Locale LCID=\"9\">Tip</Locale></String><String ID=\"LHK.NID_OPEN\">"
                "<Locale LCID=\"9\">Ctrl+VKEY_O</Locale></String></StringTable></Tables>"),
            S_OK);
  const std::string params = "<CreateParamList>" + Param("INITIAL_VALUE", "0.25") + Param("WANTS_TAB", "true") +
                             Param("USE_PARENT_TOOLTIP", " TRUE ") + "</CreateParamList>";
  const std::string other = "<CreateParamList>" + Param("INITIAL_VALUE", "abc") +
                            Param("NOT_FOCUSABLE", "False") + "</CreateParamList>";
  // The three children separate the sources of focus: "label" has just a negative TabStop, "other"
  // has that and NOT_FOCUSABLE set to False, and "plain" has neither.
  LoadSkin(SkinDocument(Control("P", "", "<Skin Name=\"p\">" + Control("label", "TabStop=\"-1\"", params) +
                                             Control("other", "TabStop=\"-1\"", other) + Control("plain") +
                                             "</Skin>")));
  const RCPtr<LControl> parent = mFactory->CreateRootControl(u"P", RCPtr<IRootWindow>());

  LControl &label = *parent->FindChild(u"label");
  EXPECT_EQ(Narrow(label.GetText()), "Hello");
  EXPECT_EQ(Narrow(label.GetToolTipText()), "Tip");
  EXPECT_EQ(Narrow(KeyCode::ToString(label.GetHotKey(u"NID_OPEN").code)), "Ctrl+VKEY_O");
  EXPECT_EQ(label.GetNormalizedValue(), 0.25);
  EXPECT_TRUE(label.IsNotFocusable()) << "no NOT_FOCUSABLE and a negative TabStop";
  EXPECT_TRUE(label.WantsTab());
  EXPECT_TRUE(label.UsesParentToolTip());

  const LControl &otherControl = *parent->FindChild(u"other");
  EXPECT_EQ(otherControl.GetNormalizedValue(), 0.0) << "no number";
  EXPECT_FALSE(otherControl.IsNotFocusable()) << "the parameter wins over the TabStop";
  EXPECT_FALSE(otherControl.WantsTab());
  EXPECT_TRUE(otherControl.GetText().IsEmpty()) << "no string table";
  EXPECT_FALSE(parent->FindChild(u"plain")->IsNotFocusable());
}

TEST_F(ControlCreationTest, ASkinSwitchKeepsTheControlsStateAndFillsTheWindow) {
  const std::string looks = "<Skin Name=\"s\" LookList=\"three\"/>";
  // A relative size of 1 and an absolute one of 0 make the root as large as the client area, 1024
  // × 768 in the fake window. The second skin asks for 300 × 200 instead, so the last check can
  // tell the two apart.
  const std::string fill = "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeToControl=\"Client\" "
                           "YSizeRel=\"1\" YSizeAbs=\"0\"";
  LoadSkin(SkinDocument(Control("main", fill, "<Skin Name=\"m\">" + Control("both", "XSizeAbs=\"10\"", looks) +
                                                  Control("oldOnly") + "</Skin>"),
                        Control("main", "XSizeAbs=\"300\" YSizeAbs=\"200\"",
                                "<Skin Name=\"m\">" + Control("both", "XSizeAbs=\"20\"", looks) +
                                                Control("newOnly") + "</Skin>")));
  const RCPtr<LControl> root = CreateInWindow(u"main");
  ASSERT_TRUE(root);
  // The extra parentheses keep the macro from splitting the braces at their commas.
  ASSERT_EQ(root->GetBounds(), (RectT<double>{0, 0, 1024, 768}));
  const RCPtr<LControl> both = root->FindChild(u"both");
  // State changed by hand, which neither skin describes, so it can only be there after the switch
  // if it was carried over.
  both->GetLayout()->IsEnabled = false;
  both->ShowLook(2, false);
  both->SetText(u"typed");
  // Drops the entries from creating the tree, so that the Teardown found below belongs to the
  // switch.
  LoggingControl::sLog.clear();
  mWindow->ClearRecords();
  const RectT<int32_t> before = mWindow->mWindowRect;

  // The index has to change first: applying the skin, like FindSkinControl below, looks up "main"
  // in the current skin.
  mFactory->SetCurrentSkinIndex(1);
  ASSERT_EQ(mFactory->ApplySkinToRootControl(root), S_OK);

  EXPECT_EQ(root->FindChild(u"both").Get(), both.Get()) << "the control stays";
  // "both" is the first child in the second skin too, so element 0 is its new descriptor.
  EXPECT_EQ(both->GetDescriptor().Get(), mFactory->FindSkinControl(u"main")->GetChildren().ElementAt(0).Get());
  EXPECT_EQ(both->GetBounds().width, 20.0) << "the new layout";
  EXPECT_FALSE(both->GetLayout()->IsEnabled) << "the enabled state is kept";
  EXPECT_EQ(both->GetLookWeight(2), 1.0f) << "look 2 stays shown";
  EXPECT_EQ(both->GetLookWeight(0), 0.0f);
  EXPECT_EQ(Narrow(both->GetText()), "typed");
  EXPECT_FALSE(root->FindChild(u"oldOnly"));
  EXPECT_NE(std::find(LoggingControl::sLog.begin(), LoggingControl::sLog.end(), "oldOnly.Teardown"),
            LoggingControl::sLog.end())
      << "an old-only child is torn down";
  EXPECT_FALSE(root->FindChild(u"newOnly")) << "a new-only child is not created";
  EXPECT_EQ(mWindow->mWindowRect, before) << "the window keeps its rectangle";
  EXPECT_EQ(root->GetBounds(), (RectT<double>{0, 0, 1024, 768}))
      << "the root fills the client area, whatever size the new skin gives it";
  // Makes the window let go of the tree while the factory and the application still exist.
  mWindow->SetRootControl(RCPtr<LControl>());
}

}  // namespace
}  // namespace BV
