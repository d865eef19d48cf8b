// The main window's side of the preview pane: it shows the row the user is on, and lets go of
// a file before it is removed.
#include "app/FrmTSCMain.h"
#include "app/MainRibbon.h"
#include "app/MessageRelay.h"
#include "preview/FramePreview.h"
#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "ribbon/RibbonCommandIds.h"

#include <QItemSelectionModel>
#include <QSplitter>

void TFrmTSCMain::CreatePreviewPane()
{
    FramePreview = TFramePreview::Dock(pnl3);
    FramePreview->SetParWin(fRelay->Port());
    FramePreview->SetOnDoc([this](QObject*, bool doc) { PreviewDocked(doc); });
    // Floating, the pane keeps off the search bar with its Scan and Delete buttons.
    FramePreview->SetKeepClear([this] { return QRect(pnl1->mapToGlobal(QPoint()), pnl1->size()); });
    // A click shows the row's file; so do the arrow keys, which move the current row.
    connect(lvfile->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (FramePreview->isVisible() && current.isValid())
                    FramePreview->SetFilename(RowPath(current.row()));
            });
    connect(lvfile, &TResultListView::FileClicked, this, [this](const QString& path) {
        if (FramePreview->isVisible() && path != FramePreview->Filename())
            FramePreview->SetFilename(path);
    });
}

QString TFrmTSCMain::RowPath(int row) const
{
    const PFileData file = row >= 0 ? fModel->Row(row) : nullptr;
    return file && file->FileData ? file->FileData->FileName() : QString();
}

void TFrmTSCMain::ShowPreview(bool on)
{
    if (!on) {
        pnl3->hide();
        FramePreview->hide();
        return;
    }
    if (FramePreview->Docked())
        pnl3->show();
    FramePreview->show();
    const int row = SelectedRow();
    if (row >= 0)
        FramePreview->SetFilename(RowPath(row));
}

void TFrmTSCMain::PreviewDocked(bool doc)
{
    // The splitter's handle goes and comes with the panel.
    pnl3->setVisible(doc);
    if (doc && spl1->sizes().value(1) < FramePreview->minimumWidth()) {
        const int total = spl1->width();
        spl1->setSizes({qMax(0, total - 279), 279});
    }
}

void TFrmTSCMain::PreviewClosed()
{
    fConfig.preview = false;
    SetRibbonChecked(*uirb, RibbonIds::Cmd_Preview, false);
    ShowPreview(false);
}

void TFrmTSCMain::ReleasePreviewedFile()
{
    FramePreview->SetFilename(QString());
}
