// The chosen folders as they arrive from outside the folder dialog: the command line, a later
// start, a drop from a file manager, or typed and pasted into the folder field.
#include "app/FolderFieldText.h"
#include "app/StartArguments.h"
#include "dialogs/FrmSelPath.h"
#include "FrmTSCMain.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

QStringList DroppedPaths(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl& url : data->urls())
        paths.append(url.toString(QUrl::FullyEncoded));
    return paths;
}

QStringList DroppedFolders(const QMimeData* data)
{
    return FoldersFromArguments(DroppedPaths(data));
}

} // namespace

bool TFrmTSCMain::ChooseFolders(const QStringList& paths, bool scan)
{
    const QStringList folders = FoldersFromArguments(paths);
    // The open dialog would write back the folders it was made with; a running job keeps its own.
    if (folders.isEmpty() || fScanRunning || fRemovalRunning || (fSelPath && fSelPath->isVisible()))
        return false;
    SetChosenFolders(folders);
    if (scan)
        QTimer::singleShot(0, this, &TFrmTSCMain::btnScanClick);
    return true;
}

void TFrmTSCMain::SetChosenFolders(const QStringList& folders)
{
    fConfig.includePath = folders;
    // The folder dialog lists only its own rows: the new folders join them, ticked.
    for (const QString& folder : folders) {
        if (!fConfig.includePathCustom.contains(folder))
            fConfig.includePathCustom.append(folder);
    }
    delete fSelPath;
    fSelPath = nullptr;
    ShowChosenFolders();
}

void TFrmTSCMain::ShowChosenFolders()
{
    // Empty, the field shows what to do as a hint, so typing needs no clearing first.
    edPath->setPlaceholderText(FolderListText({}));
    edPath->setText(fConfig.includePath.isEmpty() ? QString()
                                                  : FolderListText(fConfig.includePath));
}

bool TFrmTSCMain::TakeTypedFolders()
{
    // Untouched, the field keeps the chosen folders as they are, even one whose name holds a
    // ";". Also reached again when the message below takes the focus from the field.
    if (!edPath->isModified())
        return true;
    const QStringList typed = FoldersFromFieldText(edPath->text());
    if (fScanRunning || fRemovalRunning) {
        ShowChosenFolders();
        return false;
    }
    QStringList missing;
    for (const QString& folder : typed) {
        if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
            missing.append(folder);
    }
    // Taken as typed, missing ones too, so that nothing typed is lost; the scan skips those.
    SetChosenFolders(typed);
    if (missing.isEmpty())
        return true;
    ShowMessageDlg(mtWarning,
                   Text("TypedFolderMissing",
                        "These typed folders do not exist or are not folders. They stay in the "
                        "folder list, but a scan skips them:") +
                       QLatin1Char('\n') + missing.join(QLatin1Char('\n')),
                   Buttons({mbOK}));
    return false;
}

void TFrmTSCMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFolders(event->mimeData()).isEmpty() ||
        !ResultFilesIn(DroppedPaths(event->mimeData())).isEmpty())
        event->acceptProposedAction();
}

void TFrmTSCMain::dropEvent(QDropEvent* event)
{
    // A saved result dropped on the window is opened; folders become the chosen ones.
    const QStringList results = ResultFilesIn(DroppedPaths(event->mimeData()));
    if (results.isEmpty() ? ChooseFolders(DroppedFolders(event->mimeData()))
                          : OpenResultFile(results.constFirst()))
        event->acceptProposedAction();
}
