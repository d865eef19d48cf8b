/*
 * Lists the link journals of a folder as checkable rows, one per journal that can be read and
 * holds records, with its run time, record count and the first record's kind. Undo passes each
 * ticked journal to UndoLinks on a worker thread, with all of them writing to one operation log,
 * while a local event loop keeps the window responsive. It then lists the journals anew and
 * reports the merged summary.
 */
#include "FrmLinkUndo.h"

#include "app/OperationLog.h"
#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "removal/LinkJournal.h"
#include "removal/LinkReport.h"
#include "removal/LinkUndo.h"
#include "removal/RemovalReport.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <thread>

namespace {

QString Message(const char* key, const char* def)
{
    return Translate(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromUtf8(def));
}

// Label for the kind column; a value outside the three cases gives an empty text.
QString KindText(TLinkKind kind)
{
    switch (kind) {
    case TLinkKind::Reflink:
        return Message("LinkKindReflink", "Reflinks");
    case TLinkKind::HardLink:
        return Message("LinkKindHard", "Hard links");
    case TLinkKind::SymLink:
        return Message("LinkKindSym", "Symbolic links");
    }
    return {};
}

// "links-20261214-203752978.jsonl" -> its time in the user's format.
QString RunTime(const QString& journal)
{
    // mid(6, 18) skips "links-" and keeps the yyyyMMdd-hhmmsszzz part; a name that does not parse
    // shows as its file name instead.
    const QString stamp = QFileInfo(journal).completeBaseName().mid(6, 18);
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd-hhmmsszzz"));
    return time.isValid() ? QLocale().toString(time, QLocale::ShortFormat)
                          : QFileInfo(journal).fileName();
}

} // namespace

TFrmLinkUndo::TFrmLinkUndo(const QString& journalFolder, const QString& logPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      fFolder(journalFolder), fLogPath(logPath)
{
    setObjectName(QStringLiteral("frmLinkUndo"));
    setWindowTitle(Message("UndoLinksTitle", "Undo links"));
    setModal(true);
    resize(560, 320);
    lvRuns = new QTreeWidget(this);
    lvRuns->setObjectName(QStringLiteral("lvRuns"));
    // Flat list: runs have no children.
    lvRuns->setRootIsDecorated(false);
    lvRuns->setHeaderLabels({Message("UndoLinksRun", "Run"), Message("UndoLinksCount", "Links"),
                             Message("UndoLinksKind", "Kind")});
    lvRuns->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvRuns->header()->setStretchLastSection(false);
    lblInfo = new QLabel(this);
    btnUndo = new QPushButton(Message("UndoLinksUndo", "Undo"), this);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnUndo->setMinimumSize(100, 29);
    btnUndo->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblInfo, 1);
    buttons->addWidget(btnUndo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvRuns, 1);
    layout->addLayout(buttons);
    // Any change to a row, its tick included, re-evaluates the Undo button.
    connect(lvRuns, &QTreeWidget::itemChanged, this,
            [this] { btnUndo->setEnabled(!CheckedRuns().isEmpty()); });
    connect(btnUndo, &QPushButton::clicked, this, &TFrmLinkUndo::btnUndoClick);
    // Filled at construction, so the list shows the folder as it is when the dialog opens.
    ListRuns();
}

void TFrmLinkUndo::ListRuns()
{
    lvRuns->clear();
    for (const QString& journal : LinkJournals(fFolder)) {
        QList<TLinkRecord> records;
        QString reason;
        // Journals that cannot be read or hold no record get no row.
        if (!ReadLinkJournal(journal, &records, &reason) || records.isEmpty())
            continue;
        auto* row = new QTreeWidgetItem(lvRuns);
        row->setText(0, RunTime(journal));
        row->setText(1, QString::number(records.size()));
        // Only the first record's kind is shown for the whole run.
        row->setText(2, KindText(records.first().Kind));
        row->setData(0, Qt::UserRole, journal);
        row->setCheckState(0, Qt::Unchecked);
    }
    lblInfo->setText(lvRuns->topLevelItemCount() == 0
                         ? Message("UndoLinksNone", "No replacement by links to undo.")
                         : QString());
    // No row is ticked after a refill, so Undo starts off.
    btnUndo->setEnabled(false);
}

QStringList TFrmLinkUndo::CheckedRuns() const
{
    QStringList runs;
    for (int i = 0; i < lvRuns->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvRuns->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            runs.append(row->data(0, Qt::UserRole).toString());
    }
    return runs;
}

void TFrmLinkUndo::btnUndoClick()
{
    const QStringList runs = CheckedRuns();
    if (runs.isEmpty())
        return;
    // Both are disabled so no second undo and no tick change can happen while the worker runs.
    btnUndo->setEnabled(false);
    lvRuns->setEnabled(false);
    lblInfo->setText(Message("UndoLinksBusy", "Turning links back into copies..."));
    // Copies of large files take a while; the window stays responsive meanwhile.
    int restored = 0;
    TRemovalSummary summary;
    QEventLoop waiting;
    // The worker writes restored and summary by reference; they are read only after join, so the
    // window thread never touches them at the same time.
    std::thread worker([&] {
        // One log for all runs, closed before the loop is told to quit.
        TOperationLog log(fLogPath);
        for (const QString& journal : runs) {
            const TUndoResult result = UndoLinks(journal, &log);
            restored += result.Restored;
            summary.Merge(result.Summary);
        }
        log.CloseLog();
        // Queued, so quit reaches the loop even if the worker ends before exec starts; it is
        // handled once exec runs.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    // The loop quits only after the worker's last step, so join returns promptly.
    worker.join();
    lvRuns->setEnabled(true);
    // Lists the journals again, so the rows match the folder after the undo.
    ListRuns();
    // A warning when any item failed; the status line comes first, then the report text if it has
    // any.
    const QString report = RemovalReportText(summary, {}, LinkFailedHeading());
    ShowMessage(summary.Failed() > 0 ? mtWarning : mtInformation,
                UndoStatusText(restored, summary) +
                    (report.isEmpty() ? QString() : QStringLiteral("\n\n") + report),
                Buttons({mbOK}));
}

int TFrmLinkUndo::ShowMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons)
{
    return TaskMessageDlg(QString(), text, type, buttons, this,
                          TTaskMessageDialog::DefaultKindFor(buttons));
}
