/*
 * Checks a tree of XNode values against its XML text in both directions and against files on disk.
 * Set and Find build trees, Written turns them into text, Parsed reads text back, and Rewritten
 * joins both so that a document can be judged by how it is written again. Expected bodies use "\n"
 * for legibility, while the writer ends lines with "\r\n"; FileText and Rewritten bridge the two.
 * Later tests cover dirty marks, key paths, refused documents and the depth limit, and
 * PropertyListFileTest repeats the round trip through a temporary folder, with Python as a second
 * reader where it is installed.
 */
#include "framework/application/PropertyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/application/PythonPlist.h"
#include "support/ScopedLocale.h"
#include "support/TestFolders.h"

namespace {

using BV::XNode;
using BV::Test::ReadTextFile;
using BV::Test::TemporaryFolder;
using BV::Test::WriteTextFile;

using BV::Test::kHeader;
// Follows the root element when kWriteHeader is set and is left out together with the header.
const std::string kFooter = "</plist>\r\n";

// The same options go to the output and to Write, so both agree on the form. A result of 0 means
// success; Write reports failure by an error number.
std::string Written(const XNode &root, uint16_t options = XNode::kWriteHeader) {
  XNode::OutputText output(options);
  EXPECT_EQ(root.Write(output, options), 0);
  return output.GetText();
}

// A file's bytes for the body lines given with "\n" line ends.
std::string FileText(const std::string &body) {
  // Each "\n" becomes "\r\n", also one inside a value. The case with the text "a\nb" therefore
  // expects the writer to convert line ends within texts as well.
  std::string text = kHeader;
  for (const char c : body)
    text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text + kFooter;
}

XNode *Set(XNode &root, const char *path, XNode::Type type, const char *text) {
  // Creates whatever is missing along the path. The result is used unchecked, so the path must be
  // one that can be created.
  XNode *node = root.Find(path, XNode::kFindCreate);
  // The kind is set before the text, because the text is read according to it: "TRUE" becomes a
  // boolean only in a boolean node.
  node->SetType(type);
  node->SetValueFromText(text, std::strlen(text));
  return node;
}

// The caller owns the tree; null means the text was refused. The name given here starts the
// message printed on an error, and errorNode, when given, receives the reason.
std::unique_ptr<XNode> Parsed(const std::string &text, XNode *errorNode = nullptr) {
  return XNode::Parse(text.data(), text.size(), "test.plist", errorNode);
}

// The text between the header and the closing line of a document as it is written again.
std::string Rewritten(const std::string &text) {
  const std::unique_ptr<XNode> root = Parsed(text);
  if (!root)
    return "(no document)";
  // Options of 0 leave out header and footer, so only the root element remains.
  const std::string written = Written(*root, 0);
  std::string body;
  // Dropping each "\r" lets the expected bodies be written with "\n" alone.
  for (const char c : written)
    if (c != '\r')
      body += c;
  return body;
}

// Some cases settle a rule. The boolean text "tru" gives false, so a mere beginning of "true" is
// not enough. Reals get six decimals. The smallest integer is built as -2147483647 - 1, since
// 2147483648 does not fit an int. Creating "a.b[2].c" makes three array elements, yet c has no
// kind and is not written, so the third looks as empty as the others.
TEST(PropertyListTest, WritesEachKindInTheFileLayout) {
  struct Case {
    const char *what;
    // Receives an empty dictionary as the root and fills it.
    std::function<void(XNode &)> build;
    std::string body;
  } cases[] = {
      {"new document",
       [](XNode &root) { root.Find("Application", XNode::kFindCreate)->SetString("AppName"); },
       "<dict>\n\t<key>Application</key><string>AppName</string>\n</dict>\n"},
      {"empty root", [](XNode &) {}, "<dict/>\n"},
      {"empty dictionary under a key", [](XNode &root) { root.Find("Name", XNode::kFindCreate)->SetType(XNode::kDictionary); },
       "<dict>\n\t<key>Name</key><dict/>\n</dict>\n"},
      {"boolean", [](XNode &root) { Set(root, "Flag", XNode::kBoolean, "TRUE"); },
       "<dict>\n\t<key>Flag</key><true/>\n</dict>\n"},
      {"false", [](XNode &root) { Set(root, "Flag", XNode::kBoolean, "tru"); },
       "<dict>\n\t<key>Flag</key><false/>\n</dict>\n"},
      {"real", [](XNode &root) { Set(root, "R", XNode::kReal, "0.1"); },
       "<dict>\n\t<key>R</key><real>0.100000</real>\n</dict>\n"},
      {"negative integer", [](XNode &root) { root.Find("I", XNode::kFindCreate)->SetInt(-2147483647 - 1); },
       "<dict>\n\t<key>I</key><integer>-2147483648</integer>\n</dict>\n"},
      {"empty string", [](XNode &root) { root.Find("S", XNode::kFindCreate)->SetString(""); },
       "<dict>\n\t<key>S</key><string></string>\n</dict>\n"},
      {"escaped key and text", [](XNode &root) { root.Find("A&B", XNode::kFindCreate)->SetString("x<y>\"z'"); },
       "<dict>\n\t<key>A&amp;B</key><string>x&lt;y&gt;&quot;z&apos;</string>\n</dict>\n"},
      {"line end inside a text", [](XNode &root) { root.Find("S", XNode::kFindCreate)->SetString("a\nb"); },
       "<dict>\n\t<key>S</key><string>a\nb</string>\n</dict>\n"},
      {"data, escaped like text", [](XNode &root) { Set(root, "D", XNode::kData, "AAEC&"); },
       "<dict>\n\t<key>D</key><data>AAEC&amp;</data>\n</dict>\n"},
      {"array of two strings",
       [](XNode &root) {
         XNode *list = root.Find("List", XNode::kFindCreate);
         list->SetType(XNode::kArray);
         // The array takes over the new node, and AddChild returns it so that its value can be set
         // in place.
         list->AddChild(std::make_unique<XNode>(XNode::kString))->SetString("a");
         list->AddChild(std::make_unique<XNode>(XNode::kString))->SetString("b");
       },
       "<dict>\n\t<key>List</key><array>\n\t\t<string>a</string>\n\t\t<string>b</string>\n\t</array>\n</dict>\n"},
      {"nested dictionaries, in the order of creation",
       [](XNode &root) {
         // Z is created before A and must be written first, so the writer keeps the order of
         // creation and does not sort.
         root.Find("1_0_0.Z", XNode::kFindCreate)->SetInt(1);
         root.Find("1_0_0.A", XNode::kFindCreate)->SetInt(2);
       },
       "<dict>\n\t<key>1_0_0</key><dict>\n\t\t<key>Z</key><integer>1</integer>\n"
       "\t\t<key>A</key><integer>2</integer>\n\t</dict>\n</dict>\n"},
      {"nodes without a kind are left out", [](XNode &root) { root.Find("a.b[2].c", XNode::kFindCreate); },
       "<dict>\n\t<key>a</key><dict>\n\t\t<key>b</key><array>\n\t\t\t<dict/>\n\t\t\t<dict/>\n\t\t\t<dict/>\n"
       "\t\t</array>\n\t</dict>\n</dict>\n"},
      {"volatile nodes are left out", [](XNode &root) { root.Find("V", XNode::kFindCreateVolatile)->SetInt(1); },
       "<dict/>\n"},
  };
  for (const Case &c : cases) {
    // A new root for each case, so nothing from the case before shows up in the output.
    XNode root(XNode::kDictionary);
    c.build(root);
    EXPECT_EQ(Written(root), FileText(c.body)) << c.what;
  }
}

TEST(PropertyListTest, WritesAttributesAndVolatileNodesOnRequest) {
  // The attribute names and values are given in mixed case and come back in lower case.
  const std::unique_ptr<XNode> root =
      Parsed("<dict><key>A</key><integer visible=\"TRUE\" LOCKED=\"true\">1</integer></dict>");
  ASSERT_TRUE(root);
  root->Find("V", XNode::kFindCreateVolatile)->SetInt(2);
  // The locked attribute does not stop SetInt: the value 3 appears below.
  root->Find("A", XNode::kFindRead)->SetInt(3);
  // With no options, neither V nor a dirty mark may reach the text, as both concern only the tree
  // in memory.
  EXPECT_EQ(Written(*root, 0), "<dict>\r\n\t<key>A</key><integer visible=\"true\" locked=\"true\">3</integer>\r\n</dict>\r\n");
  // The change to A marks A and the root as dirty. V was set too, but carries only its volatile
  // mark.
  EXPECT_EQ(Written(*root, XNode::kWriteVolatile | XNode::kWriteDiagnostic),
            "<dict dirty=\"true\">\r\n"
            "\t<key>A</key><integer visible=\"true\" locked=\"true\" dirty=\"true\">3</integer>\r\n"
            "\t<key>V</key><integer volatile=\"true\">2</integer>\r\n"
            "</dict>\r\n");
}

TEST(PropertyListTest, AKeyedRootCarriesItsKeyOnlyWithoutTheHeader) {
  XNode root(XNode::kInteger);
  // The second argument is the length of the key.
  root.SetKey("Top", 3);
  root.SetInt(5);
  // Within a complete file the root stands alone under the plist element, so its key is dropped
  // there and appears only in the bare form.
  EXPECT_EQ(Written(root, 0), "<key>Top</key><integer>5</integer>\r\n");
  EXPECT_EQ(Written(root), kHeader + "<integer>5</integer>\r\n" + kFooter);
}

// Integers follow the C prefixes, so 0x1F is 16 + 15 = 31 and 010 is 8. Reading stops at the first
// character that does not fit (" -12abc" gives -12), and values out of range end at the nearest
// limit. A real without digits becomes 0. Tag names match in any case, an unknown element is
// dropped together with its key, and the single byte E9 of ISO-8859-1 comes back as the UTF-8 pair
// C3 A9.
TEST(PropertyListTest, ReadsValuesAsTheWriterWritesThemBack) {
  struct Case {
    // The plist element around the root may be missing, as it is in most of these cases.
    const char *text;
    const char *body;
  } cases[] = {
      {"<plist><dict><key>I</key><integer>0x1F</integer></dict></plist>",
       "<dict>\n\t<key>I</key><integer>31</integer>\n</dict>\n"},
      {"<dict><key>I</key><integer>010</integer></dict>", "<dict>\n\t<key>I</key><integer>8</integer>\n</dict>\n"},
      {"<dict><key>I</key><integer> -12abc</integer></dict>", "<dict>\n\t<key>I</key><integer>-12</integer>\n</dict>\n"},
      {"<dict><key>I</key><integer>99999999999</integer><key>J</key><integer>-99999999999</integer></dict>",
       "<dict>\n\t<key>I</key><integer>2147483647</integer>\n\t<key>J</key><integer>-2147483648</integer>\n</dict>\n"},
      {"<dict><key>R</key><real>2.5</real><key>N</key><real>none</real></dict>",
       "<dict>\n\t<key>R</key><real>2.500000</real>\n\t<key>N</key><real>0.000000</real>\n</dict>\n"},
      {"<DICT><KEY>T</KEY><True/><key>F</key><false/></DICT>",
       "<dict>\n\t<key>T</key><true/>\n\t<key>F</key><false/>\n</dict>\n"},
      {"<dict><key>S</key><string>a &amp; b\nline two</string></dict>",
       "<dict>\n\t<key>S</key><string>a &amp; b\nline two</string>\n</dict>\n"},
      {"<dict><key>S</key><string></string></dict>", "<dict>\n\t<key>S</key><string></string>\n</dict>\n"},
      {"<dict><key>A&amp;B</key><integer>1</integer></dict>", "<dict>\n\t<key>A&amp;B</key><integer>1</integer>\n</dict>\n"},
      {"<dict><key>D</key><data>AAEC\nAwQF</data></dict>", "<dict>\n\t<key>D</key><data>AAEC\nAwQF</data>\n</dict>\n"},
      {"<dict><key>L</key><array><string>a</string><dict/><array/></array></dict>",
       "<dict>\n\t<key>L</key><array>\n\t\t<string>a</string>\n\t\t<dict/>\n\t\t<array/>\n\t</array>\n</dict>\n"},
      {"<dict><key>U</key><unknown>x</unknown><key>K</key><integer>1</integer></dict>",
       "<dict>\n\t<key>K</key><integer>1</integer>\n</dict>\n"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><dict><key>S</key><string>\xE9</string></dict>",
       "<dict>\n\t<key>S</key><string>\xC3\xA9</string>\n</dict>\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Rewritten(c.text), c.body) << c.text;
}

TEST(PropertyListTest, ReadsAndWritesRealsInTheCLocale) {
  // In this locale the C library expects a comma, so a plain strtod would stop at the point in
  // "0.5" and give 0, and printf would write a comma that other readers reject.
  const BV::Test::ScopedLocale locale(BV::Test::kDecimalCommaLocale);
  // Without the locale the test would pass and prove nothing, so it is skipped.
  if (!locale.Active())
    GTEST_SKIP() << "locale " << BV::Test::kDecimalCommaLocale << " is not installed";
  EXPECT_EQ(Rewritten("<dict><key>R</key><real>0.5</real></dict>"),
            "<dict>\n\t<key>R</key><real>0.500000</real>\n</dict>\n");
}

TEST(PropertyListTest, ALoadedDocumentIsUnmodifiedAndChangesClimbToTheRoot) {
  const std::unique_ptr<XNode> root = Parsed("<dict><key>a</key><dict><key>b</key><integer>1</integer></dict></dict>");
  ASSERT_TRUE(root);
  // Both pointers belong to the tree and are valid as long as their nodes stay in it.
  XNode *a = root->Find("a", XNode::kFindRead);
  XNode *b = root->Find("a.b", XNode::kFindRead);
  // Loading fills the nodes with values, yet must not leave them marked, or every loaded document
  // would look as if it needed saving.
  EXPECT_FALSE(root->IsModified() || a->IsModified() || b->IsModified());
  b->SetInt(1);  // the value it holds
  EXPECT_FALSE(root->IsModified());
  // The mark climbs from b through a to the root, so asking the root is enough to know whether
  // anything below it changed.
  b->SetInt(2);
  EXPECT_TRUE(root->IsModified() && a->IsModified() && b->IsModified());
  // Clearing works the other way, from the root down through the whole tree.
  root->SetDirty(false);
  EXPECT_FALSE(root->IsModified() || a->IsModified() || b->IsModified());
  // Starts from a cleared tree, so a mark on a could only come from this new child.
  root->Find("a.v", XNode::kFindCreateVolatile);
  EXPECT_FALSE(a->IsModified()) << "a volatile child does not modify its container";
}

TEST(PropertyListTest, FindsCreatesAndRemovesAlongKeyPaths) {
  XNode root(XNode::kDictionary);
  EXPECT_EQ(root.Find("a.b[2].c", XNode::kFindRead), nullptr);
  EXPECT_EQ(root.GetChildCount(), 0u) << "reading creates nothing";

  // Makes a as a dictionary, b as an array of three dictionaries for the indices 0 to 2, and c
  // inside the last. The node at the end of the path keeps no kind until a value is set.
  XNode *c = root.Find("a.b[2].c", XNode::kFindCreate);
  ASSERT_NE(c, nullptr);
  // Keys match in any case, so "A.B" finds what was created as "a.b".
  XNode *b = root.Find("A.B", XNode::kFindRead);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(root.Find("a", XNode::kFindRead)->GetType(), XNode::kDictionary);
  EXPECT_EQ(b->GetType(), XNode::kArray);
  ASSERT_EQ(b->GetChildCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(b->GetChild(i)->GetType(), XNode::kDictionary);
  EXPECT_EQ(c->GetType(), XNode::kNone);
  EXPECT_EQ(b->GetChild(2)->FindChild("c"), c);
  // The dot after a closing bracket may be left out.
  EXPECT_EQ(root.Find("a.b[2]c", XNode::kFindRead), c);
  // An empty path has no step to take and gives the node itself.
  EXPECT_EQ(root.Find("", XNode::kFindRead), &root);

  root.Find("DeviceModel", XNode::kFindCreate)->SetInt(87);
  // Even with kFindCreate an existing key is found and not doubled. The node keeps its value and
  // the spelling it was created with.
  XNode *model = root.Find("DEVICEMODEL", XNode::kFindCreate);
  EXPECT_EQ(model->GetInt(), 87);
  EXPECT_EQ(model->GetKey(), "DeviceModel");

  XNode *text = root.Find("s", XNode::kFindCreate);
  text->SetString("x");
  text->Find("t", XNode::kFindCreate);
  EXPECT_EQ(text->GetType(), XNode::kDictionary) << "a key step makes a dictionary of a string";

  // The result is null because the node is gone, not because the path failed. The later elements
  // move up, so c's container is now at index 1, and the pointer c stays valid.
  EXPECT_EQ(root.Find("a.b[1]", XNode::kFindRemove), nullptr);
  EXPECT_EQ(b->GetChildCount(), 2u);
  EXPECT_EQ(b->GetChild(1)->FindChild("c"), c);

  // Growing from two to four elements leaves the new places empty, while Find with an index fills
  // them with dictionaries.
  b->Resize(4);  // an empty element at index 3
  EXPECT_EQ(root.Find("a.b[3].x", XNode::kFindCreate), nullptr) << "an empty element cannot be made into a path";
}

TEST(PropertyListTest, RefusesDocumentsItCannotTrust) {
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
      " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
      " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n]>\n<plist><string>&h;</string></plist>\n";
  std::string deep, deepEnd;
  // The arrays alone fill the 64 permitted levels; the string placed inside them is level 65.
  for (int i = 0; i < XNode::kMaxDepth; ++i) {
    deep += "<array>";
    deepEnd += "</array>";
  }
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "XML Load Error \"no element found\" line 1"},
      {"<plist><dict><key>A</key>", "XML Load Error \"no element found\" line 1"},
      {"<dict>\n<key>A</key><string>x</dict>", "XML Load Error \"mismatched tag\" line 2"},
      {"<dict/><dict/>", "XML Load Error \"junk after document element\" line 1"},
      {laughs, "XML Load Error \"entity declarations are not allowed\" line 3"},
      {"<!DOCTYPE plist [<!ENTITY x \"y\">]><string>&x;</string>",
       "XML Load Error \"entity declarations are not allowed\" line 1"},
      {deep + "<string/>" + deepEnd, "XML Load Error \"nesting deeper than 64 levels\" line 1"},
  };
  for (const Case &c : cases) {
    XNode error;
    // Captures only what this one parse prints. Each capture has to be ended before the next
    // begins, which the loop does by fetching the text right after the call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parsed(c.text, &error), nullptr) << c.text.substr(0, 60);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The error node starts without a kind, and the failed parse turns it into a string holding
    // the message.
    EXPECT_EQ(error.GetType(), XNode::kString);
    EXPECT_EQ(error.GetText(), c.error);
    // A match at position 0 means that the printed message begins with the document's name.
    EXPECT_EQ(printed.rfind("test.plist:", 0), 0u) << printed;
  }
}

TEST(PropertyListTest, NeverLoadsAnExternalDefinition) {
  TemporaryFolder folder;
  // The file exists and defines the entity, so an empty result cannot be put down to a missing
  // file.
  WriteTextFile(folder / "evil.dtd", "<!ENTITY secret \"from outside\">");
  const std::string text = "<!DOCTYPE plist SYSTEM \"file://" + (folder / "evil.dtd") +
                           "\"><dict><key>S</key><string>[&secret;]</string></dict>";
  const std::unique_ptr<XNode> root = Parsed(text);
  // Naming an external definition does not make the document invalid, unlike declaring entities
  // within it.
  ASSERT_TRUE(root);
  // Had the definition been read, the text would be "[from outside]"; the unresolved reference
  // simply contributes nothing.
  EXPECT_EQ(root->Find("S", XNode::kFindRead)->GetText(), "[]");
}

TEST(PropertyListTest, NestsToTheDepthLimitAndNoFurther) {
  XNode root(XNode::kDictionary);
  std::string path = "k";
  // Starts with one key and adds 62 more for a limit of 64. With the root as level 1, the 63 keys
  // lead to level 64.
  for (int depth = 2; depth < XNode::kMaxDepth; ++depth)
    path += ".k";
  root.Find(path, XNode::kFindCreate)->SetInt(1);  // at the deepest level
  const std::string written = Written(root);
  const std::unique_ptr<XNode> reread = XNode::Parse(written.data(), written.size(), "deep", nullptr);
  // Reading the text back shows that writer and parser count levels alike; otherwise a saved file
  // could not be loaded again.
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->Find(path, XNode::kFindRead)->GetInt(), 1);

  // Turns the former integer into a dictionary and puts a node on level 65. The tree itself
  // permits this; it is the writer that refuses.
  root.Find(path + ".k", XNode::kFindCreate)->SetInt(1);
  XNode::OutputText output(XNode::kWriteHeader);
  // Write is called directly, because Written expects success.
  EXPECT_EQ(root.Write(output, XNode::kWriteHeader), EOVERFLOW);
}

// Each test gets a folder of its own, so the tests can count and name everything in it.
class PropertyListFileTest : public testing::Test {
protected:
  std::string At(const std::string &name) const { return mFolder / name; }

