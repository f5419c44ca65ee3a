/*
 * Supplies the table that ties each skin class name to the function that creates its control, and
 * feeds that table to a registrar the caller passes in. The loop hands over one row at a time,
 * name and create function together, and creates no control itself. Because the registrar is a
 * parameter, this code knows no class registry and keeps no state beyond the constant table. The
 * first negative result ends the pass with an exception built from the failing row, so a normal
 * return means the registrar accepted the whole table.
 */
#include "framework/application/FrameworkControlClasses.h"

#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/controls/CenteredSlider.h"
#include "framework/controls/CheckedComboBox.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/CheckedListBoxItem.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/ComboSlider.h"
#include "framework/controls/Dropper.h"
#include "framework/controls/FileDropper.h"
#include "framework/controls/Knob.h"
#include "framework/controls/Label.h"
#include "framework/controls/LevelMeter.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/MenuListBoxItem.h"
#include "framework/controls/MultiColumnListBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/Panel.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/Scrollbar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/SplitterH.h"
#include "framework/controls/SplitterV.h"
#include "framework/controls/StatusBar.h"
#include "framework/controls/TabControl.h"
#include "framework/controls/TextBox.h"
#include "framework/controls/ToolTip.h"
#include "framework/controls/TreeView.h"
#include "framework/controls/TreeViewItem.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

// One table entry, an aggregate filled by position, so the initializers depend on the field order:
// name, function, line. The name points to a string literal, which lives as long as the program,
// so a row owns nothing.
struct ControlClassRow {
  const char16_t *className;
  // The address of a NewControl instantiation. Names that share a control class hold the same one,
  // as Framework.Panel and Framework.ScrollChannel do with LPanel, so the name cannot be told from
  // the function.
  ControlCreateFunction function;
  // The source line of the row, which a failed registration names.
  int line;
};

// The framework's classes in registration order. Several skin class names share a control class;
// the skin gives them different descriptors. Only the classes the program has are listed: the
// control classes still to come add their rows at their places in this order (overlay button,
// the list boxes and their items, menu item, combo menu,
// main menu, tree view with its item).
const ControlClassRow kFrameworkClasses[] = {
    {u"Framework.Button", &NewControl<LButton>, __LINE__},
    {u"Framework.OverlayButton", &NewControl<LListBoxItem>, __LINE__},
    {u"Framework.ListBox", &NewControl<LListBox>, __LINE__},
    {u"Framework.listboxNoScroll", &NewControl<LListBox>, __LINE__},
    {u"Framework.ListBoxItem", &NewControl<LListBoxItem>, __LINE__},
    {u"Framework.CheckedListBox", &NewControl<LCheckedListBox>, __LINE__},
    {u"Framework.CheckedListBoxItem", &NewControl<LCheckedListBoxItem>, __LINE__},
    {u"Framework.ListBoxWithIcons", &NewControl<LCheckedListBox>, __LINE__},
    {u"Framework.listbox2ColumnSortable", &NewControl<LMultiColumnListBox>, __LINE__},
    {u"Framework.ScrollBar", &NewControl<LScrollbar>, __LINE__},
    {u"Framework.ScrollChannel", &NewControl<LPanel>, __LINE__},
    {u"Framework.ComboBox", &NewControl<LComboBox>, __LINE__},
    {u"Framework.ComboTextBox", &NewControl<LComboBox>, __LINE__},
    {u"Framework.CheckedComboBox", &NewControl<LCheckedComboBox>, __LINE__},
    {u"Framework.ComboBoxWithIcons", &NewControl<LCheckedComboBox>, __LINE__},
    {u"Framework.ComboSlider", &NewControl<LComboSlider>, __LINE__},
    {u"Framework.ComboSlider.DropDownPanel", &NewControl<LPanel>, __LINE__},
    {u"Framework.Slider", &NewControl<LSlider>, __LINE__},
    {u"Framework.Knob", &NewControl<LKnob>, __LINE__},
    {u"Framework.TabControl", &NewControl<LTabControl>, __LINE__},
    {u"Framework.Label", &NewControl<LLabel>, __LINE__},
    {u"Framework.TextBox", &NewControl<LTextBox>, __LINE__},
    {u"Framework.NumericUpDown", &NewControl<LNumericUpDown>, __LINE__},
    {u"Framework.Panel", &NewControl<LPanel>, __LINE__},
    {u"Framework.ToolTip", &NewControl<LToolTip>, __LINE__},
    {u"Framework.PopupMenu", &NewControl<LPopupMenu>, __LINE__},
    {u"Framework.MenuItem", &NewControl<LMenuListBoxItem>, __LINE__},
    {u"Framework.ComboMenu", &NewControl<LComboMenu>, __LINE__},
    {u"Framework.MainMenu", &NewControl<LMainMenu>, __LINE__},
    {u"Framework.FileDropper", &NewControl<LFileDropper>, __LINE__},
    {u"Framework.StatusBar", &NewControl<LStatusBar>, __LINE__},
    {u"Framework.SplitterH", &NewControl<LSplitterH>, __LINE__},
    {u"Framework.SplitterV", &NewControl<LSplitterV>, __LINE__},
    {u"Framework.LevelMeter", &NewControl<LLevelMeter>, __LINE__},
    {u"Framework.ProgressBar", &NewControl<LProgressBar>, __LINE__},
    {u"Framework.TreeView", &NewControl<LTreeView>, __LINE__},
    {u"Framework.TreeViewItem", &NewControl<LTreeViewItem>, __LINE__},
    {u"Framework.Dropper", &NewControl<LDropper>, __LINE__},
    {u"Framework.CenteredSlider", &NewControl<LCenteredSlider>, __LINE__},
    {u"Framework.CenteredSliderBounds", &NewControl<LPanel>, __LINE__},
};

}  // namespace

// Makes one pass and stops at the first failure. Nothing is undone here: if the third row fails,
// the first two have already gone through the registrar. An empty std::function would throw
// std::bad_function_call on the first row, so the caller has to pass a callable one.
void RegisterFrameworkControlClasses(const ControlClassRegistrar &registerClass) {
  for (const ControlClassRow &row : kFrameworkClasses) {
    // The registrar takes a WString, so the literal becomes a temporary that lives until this call
    // returns.
    const BVRESULT result = registerClass(row.className, row.function);
    // Only negative results count as failures; 0 and positive results let the loop go on. The
    // exception carries row.line because __LINE__ at the throw would be the same for all rows.
    if (result < 0)
      throw Exception<FailedResultException>(MakeExceptionText(KindWord<FailedResultException>(),
                                                               ResultToString(result),
                                                               "BV::LFrameworkApp::RunApplicationStartup",
                                                               SourceName(__FILE__), row.line));
  }
}

}  // namespace BV
