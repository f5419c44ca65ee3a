#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckedListSkin.h"

namespace checkedtest {
namespace {

// A tree of the items a (top), b (child of a), c (child of b) and d (top), all expanded.
class TreeViewTest : public CheckedListSkin {
protected:
  void Show() {
    Build(CheckedList("list", "Framework.TreeView", "Framework.TreeViewItem"));
    mTree = Find<LTreeView>(u"list");
    ASSERT_TRUE(mTree);
    AddItems(mTree, {u"a", u"b", u"c", u"d"});
    const int32_t parents[] = {-1, 0, 1, -1};
    for (int32_t i = 0; i < 4; ++i) {
      mTree->GetTreeItem(i).mParent = parents[i];
      mTree->SetItemChecked(i, true);
    }
    mTree->RefreshItemControls(0);
    mListener->Listen(mTree, {LCheckedListBox::kItemCheckChange, LCheckedListBox::kItemCheckBoxClicked});
  }
  // The texts of the items shown by rows, top to bottom.
  std::string ShownTexts() {
    std::string shown;
    for (int32_t i = 0; i < static_cast<int32_t>(mTree->GetItemCount()); ++i)
      if (!mTree->IsItemHidden(i))
        shown += Narrow(mTree->GetItemText(i));
    return shown;
  }
  void SetExpanded(int32_t index, bool expanded) {
    mTree->SetItemChecked(index, expanded);
    mTree->UpdateVisibility(index);
  }
  RCPtr<LTreeViewItem> Row(int32_t row) { return RCPtr<LTreeViewItem>::DynamicCast(mTree->GetItemControl(row)); }

  RCPtr<LTreeView> mTree;
};

TEST_F(TreeViewTest, ParentsDepthsAndDescendantsFollowTheParentIndices) {
  Show();
  const struct {
    int32_t index;
    int32_t parent;
    int32_t depth;
    int32_t descendants;
  } cases[] = {{0, -1, 0, 2}, {1, 0, 1, 1}, {2, 1, 2, 0}, {3, -1, 0, 0}, {4, -1, 0, 0}, {-1, -1, 0, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(mTree->GetParentIndex(c.index), c.parent) << c.index;
    EXPECT_EQ(mTree->GetDepth(c.index), c.depth) << c.index;
    EXPECT_EQ(mTree->GetChildCount(c.index), c.descendants) << c.index;
  }
}

// Collapsing hides every descendant; expanding shows those whose ancestors are all expanded.
TEST_F(TreeViewTest, CollapsedItemsHideTheirDescendants) {
  const struct {
    std::vector<std::pair<int32_t, bool>> steps;
    const char *shown;
  } cases[] = {
      {{}, "abcd"},
      {{{0, false}}, "ad"},
      {{{1, false}}, "abd"},
      {{{0, false}, {1, false}, {0, true}}, "abd"},
      {{{1, false}, {0, false}, {1, true}, {0, true}}, "abcd"},
  };
  for (const auto &c : cases) {
    Show();
    for (const auto &[index, expanded] : c.steps)
      SetExpanded(index, expanded);
    EXPECT_EQ(ShownTexts(), c.shown);
  }
}

TEST_F(TreeViewTest, RemovingAnItemRemovesItsSubtree) {
  Show();
  EXPECT_EQ(mTree->RemoveItem(0), 1);
  ASSERT_EQ(mTree->GetItemCount(), 1u);
  EXPECT_EQ(Narrow(mTree->GetItemText(0)), "d");
  EXPECT_EQ(mTree->GetParentIndex(0), -1);
  EXPECT_EQ(mTree->GetCheckedCount(), 1);
  EXPECT_EQ(mTree->EraseItemRecord(1), E_INVALIDARG);
}

// Only rows of items with children have an enabled expander; each level indents the row by one
// check-box width (16).
TEST_F(TreeViewTest, RowsAreIndentedByDepthAndOnlyParentsCanExpand) {
  Show();
  const struct {
    int32_t row;
    double x;
    bool expander;
  } rows[] = {{0, 0, true}, {1, 16, true}, {2, 32, false}, {3, 0, false}};
  for (const auto &r : rows) {
    EXPECT_EQ(Row(r.row)->GetBounds().x, r.x) << r.row;
    EXPECT_EQ(Row(r.row)->GetCheckBox()->IsEnabled(false), r.expander) << r.row;
  }
}

// A click on the expander of a collapsed item: with auto-toggle it expands, shows the children
// and selects the row; without, it is only reported and the item stays collapsed.
TEST_F(TreeViewTest, AClickOnAnExpanderExpandsOrReportsTheItem) {
  const struct {
    bool autoToggle;
    const char *notification;
    bool expanded;
    const char *shown;
  } cases[] = {{true, "list:NID_ITEM_CHECK_CHANGE", true, "abcd"}, {false, "list:NID_ITEM_CHECKBOX_CLICKED", false, "ad"}};
  for (const auto &c : cases) {
    mListener->log.clear();
    Show();
    SetExpanded(0, false);
    mTree->RefreshItemControls(0);
    mTree->SetAutoToggleCheckBoxes(c.autoToggle);
    ClickCheckBox(mTree, 0);
    EXPECT_EQ(mListener->log, std::vector<std::string>{c.notification});
    EXPECT_EQ(mTree->IsItemChecked(0), c.expanded);
    EXPECT_EQ(ShownTexts(), c.shown);
    EXPECT_TRUE(mTree->IsItemSelected(0));
    EXPECT_EQ(mTree->GetCheckedCount(), c.expanded ? 4 : 3);
  }
}

TEST_F(TreeViewTest, ATreeKeepsItsOrder) {
  Show();
  EXPECT_FALSE(mTree->Sort());
  EXPECT_EQ(mTree->SortItems(0, 4), E_NOTIMPL);
  EXPECT_EQ(ShownTexts(), "abcd");
}

}  // namespace
}  // namespace checkedtest
