/*
 * Holds the ribbon markup as one static table of commands and answers queries over it: the whole
 * table, one command by id or by name, and the commands a container holds, ordered by position.
 * Each entry names its container by a string in Parent, so the tree of tabs, groups, drop-downs
 * and their items is rebuilt only by matching a container's Name against the Parent fields of the
 * others. Labels and tooltips are stored as section, key and default triples and become text only
 * through Translated, so a change of language needs no change to the table. Entries are written in
 * no particular order: a child's place comes from its Position, never from where it stands in the
 * array.
 */
#include "CommandTable.h"

#include "config/LanguageTables.h"

#include <algorithm>

using namespace RibbonIds;

namespace {

// The markup's commands. Labels keep the markup's spelling and trailing spaces: the control
// is sized from them until the run-time text arrives. Laid out by hand: one field per line
// would hide the table.
// clang-format off
const TRibbonCommand kCommands[] = {
    {Cmd_ComSize, "Cmd_ComSize", rcToggle, ccBoolean, "Cmd_CMode", 0,
     "Match name and size (Fastest)", "",
     {"Message", "mdFileName", "Match Name and Size (Fastest)"},
     {"Message", "mdFileNameHint", "Same name and same size; the contents are not read."}},
    {Cmd_ComFast, "Cmd_ComFast", rcToggle, ccBoolean, "Cmd_CMode", 1, "Partial match (Fast)", "",
     {"Message", "mdHashPart", "Partial match (Fast)"},
     {"Message", "mdHashPartHint", "Same size, and the start and end of the contents match."}},
    {Cmd_ComAll, "Cmd_ComAll", rcToggle, ccBoolean, "Cmd_CMode", 2, "Exact match (Slow)", "",
     {"Message", "mdHash", "Exact match (Slow)"},
     {"Message", "mdHashHint", "The whole contents match; every candidate is read in full."}},
    {GroupFilter, "GroupFilter", rcGroup, ccNone, "TabHome", 1, "Filter", "",
     {"Translation", "GroupFilter", "Filter"}, {}},
    {Cmd_LblMin, "Cmd_LblMin", rcSpinner, ccDecimal, "GroupFilter", 0, "Minimum: ", "",
     {"Translation", "frmDFSettings.lblMinimize.Caption", "Minimum:"}, {}},
    {Cmd_LblMax, "Cmd_LblMax", rcSpinner, ccDecimal, "GroupFilter", 1, "Maximum:", "",
     {"Translation", "frmDFSettings.lblMaxmize.Caption", "Maximum:"}, {}},
    {Cmd_CbbSize, "Cmd_CbbSize", rcComboBox, ccCollection, "GroupFilter", 2, " ", "", {}, {}},
    {Cmd_Cbbsize1, "Cmd_Cbbsize1", rcComboBox, ccCollection, "GroupFilter", 3, " ", "", {}, {}},
    {GroupList, "GroupList", rcGroup, ccNone, "TabView", 1, "Result list", "",
     {"Translation", "CmdFontSize", "Font Size"}, {}},
    {Cmd_FontSize, "Cmd_FontSize", rcDropDownButton, ccNone, "GroupList", 0, "Font size", "",
     {"Translation", "CmdFontSize", "Font Size"}, {}},
    {Item_font_Default, "Item_font_Default", rcToggle, ccBoolean, "Cmd_FontSize", 0, "Default", "",
     {"Translation", "CmdDefault", "Default"}, {}},
    {item_font_large, "item_font_large", rcToggle, ccBoolean, "Cmd_FontSize", 1, "Large", "",
     {"Translation", "CmdLarge", "Large"}, {}},
    {item_font_elarge, "item_font_elarge", rcToggle, ccBoolean, "Cmd_FontSize", 2, "Extra large",
     "", {"Translation", "CmdELarge", "Extra large"}, {}},
    {GroupColor, "GroupColor", rcGroup, ccNone, "TabView", 0, "Group Color", "",
     {"Translation", "GroupColor", "Group Color"}, {}},
    {Cmd_GroupColor1, "Cmd_GroupColor1", rcColorPicker, ccColorAnchor, "GroupColor", 0,
     "Group Color", "", {"Translation", "frmDFSettings.lblColor.Caption", "Group Color"}, {}},
    {Cmd_GroupColor2, "Cmd_GroupColor2", rcColorPicker, ccColorAnchor, "GroupColor", 1,
     "Group Color", "", {"Translation", "frmDFSettings.lblColor.Caption", "Group Color"}, {}},
    {GroupSelect, "GroupSelect", rcGroup, ccNone, "TabHome", 2, "Seletion", "",
     {"Translation", "Groupselect", "Select"}, {}},
    {Cmd_AutoSelect, "Cmd_AutoSelect", rcSplitButtonPart, ccAction, "GroupSelect", 0, "Auto select",
     "Keep one for each group", {"Translation", "frmTSCMain.btnKeepOne.Caption", "Keep One"},
     {"Translation", "CmdAutoSelectHint", "Keep one for each group"}},
    {Cmd_SelectNone, "Cmd_SelectNone", rcButton, ccAction, "GroupSelect", 1, "Select none", "",
     {"Translation", "SelectNone", "Select None"}, {}},
    {GroupPrivew, "GroupPrivew", rcGroup, ccNone, "TabView", 2, "Privew", "",
     {"Translation", "GroupPreview", "Preview"}, {}},
    {Cmd_Preview, "Cmd_Preview", rcToggle, ccBoolean, "GroupPrivew", 0, "Preview window",
     "Show or hide preview window", {"Translation", "CmdPreview", "Preview window"},
     {"Message", "CmdPreviewHint", "Show/Hide preview window"}},
    {TabOptions, "TabOptions", rcTab, ccNone, kRibbonTabs, 2, "Options", "",
     {"Translation", "GroupOptions", "Options"}, {}},
    {Cmd_autobackup, "Cmd_autobackup", rcToggle, ccBoolean, "GroupDelOption", 1,
     "Enable auto backup", "Auto backup selected files before deleting.",
     {"Translation", "frmDFSettings.chkAutoBackup.Caption",
      "Auto backup selected file before permanently deleting."},
     {}},
    {Cmd_Rbin, "Cmd_Rbin", rcToggle, ccBoolean, "GroupDelOption", 0, "Delete to the Trash",
     "Delete selected duplicate files to the Trash",
     {"Translation", "frmDFSettings.chkRecycleDelete.caption",
      "Delete selected duplicate files to the Trash"},
     {}},
    {Cmd_update, "Cmd_update", rcDropDownButton, ccNone, "GroupOtherOpt", 0, "Check update",
     "Enable auto check update to keep you using the lastest version",
     {"Translation", "ppmCheckUpdates", "Check for updates"},
     {"Message", "CheckUpdate", "Enable auto check update to keep you using the lastest version"}},
    {Cmd_backupto, "Cmd_backupto", rcComboBox, ccCollection, "GroupDelOption", 2, "Backup to:", "",
     {"Translation", "frmDFSettings.lblBackup.Caption", "Backup To:"}, {}},
    {ContxtTabNews, "ContxtTabNews", rcContextualTabGroup, ccNone, kRibbonTabs, 3, "Promotion", "",
     {"Translation", "TabNews", "Newsletter"}, {}},
    {TabMsg, "TabMsg", rcTab, ccNone, "ContxtTabNews", 0, "Message", "",
     {"Translation", "TabNews", "Newsletter"}, {}},
    {GroupMsg, "GroupMsg", rcGroup, ccNone, "TabMsg", 0, "Message", "",
     {"Translation", "TabNews", "Newsletter"}, {}},
    {Cmd_News, "Cmd_News", rcButton, ccAction, "GroupMsg", 0, "", "", {"GUI", "BtnNews", "News"},
     {}},
    {GroupDelOption, "GroupDelOption", rcGroup, ccNone, "TabOptions", 1, "Deleting", "",
     {"Translation", "GroupDelOptions", "Deleting"}, {}},
    {GroupOtherOpt, "GroupOtherOpt", rcGroup, ccNone, "TabOptions", 0, "Options", "",
     {"Translation", "GroupOptions", "Options"}, {}},
    {cmd_browser, "cmd_browser", rcButton, ccAction, "GroupDelOption", 3, "", "Choose a folder",
     {"Translation", "frmTSCMain.btnFolder.Hint", "Select Folders"}, {}},
    {Cmd_Export, "Cmd_Export", rcSplitButtonPart, ccNone, kApplicationMenu2, 0, "Export", "",
     {"Translation", "ppmExport", "Export to"}, {}},
    {Cmd_language, "Cmd_language", rcGallery, ccCollection, "GroupOtherOpt", 1, "Language", "",
     {"Translation", "ppmLanguage", "Languages"}, {}},
    {Cmd_Help, "Cmd_Help", rcButton, ccAction, "Cmd_HelpMenu", 0, "Help Online", "",
     {"Translation", "ppmHelpOnline", "Online Help"}, {}},
    {Cmd_support, "Cmd_support", rcButton, ccAction, kHelpButton, 0, "Support Center", "",
     {"Translation", "btnsuggest.hint", "Support Center"},
     {"Translation", "btnsuggest.hint", "Support Center"}},
    {Cmd_Forum, "Cmd_Forum", rcButton, ccAction, "Cmd_HelpMenu", 2, "Forum", "",
     {"Translation", "ppmForum", "Official Forum"}, {}},
    {Cmd_About, "Cmd_About", rcButton, ccAction, "Cmd_HelpMenu", 3, "About", "",
     {"Translation", "ppmAbout", "About"}, {}},
    {Cmd_Home, "Cmd_Home", rcButton, ccAction, "Cmd_HelpMenu", 1, "Website", "",
     {"Translation", "ppmHomepage", "Official Website"}, {}},
    {Item_Update_Daily, "Item_Update_Daily", rcToggle, ccBoolean, "Cmd_update", 0, "Daily", "",
     {"Message", "Daily", "Daily"}, {}},
    {Item_Update_Weekly, "Item_Update_Weekly", rcToggle, ccBoolean, "Cmd_update", 1, "Weekly", "",
     {"Message", "Weekly", "Weekly"}, {}},
    {Item_Update_Monthly, "Item_Update_Monthly", rcToggle, ccBoolean, "Cmd_update", 2, "Monthly",
     "", {"Message", "Monthly", "Monthly"}, {}},
    {Item_Update_Never, "Item_Update_Never", rcToggle, ccBoolean, "Cmd_update", 3, "Never", "",
     {"Message", "Never", "Never"}, {}},
    {Cmd_Newest_Create, "Cmd_Newest_Create", rcToggle, ccBoolean, "Cmd_AutoSelect", 1,
     "Newest file create ", "", {"Translation", "ppmLastCreate", "Newest Created"}, {}},
    {Cmd_Oldest_Create, "Cmd_Oldest_Create", rcToggle, ccBoolean, "Cmd_AutoSelect", 0,
     "Oldest file create ", "", {"Translation", "ppmFirstCreate", "Oldest Created"}, {}},
    {Cmd_Newest_Modified, "Cmd_Newest_Modified", rcToggle, ccBoolean, "Cmd_AutoSelect", 3,
     "Newest file modified", "", {"Translation", "ppmLastWrite", "Newest Modified"}, {}},
    {Cmd_Oldest_Modified, "Cmd_Oldest_Modified", rcToggle, ccBoolean, "Cmd_AutoSelect", 2,
     "Oldest file modified", "", {"Translation", "ppmFirstWrite", "Oldest Modified"}, {}},
    {Cmd_Restore, "Cmd_Restore", rcButton, ccAction, "GroupRestore", 0, "Restore deleted file", "",
     {"GUI", "ButtonRestore", "Restore Files"}, {}},
    {GroupRestore, "GroupRestore", rcGroup, ccNone, "TabOptions", 2, "Restore", "",
     {"GUI", "ButtonRestore", "Restore Files"}, {}},
    {Cmd_Exclude, "Cmd_Exclude", rcButton, ccAction, "GroupOtherOpt", 2, "Exclude", "",
     {"Translation", "frmDFSettings.lblExclude.Caption", "Exclude"}, {}},
    {Cmd_printer, "Cmd_printer", rcButton, ccAction, kApplicationMenu2, 1, "Print", "",
     {"Translation", "Print", "Print"}, {}},
    {Cmd_Exit, "Cmd_Exit", rcButton, ccAction, kApplicationMenu3, 0, "Exit", "",
     {"Translation", "Exit", "Exit"}, {}},
    {Cmd_HelpMenu, "Cmd_HelpMenu", rcSplitButtonPart, ccNone, kApplicationMenu1, 0, "Help", "",
     {"Translation", "TabHelp", "Help"}, {}},
    {Cmd_Export_CSV, "Cmd_Export_CSV", rcButton, ccAction, "Cmd_Export", 1, "CSV file",
     "Export the result list to CSV file", {"Translation", "ppmExport_csv", "Export to csv"}, {}},
    {Cmd_Export_Txt, "Cmd_Export_Txt", rcButton, ccAction, "Cmd_Export", 0, "Text file",
     "Export the result list to text file", {"Translation", "ppmExport_txt", "Export to text"},
     {}},
    {TabView, "TabView", rcTab, ccNone, kRibbonTabs, 1, "View", "",
     {"Translation", "TabView", "View"}, {}},
    {Cmd_Export_Excel, "Cmd_Export_Excel", rcButton, ccAction, "Cmd_Export", 2, "Excel file",
     "Export the result list to excel file", {"Translation", "ppmExport_excel", "Export to excel"},
     {}},
    {Cmd_Export_Html, "Cmd_Export_Html", rcButton, ccAction, "Cmd_Export", 3, "Html file",
     "Export the result list to html file", {"Translation", "ppmExport_html", "Export to html"},
     {}},
    {Cmd_OpenResult, "Cmd_OpenResult", rcButton, ccAction, kApplicationMenu2, 2, "Open result...",
     "", {"Translation", "OpenResult", "Open result..."},
     {"Translation", "OpenResultHint", "Show a saved result as the disks hold it now."}},
    {Cmd_SaveResult, "Cmd_SaveResult", rcButton, ccAction, kApplicationMenu2, 3, "Save result...",
     "", {"Translation", "SaveResult", "Save result..."},
     {"Translation", "SaveResultHint", "Keep the shown result and its ticks in a file."}},
    {Cmd_CMode, "Cmd_CMode", rcDropDownButton, ccNone, "GroupSearch", 0, "Compare Mode",
     "How to compare files", {"Translation", "CmdCompareMode", "Compare mode"},
     {"Translation", "CmdCompareModeHint", "How to compare files."}},
    {Cmd_Filter, "Cmd_Filter", rcComboBox, ccCollection, "GroupFilter", 4, "File Filter:", "",
     {"Translation", "CmdFilter", "File filter:"}, {}},
    {Cmd_ComSizeOnly, "Cmd_ComSizeOnly", rcToggle, ccBoolean, "Cmd_CMode", 3, "Size only", "",
     {"Message", "mdSize", "Size only"},
     {"Message", "mdSizeHint", "Same size, whatever the name; check the contents before deleting."}},
    {Cmd_ComEmpty, "Cmd_ComEmpty", rcToggle, ccBoolean, "Cmd_CMode", 4, "Empty files", "",
     {"Message", "mdEmpty", "Empty files"},
     {"Message", "mdEmptyHint", "Files of 0 bytes; the size range is not used."}},
    {Cmd_ComSimilar, "Cmd_ComSimilar", rcToggle, ccBoolean, "Cmd_CMode", 5, "Similar pictures", "",
     {"Message", "mdSimilarImage", "Similar pictures"},
     {"Message", "mdSimilarImageHint",
      "The same photo resized, recompressed or re-tagged; these are not byte copies."}},
    {Cmd_Similarity, "Cmd_Similarity", rcDropDownButton, ccNone, "GroupSearch", 1, "Similarity",
     "", {"Message", "CmdSimilarity", "Similarity"},
     {"Message", "CmdSimilarityHint", "How alike two pictures must be (similar pictures only)."}},
    {Item_Similarity_Strict, "Item_Similarity_Strict", rcToggle, ccBoolean, "Cmd_Similarity", 0,
     "Strict", "", {"Message", "SimilarityStrict", "Strict"},
     {"Message", "SimilarityStrictHint", "Nearly the same pixels: resized or recompressed copies."}},
    {Item_Similarity_Normal, "Item_Similarity_Normal", rcToggle, ccBoolean, "Cmd_Similarity", 1,
     "Normal", "", {"Message", "SimilarityNormal", "Normal"},
     {"Message", "SimilarityNormalHint", "Also converted, re-tagged and lightly edited copies."}},
    {Item_Similarity_Loose, "Item_Similarity_Loose", rcToggle, ccBoolean, "Cmd_Similarity", 2,
     "Loose", "", {"Message", "SimilarityLoose", "Loose"},
     {"Message", "SimilarityLooseHint", "Also cropped or retouched copies; check before deleting."}},
    {Cmd_ComparePictures, "Cmd_ComparePictures", rcButton, ccAction, "GroupPrivew", 1,
     "Compare pictures", "", {"Message", "ComparePictures", "Compare pictures"},
     {"Message", "ComparePicturesHint",
      "Two pictures of one group side by side: select two rows of a group."}},
    {TabHome, "TabHome", rcTab, ccNone, kRibbonTabs, 0, "Home", "",
     {"Translation", "TabHome", "Home"}, {}},
    {GroupSearch, "GroupSearch", rcGroup, ccNone, "TabHome", 0, "Search", "",
     {"Translation", "CmdCompareMode", "Compare mode"},
     {"Translation", "CmdCompareModeHint", "How to compare files."}},
};
// clang-format on

} // namespace