  TemporaryFolder mFolder;
};

TEST_F(PropertyListFileTest, SavesAndLoadsTheSameTree) {
  XNode root(XNode::kDictionary);
  root.Find("Application", XNode::kFindCreate)->SetString("AppName");
  root.Find("1_0_0.DeviceModel", XNode::kFindCreate)->SetInt(87);
  // The options are 0, yet the bytes below equal the form with a header, so SaveFile adds the
  // header by itself.
  ASSERT_EQ(root.SaveFile(At("s.ini"), 0), 0);
  const std::string bytes = ReadTextFile(At("s.ini"));
  EXPECT_EQ(bytes, Written(root));

  const std::unique_ptr<XNode> loaded = XNode::LoadFile(At("s.ini"), nullptr);
  ASSERT_TRUE(loaded);
  // Comparing the written forms checks kinds, values and order of the whole tree in one step.
  EXPECT_EQ(Written(*loaded), bytes);
  // The single entry is s.ini. The default-constructed second iterator marks the end of the
  // folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()), {}), 1) << "no new file is left";
  // A missing file gives null, also when no error node is passed.
  EXPECT_EQ(XNode::LoadFile(At("missing.ini"), nullptr), nullptr);
}

TEST_F(PropertyListFileTest, AFailedSaveLeavesTheOldFile) {
  XNode root(XNode::kDictionary);
  root.Find("A", XNode::kFindCreate)->SetInt(1);
  // Serves twice: as an old file that must keep its content, and as a path component that cannot
  // be entered as a folder.
  WriteTextFile(At("file"), "old");
  std::filesystem::create_directory(At("folder.ini"));
  // The longest name a file can have: the new file beside it would need a longer one.
  const std::string longest(255, 'b');
  WriteTextFile(At(longest), "old");
  struct Case {
    const char *what;
    std::string path;
  } cases[] = {
      {"the folder is a file", At("file") + "/s.ini"},
      {"the target is a folder", At("folder.ini")},
      {"the new file cannot be made", At(longest)},
  };
  // Only a result other than 0 is asked for, since the error number depends on the step that
  // failed.
  for (const Case &c : cases)
    EXPECT_NE(root.SaveFile(c.path, 0), 0) << c.what;
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(mFolder.Path()))
    names.push_back(entry.path().filename().string());
  // A folder is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  // Exactly the three entries made above remain, so a failed save also removes whatever it had
  // begun beside the target.
  EXPECT_EQ(names, (std::vector<std::string>{longest, "file", "folder.ini"})) << "no new file is left";
  EXPECT_EQ(ReadTextFile(At("file")), "old");
  EXPECT_EQ(ReadTextFile(At(longest)), "old");
  EXPECT_TRUE(std::filesystem::is_empty(At("folder.ini")));
}

