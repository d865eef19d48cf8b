// The chosen folders as they arrive from outside the folder dialog: the command line, a later
// start, a drop from a file manager.
#include "app/StartArguments.h"
#include "dialogs/FrmSelPath.h"
#include "FrmTSCMain.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

QStringList DroppedFolders(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl& url : data->urls())
        paths.append(url.toString(QUrl::FullyEncoded));
    return FoldersFromArguments(paths);
}

} // namespace

bool TFrmTSCMain::ChooseFolders(const QStringList& paths, bool scan)
{
    const QStringList folders = FoldersFromArguments(paths);
    // The open dialog would write back the folders it was made with; a running job keeps its own.
    if (folders.isEmpty() || fScanRunning || fRemovalRunning || (fSelPath && fSelPath->isVisible()))
        return false;
    fConfig.includePath = folders;
    // The folder dialog lists only its own rows: the new folders join them, ticked.
    for (const QString& folder : folders) {
        if (!fConfig.includePathCustom.contains(folder))
            fConfig.includePathCustom.append(folder);
    }
    delete fSelPath;
    fSelPath = nullptr;
    edPath->setText(FolderListText(fConfig.includePath));
    if (scan)
        QTimer::singleShot(0, this, &TFrmTSCMain::btnScanClick);
    return true;
}

void TFrmTSCMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFolders(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFrmTSCMain::dropEvent(QDropEvent* event)
{
    if (ChooseFolders(DroppedFolders(event->mimeData())))
        event->acceptProposedAction();
}
