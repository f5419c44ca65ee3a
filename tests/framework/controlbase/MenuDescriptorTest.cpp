/*
 * Checks how menu trees are built from id and text pairs, refilled, copied, edited and released.
 * The building cases run through Build, which sorts the pairs, builds a menu and flattens it with
 * Dump, so a whole tree is compared as one string. The other tests put menus together by hand and
 * look at what the flattened text leaves out: return codes, enabled and checked flags, parent
 * links and the moment entries are destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "MenuDump.h"

namespace BV {
namespace {

using menutest::Dump;
using menutest::MakeTable;
using menutest::Narrow;
using menutest::Texts;

// The menu the builder makes of the texts, taken in id order as a string table gives them.
std::string Build(const Texts &texts) {
  // The builder matches each number against the next free position, so the order of the pairs
  // decides which entries survive.
  LMenuDescriptor::KeyValues pairs;
  MakeTable(texts)->GetSortedEntries(pairs);
  return Dump(*LMenuDescriptor::BuildFromKeyValues(pairs));
}

// A path reads group, number, command, with the group left out at the top level. A number counts
// only if it equals the entries accepted so far: with 0, 1, 10, 2 the 10 meets an expected 2 and
// is dropped, then 2 fits. A trailing dot, as in "03.Sub.", makes a sub-menu filled from the paths
// starting with "Sub.", which are numbered from 0 again. A sub-menu whose group is missing still
// uses up its number, so 04 after it is kept.
TEST(MenuDescriptorTest, BuildsMenusFromKeyPaths) {
  struct Case {
    const char *what;
    Texts texts;
    std::string menu;
  } const cases[] = {
      {"a gap in the numbers drops every later entry",
       {{"00.NID_A", "A"}, {"02.NID_B", "B"}, {"03.NID_C", "C"}},
       "A=NID_A"},
      {"numbers sort as text: 10 comes where 2 is expected and is dropped",
       {{"0.NID_W", "W"}, {"1.NID_X", "X"}, {"10.NID_Y", "Y"}, {"2.NID_Z", "Z"}},
       "W=NID_W, X=NID_X, Z=NID_Z"},
      {"a sub-menu entry takes its group's entries",
       {{"00.NID_A", "A"}, {"01.NID_B", "B"}, {"02.NID_C", "C"}, {"03.Sub.", "Sub|Help"}, {"04.NID_D", "D"},
        {"Sub.00.NID_X", "One"}},
       "A=NID_A, B=NID_B, C=NID_C, Sub{Help}(One=NID_X), D=NID_D"},
      {"a sub-menu entry without its group is dropped after the numbering",
       {{"00.NID_A", "A"}, {"01.NID_B", "B"}, {"02.NID_C", "C"}, {"03.Sub.", "Sub|Help"}, {"04.NID_D", "D"}},
       "A=NID_A, B=NID_B, C=NID_C, D=NID_D"},
      {"a separator whatever its text",
       {{"00.NID_A", "A"}, {"01.-", "anything"}, {"02.NID_B", "B"}},
       "A=NID_A, -, B=NID_B"},
      {"label and help split at the first bar, nothing trimmed",
       {{"00.NID_EXIT", "Exit|Exit Oskeva Ferros Rev2 Preset Editor"},
        {"01.NID_ABOUT", "About | About Oskeva Ferros Rev2 Preset Editor"},
        {"02.NID_TWO", "a|b|c"}},
       "Exit=NID_EXIT{Exit Oskeva Ferros Rev2 Preset Editor}, About =NID_ABOUT{ About Oskeva Ferros Rev2 Preset "
       "Editor}, a=NID_TWO{b|c}"},
      {"paths of one piece and paths with an empty first piece are ignored",
       {{"00", "zero"}, {"NID_X", "X"}, {".00.NID_Y", "Y"}, {"00.NID_A", "A"}},
       "A=NID_A"},
      {"a group naming itself is dropped there",
       {{"00.S.", "S"}, {"S.00.S.", "Again"}, {"S.01.NID_Y", "Y"}},
       "S(Y=NID_Y)"},
      {"a group reached again through another group is dropped there",
       {{"00.A.", "A"}, {"A.00.B.", "B"}, {"B.00.A.", "Back"}, {"B.01.NID_X", "X"}},
       "A(B(X=NID_X))"},
      {"two sub-menu entries naming one group both get its entries",
       {{"00.G.", "First"}, {"01.G.", "Second"}, {"G.00.NID_X", "X"}},
       "First(X=NID_X), Second(X=NID_X)"},
      {"a group whose entries were all dropped leaves a plain entry",
       {{"00.G.", "G"}, {"G.01.NID_X", "X"}},
       "G"},
      {"a group path of two pieces has an empty command; no digits count as 0",
       {{"00.G.", "G"}, {"01.H.", "H"}, {"G.00", "Empty"}, {"H.x.NID_X", "X"}},
       "G(Empty), H(X=NID_X)"},
      {"nothing that qualifies gives an empty menu", {{"abc", "x"}, {"", "y"}}, ""},
  };
  // The description is printed on failure, since the two menu strings alone don't say which rule
  // broke.
  for (const Case &c : cases)
    EXPECT_EQ(Build(c.texts), c.menu) << c.what;
}

// The menu already holds one entry when a path numbered 00 arrives. It is accepted only if
// numbering starts again at 0, and the expected text has no room for the old entry.
TEST(MenuDescriptorTest, FillingReplacesTheEntries) {
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  menu->InsertNewItem(0, u"Old", u"NID_OLD", true, false);
  LMenuDescriptor::KeyValues pairs;
  MakeTable({{"00.NID_NEW", "New"}})->GetSortedEntries(pairs);
  EXPECT_EQ(menu->FillFromKeyValues(pairs), S_OK);
  EXPECT_EQ(Dump(*menu), "New=NID_NEW");
}

// A copy must be a separate tree: new entries at each level, with parent links that lead to the
// copied owner and not back into the source.
TEST(MenuDescriptorTest, CloneLinksIntoTheCopy) {
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  // Disabled but checked is the reverse of the other entries here, so swapped or defaulted flags
  // would show in the copy.
  menu->InsertNewItem(0, u"A", u"NID_A", false, true);
  menu->InsertSeparator(1);
  menu->InsertNewItem(2, u"Sub", u"", true, false);
  menu->GetItem(2)->SetHelpText(u"Help");
  menu->GetItem(2)->InsertNewItem(0, u"One", u"NID_X", true, false);

  const RCPtr<LMenuDescriptor> copy = menu->Clone();
  EXPECT_EQ(Dump(*copy), Dump(*menu));
  EXPECT_FALSE(copy->GetParent());
  // Dump prints neither flag, so equal texts say nothing about them and they are checked on their
  // own.
  EXPECT_FALSE(copy->GetItem(0)->IsEnabled());
  EXPECT_TRUE(copy->GetItem(0)->IsChecked());
  for (uint32_t i = 0; i < copy->GetItemCount(); ++i) {
    EXPECT_NE(copy->GetItem(i).Get(), menu->GetItem(i).Get());
    EXPECT_EQ(copy->GetItem(i)->GetParent().Get(), copy.Get()) << "entry " << i;
  }
  const RCPtr<LMenuItemDescriptor> &sub = copy->GetItem(2);
  EXPECT_EQ(sub->GetItem(0)->GetParent().Get(), sub.Get());

  // Copying a single entry takes its children along but cuts the link upwards, because the copy
  // has not been inserted into a menu.
  const RCPtr<LMenuItemDescriptor> subCopy = menu->GetItem(2)->Clone();
  EXPECT_FALSE(subCopy->GetParent()) << "an entry's copy has no parent";
  EXPECT_EQ(subCopy->GetItem(0)->GetParent().Get(), subCopy.Get());
  EXPECT_EQ(menu->GetItem(2)->GetItem(0)->GetParent().Get(), menu->GetItem(2).Get()) << "the source is untouched";
}

// Insertions return the position used, or E_INVALIDARG for a position past the end or a null
// entry. Lookups beyond the last entry fail in the same way.
TEST(MenuDescriptorTest, ItemStatesAndInsertions) {
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  // Filled with values that differ from the defaults, so the check below proves that a failed
  // lookup resets the state instead of leaving it as it was.
  LMenuItemState state{true, true, u"stale"};
  EXPECT_EQ(menu->GetItemState(0, state), E_INVALIDARG);
  EXPECT_EQ(state, LMenuItemState()) << "disabled, unchecked, no label";

  EXPECT_EQ(menu->InsertNewItem(0, u"A", u"NID_A", true, true), 0);
  EXPECT_EQ(menu->GetItemState(0, state), S_OK);
  EXPECT_EQ(state, (LMenuItemState{true, true, u"A"}));
  EXPECT_EQ(menu->GetItemState(1, state), E_INVALIDARG);

  const RCPtr<LMenuItemDescriptor> item = LMenuItemDescriptor::Create(u"B", u"NID_B", true, false);
  // The menu holds one entry, so position 5 lies beyond the end. The item must stay unlinked, as
  // it is inserted properly a few lines later.
  EXPECT_EQ(menu->InsertItem(5, item), E_INVALIDARG);
  EXPECT_FALSE(item->GetParent()) << "a failed insertion links nothing";
  EXPECT_EQ(menu->InsertItem(0, RCPtr<LMenuItemDescriptor>()), E_INVALIDARG);
  EXPECT_EQ(menu->InsertItem(0, item), 0);
  EXPECT_EQ(item->GetParent().Get(), menu.Get());
  EXPECT_EQ(Narrow(item->ToString()), "B");
}

// An entry that counts its destruction.
class CountedItem : public LMenuItemDescriptor {
public:
  // The counter is held by reference and written on destruction, so it has to outlive the entry.
  explicit CountedItem(int &destroyed) : LMenuItemDescriptor(u"counted", u"", true, false), mDestroyed(destroyed) {}

protected:
  ~CountedItem() override { ++mDestroyed; }

private:
  int &mDestroyed;
};

// Parents own their entries, while the links upwards must not count as references, or the tree
// would form cycles and never be freed.
TEST(MenuDescriptorTest, ReleasingTheRootReleasesTheTree) {
  int destroyed = 0;
  RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  menu->InsertItem(0, RCPtr<LMenuItemDescriptor>(new CountedItem(destroyed)));
  // Nests the second entry in the first, so a count of 2 needs the release to travel down two
  // levels.
  menu->GetItem(0)->InsertItem(0, RCPtr<LMenuItemDescriptor>(new CountedItem(destroyed)));
  menu.Reset();
  EXPECT_EQ(destroyed, 2) << "the links back to the parents keep nothing alive";

  destroyed = 0;
  menu = LMenuDescriptor::Create();
  menu->InsertItem(0, RCPtr<LMenuItemDescriptor>(new CountedItem(destroyed)));
  // This second reference keeps the inner entry alive when its parent goes. Its parent link must
  // then be cleared, or it would point at a destroyed entry.
  RCPtr<LMenuItemDescriptor> inner(new CountedItem(destroyed));
  menu->GetItem(0)->InsertItem(0, inner);
  menu.Reset();
  EXPECT_EQ(destroyed, 1) << "an entry held from outside stays";
  EXPECT_FALSE(inner->GetParent());
  inner.Reset();
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace BV