// Fetches the text through Translate using the entry's section, key and default, each widened from
// its ASCII literal as Latin-1.
QString TRibbonText::Translated() const
{
    // An empty Key means no text at all, so Translate is not called and the caller gets an empty
    // string; this is how the entries written with {} show nothing, such as the labels of
    // Cmd_CbbSize and Cmd_Cbbsize1 and most tooltips.
    if (!IsSet())
        return QString();
    // Example: Cmd_Rbin's Label passes section "Translation", key
    // "frmDFSettings.chkRecycleDelete.caption" and default "Delete selected duplicate files to the
    // Trash".
    return Translate(QString::fromLatin1(Section), QString::fromLatin1(Key),
                     QString::fromLatin1(Default));
}

// The span views the static array itself, so it costs no copy and its entries, and any pointer
// taken from them, live for the whole program.
std::span<const TRibbonCommand> RibbonCommands()
{
    // The span keeps the table's written order, which is not the on-screen order: Cmd_Export_CSV
    // is written before Cmd_Export_Txt although the text export has Position 0 and the CSV export
    // has Position 1. Callers that lay out controls must go through RibbonChildren instead.
    return kCommands;
}

// Scans the table from the start and returns a pointer into the static array, so the pointer stays
// valid for the program's lifetime; if two entries ever shared an id, the earlier one would always
// win.
const TRibbonCommand* FindRibbonCommand(unsigned id)
{
    for (const TRibbonCommand& command : kCommands) {
        if (command.Id == id)
            return &command;
    }
    // No entry carries the id: callers must check for nullptr before reading any field.
    return nullptr;
}