TEST_F(PropertyListFileTest, PythonReadsEveryKindTheWriterWrites) {
  // Python is optional on the machine that runs the tests, so its absence skips the test and does
  // not fail it.
  if (!BV::Test::HasPython())
    GTEST_SKIP() << "python3 is not installed";
  XNode root(XNode::kDictionary);
  root.Find("Application", XNode::kFindCreate)->SetString("AppName");
  root.Find("Int", XNode::kFindCreate)->SetInt(-5);
  Set(root, "Real", XNode::kReal, "0.5");
  Set(root, "Yes", XNode::kBoolean, "true");
  Set(root, "No", XNode::kBoolean, "false");
  // Holds the characters that need escaping, a line end and a character outside ASCII. The file
  // has "\r\n" here, which an XML reader turns back into "\n".
  root.Find("Text", XNode::kFindCreate)->SetString("a&b<c>\"d'\ne \xE2\x99\xAA");
  root.Find("Empty", XNode::kFindCreate)->SetString("");
  // Base64 for the bytes 0, 1 and 2, which Python returns as a bytes value.
  Set(root, "Data", XNode::kData, "AAEC");
  root.Find("Dict", XNode::kFindCreate)->SetType(XNode::kDictionary);
  // Index 1 creates two elements, so the list reads as an empty dictionary followed by the one
  // with Deep.
  root.Find("List[1].Deep", XNode::kFindCreate)->SetInt(1);
  ASSERT_EQ(root.SaveFile(At("all.plist"), 0), 0);
  // Python dictionaries keep the order of insertion, so this one comparison also checks the order
  // of the keys.
  EXPECT_EQ(BV::Test::ReadWithPlistlib(At("all.plist")),
            "{'Application': 'AppName', 'Int': -5, 'Real': 0.5, 'Yes': True, 'No': False, "
            "'Text': 'a&b<c>\"d\\'\\ne \\u266a', 'Empty': '', 'Data': b'\\x00\\x01\\x02', 'Dict': {}, "
            "'List': [{}, {'Deep': 1}]}\n");
}

}  // namespace
