// Similar pictures: the compare view of two members of a group, and the commands that open it.
#include "app/MainRibbon.h"
#include "config/LanguageTables.h"
#include "FrmTSCMain.h"
#include "review/PictureCompare.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/CommandTable.h"
#include "ribbon/RibbonBar.h"

#include <QItemSelectionModel>
#include <QMenu>

// Yields the two model rows to compare, or -1 for both when the result is not of pictures or a
// scan runs. PicturePair picks them from the ticks and the selected rows; callers test only the
// first.
QPair<int, int> TFrmTSCMain::ComparedRows() const
{
    if (!PictureResult() || fScanRunning)
        return {-1, -1};
    QList<int> selected;
    for (const QModelIndex& index : lvfile->selectionModel()->selectedRows())
        selected.append(index.row());
    return PicturePair(fRows, selected);
}

void TFrmTSCMain::ComparePictures()
{
    const auto [first, second] = ComparedRows();
    if (first < 0) {
        // Outside a picture result the command does nothing and says nothing.
        if (PictureResult())
            ShowMessageDlg(mtInformation,
                           Text("ComparePicturesNeedTwo",
                                "Select two rows of the same group, or tick one file of a group "
                                "to compare it with the kept one."),
                           Buttons({mbOK}));
        return;
    }
    auto* view = new TPictureCompare(PictureFactsOf(*fModel->Row(first)->FileData),
                                     PictureFactsOf(*fModel->Row(second)->FileData), this);
    // The view is freed when closed, so nothing here keeps a pointer to it.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setFont(font());
    view->open();
}

// Adds reasons to the ribbon tooltip and may set usable to false, never back to true. Reasons
// follow a new line after the text already there; ids other than these three pass through
// unchanged.
void TFrmTSCMain::PictureHints(unsigned id, QString& tooltip, bool& usable) const
{
    const QString onlyPictures =
        Text("SimilarityOnlyPictures", "Only used when comparing similar pictures.");
    switch (id) {
    case RibbonIds::Cmd_Similarity:
        if (fConfig.CompareMode != kPictureMode) {
            usable = false;
            tooltip += QLatin1Char('\n') + onlyPictures;
        }
        break;
    case RibbonIds::Cmd_ComparePictures:
        if (ComparedRows().first < 0) {
            usable = false;
            tooltip += QLatin1Char('\n') +
                       (PictureResult() ? Text("ComparePicturesNeedTwo",
                                               "Select two rows of the same group, or tick one "
                                               "file of a group to compare it with the kept one.")
                                        : onlyPictures);
        }
        break;
    // Auto-select stays usable; picture results only add how the kept picture is chosen.
    case RibbonIds::Cmd_AutoSelect:
        if (PictureResult())
            tooltip += QLatin1Char('\n') +
                       Text("KeepBestPictureHint",
                            "Similar pictures: each group keeps its best picture (most pixels, "
                            "then largest file, then oldest), whichever rule is chosen.");
        break;
    default:
        break;
    }
}

// Popup actions tagged kCompareTag show only for picture results and are enabled only when a pair
// exists. The two ribbon commands each start from their own tooltip and usability before
// PictureHints adjusts both.
void TFrmTSCMain::UpdatePictureCommands()
{
    const bool pictures = PictureResult();
    const bool pair = ComparedRows().first >= 0;
    for (QAction* action : pmPop->actions()) {
        if (action->data().toInt() != kCompareTag)
            continue;
        action->setVisible(pictures);
        action->setEnabled(pair);
    }
    if (!uirb)
        return;
    // Tooltip and state only: the labels keep the access keys the ribbon gave them.
    for (const unsigned id : {RibbonIds::Cmd_ComparePictures, RibbonIds::Cmd_AutoSelect}) {
        const TRibbonCommand* command = FindRibbonCommand(id);
        const TRibbonPlace place = command ? RibbonPlaceOf(*uirb, *command) : TRibbonPlace();
        // Commands with no widget placed on the ribbon are skipped.
        if (!place.Widget)
            continue;
        QString tooltip = command->Tooltip.Translated();
        bool usable = RibbonCommandUsable(id);
        PictureHints(id, tooltip, usable);
        place.Widget->setToolTip(tooltip);
        place.Widget->setEnabled(usable);
    }
}
