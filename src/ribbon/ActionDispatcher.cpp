/*
 * Pairs each action command the dispatcher serves with a named operation in a fixed table, and
 * keeps the handlers the window binds in a hash keyed by command id. Bind and Dispatch check the
 * table first, so the hash only ever holds served ids. This is also how an unknown id is told
 * apart from one that is served but not bound yet.
 */
#include "ActionDispatcher.h"

#include "config/LanguageTables.h"
#include "RibbonCommandIds.h"

using namespace RibbonIds;

namespace {

// Table order is not export-kind order: Excel (3) is written before HTML (2), so code that needs
// the kind must read Argument, not the entry's index.
const TDispatchedAction kActions[] = {
    {Cmd_AutoSelect, "ApplySelectionRule", -1},
    {Cmd_News, "ShowNews", -1},
    {Cmd_Help, "OpenHelpPage", -1},
    {Cmd_support, "ShowSupportCenter", -1},
    {Cmd_Forum, "OpenForumPage", -1},
    {Cmd_About, "ShowAbout", -1},
    {Cmd_Home, "OpenHomePage", -1},
    {Cmd_Restore, "ShowRestoreDialog", -1},
    {Cmd_Exclude, "ShowExclusionDialog", -1},
    {Cmd_printer, "PrintResults", -1},
    {Cmd_Exit, "Close", -1},
    {Cmd_ComparePictures, "ComparePictures", -1},
    {Cmd_OpenResult, "OpenResult", -1},
    {Cmd_SaveResult, "SaveResult", -1},
    // The export kinds: 0 CSV, 1 text, 2 HTML, 3 Excel workbook.
    {Cmd_Export_CSV, "ExportResults", 0},
    {Cmd_Export_Txt, "ExportResults", 1},
    {Cmd_Export_Excel, "ExportResults", 3},
    {Cmd_Export_Html, "ExportResults", 2},
};

} // namespace

std::span<const TDispatchedAction> DispatchedActions()
{
    return kActions;
}

const TDispatchedAction* FindDispatchedAction(unsigned id)
{
    for (const TDispatchedAction& action : kActions) {
        if (action.Id == id)
            return &action;
    }
    return nullptr;
}

bool TActionDispatcher::Bind(unsigned id, THandler handler)
{
    // Refusing unserved ids keeps the hash a subset of the table, which NotAvailableYet and
    // Dispatch's two distinct results rely on.
    if (!FindDispatchedAction(id))
        return false;
    if (handler)
        fHandlers.insert(id, std::move(handler));
    else
        fHandlers.remove(id);
    return true;
}

void TActionDispatcher::MarkNotAvailableYet(unsigned id)
{
    fHandlers.remove(id);
}

bool TActionDispatcher::IsAvailable(unsigned id) const
{
    return fHandlers.contains(id);
}

QList<unsigned> TActionDispatcher::NotAvailableYet() const
{
    QList<unsigned> ids;
    // Walks the table, not the hash, so the result keeps table order; with only Cmd_Exit bound, it
    // lists the other 17 ids.
    for (const TDispatchedAction& action : kActions) {
        if (!fHandlers.contains(action.Id))
            ids.append(action.Id);
    }
    return ids;
}

TDispatchResult TActionDispatcher::Dispatch(unsigned id) const
{
    if (!FindDispatchedAction(id))
        return drUnknown;
    const auto found = fHandlers.constFind(id);
    if (found == fHandlers.constEnd())
        return drNotAvailableYet;
    // A copy: the operation may rebind the command (closing the window clears them all).
    const THandler handler = found.value();
    handler();
    return drDone;
}

QString NotAvailableYetHint()
{
    return Translate(QStringLiteral("Message"), QStringLiteral("NotAvailableYet"),
                     QStringLiteral("Not available in this version yet."));
}