// Same linear scan as the id overload, but it matches the command's Name, so the markup's spelling
// can be used directly to reach a command.
const TRibbonCommand* FindRibbonCommand(QStringView name)
{
    for (const TRibbonCommand& command : kCommands) {
        // The comparison is exact and case-sensitive between the UTF-16 view and the Latin-1 name,
        // and needs no temporary string. "cmd_browser" matches only in lower case, and
        // "Cmd_AutoSelect" does not match "cmd_autoselect".
        if (name == QLatin1StringView(command.Name))
            return &command;
    }
    // Container names that are not commands, such as kRibbonTabs or kApplicationMenu2, also end up
    // here, because no entry has them as its Name.
    return nullptr;
}

// Collects every entry whose Parent equals `parent`, then orders them by Position. The unnamed
// containers work too: RibbonChildren(kRibbonTabs) gives TabHome, TabView, TabOptions and
// ContxtTabNews. Every entry in the table has a non-empty Parent, so an empty or unknown name
// yields an empty list.
QList<const TRibbonCommand*> RibbonChildren(QStringView parent)
{
    // Holds pointers into the static table rather than copies, so the list stays cheap and its
    // elements stay valid after it is returned.
    QList<const TRibbonCommand*> children;
    for (const TRibbonCommand& command : kCommands) {
        // Parent is matched exactly as well, so a child is found only when its Parent spells the
        // container's Name character for character.
        if (parent == QLatin1StringView(command.Parent))
            children.append(&command);
    }
    // std::ranges::sort is not stable, so the order is fully fixed only because no two children of
    // one container share a Position, and a new entry must keep that rule. Example:
    // "Cmd_AutoSelect" is collected in table order as Newest_Create(1), Oldest_Create(0),
    // Newest_Modified(3), Oldest_Modified(2), and is returned as Oldest_Create, Newest_Create,
    // Oldest_Modified, Newest_Modified.
    std::ranges::sort(children, {}, &TRibbonCommand::Position);
    // Returned by value; the pointers it holds point into the table, which outlives the list.
    return children;
}
