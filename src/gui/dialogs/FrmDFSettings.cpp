/*
 * A modal dialog that edits the scan's exclusions (name keywords and folders, sharing one list)
 * and the protected folders, working on copies held in its two list widgets. Each show not caused
 * by the window system retranslates and reloads the lists from the config; the buttons change only
 * the lists, and btnOKClick writes them back before accepting, so Cancel or closing drops every
 * edit. The folder picker, keyword prompt and message box are virtual and can be overridden
 * without a real dialog.
 */
#include "FrmDFSettings.h"

#include "config/FormTexts.h"
#include "config/LanguageTables.h"
#include "config/MessageDialog.h"
#include "config/TextFormat.h"
#include "FrmInput.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QListWidget* NewList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // ExtendedSelection lets several rows go at once through RemoveSelected.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QFontMetrics metrics = list->fontMetrics();
    // Room for about 50 average characters and 8 lines, whatever the font.
    list->setMinimumSize(metrics.averageCharWidth() * 50, metrics.lineSpacing() * 8);
    return list;
}

// The design text stays as the object's property: localize() falls back to it every time.
QPushButton* NewButton(QWidget* parent, const char* name, const char* designText)
{
    auto* button = new QPushButton(QString::fromLatin1(designText), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("designText", button->text());
    return button;
}

void AddRow(QListWidget* list, const QString& text, int tag)
{
    auto* item = new QListWidgetItem(text, list);
    // The tag tells btnOKClick whether a row goes back as a keyword or a folder; the tooltip shows
    // a path too long for the column.
    item->setData(Qt::UserRole, tag);
    item->setToolTip(text);
}

void RemoveSelected(QListWidget* list)
{
    // Deleting a QListWidgetItem takes it out of its list, so no separate removal is needed.
    qDeleteAll(list->selectedItems());
}

QVBoxLayout* ButtonColumn(std::initializer_list<QPushButton*> buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons)
        column->addWidget(button);
    column->addStretch(1);
    return column;
}

} // namespace

TfrmDFSettings::TfrmDFSettings(TAppConfig& config, QWidget* parent)
    : QDialog(parent), fConfig(config)
{
    setObjectName(QStringLiteral("frmDFSettings"));
    setWindowTitle(QStringLiteral("Exclude"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    lstExclude = NewList(this, "lstExclude");
    btnAddkey = NewButton(this, "btnAddkey", "Add keyword");
    btnAddFolder = NewButton(this, "btnAddFolder", "Add folder");
    btnRemove = NewButton(this, "btnRemove", "Remove Selected");
    lblProtect = new QLabel(this);
    lblProtect->setObjectName(QStringLiteral("lblProtect"));
    lstProtect = NewList(this, "lstProtect");
    // With the list as buddy, a mnemonic in the label's translated caption moves focus to the
    // list.
    lblProtect->setBuddy(lstProtect);
    btnAddProtect = NewButton(this, "btnAddProtect", "Add protected folder");
    btnRemoveProtect = NewButton(this, "btnRemoveProtect", "Remove Selected");
    btnOK = NewButton(this, "btnOK", "OK");
    btnOK->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");

    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(btnOK);
    closing->addWidget(btnCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lstExclude, 0, 0);
    layout->addLayout(ButtonColumn({btnAddkey, btnAddFolder, btnRemove}), 0, 1);
    layout->addWidget(lblProtect, 1, 0, 1, 2);
    layout->addWidget(lstProtect, 2, 0);
    layout->addLayout(ButtonColumn({btnAddProtect, btnRemoveProtect}), 2, 1);
    layout->addLayout(closing, 3, 0, 1, 2);
    // A fixed dialog border, sized to the texts of the current language.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAddkey, &QPushButton::clicked, this, &TfrmDFSettings::btnAddkeyClick);
    connect(btnAddFolder, &QPushButton::clicked, this, &TfrmDFSettings::btnAddFolderClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmDFSettings::btnRemoveClick);
    connect(btnAddProtect, &QPushButton::clicked, this, &TfrmDFSettings::btnAddProtectClick);
    connect(btnRemoveProtect, &QPushButton::clicked, this, &TfrmDFSettings::btnRemoveProtectClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDFSettings::btnOKClick);
    // Cancel only rejects; nothing before OK writes to the config.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDFSettings::localize()
{
    // The font goes first, so the fixed-size layout fits the dialog to texts drawn in the
    // language's face.
    ApplyLanguageFont(*this);
    setWindowTitle(Translate(QStringLiteral("Translation"),
                             QStringLiteral("frmDFSettings.AdvSetting.Caption"),
                             QStringLiteral("Exclude")));
    lblProtect->setText(
        Translate(QStringLiteral("Translation"), QStringLiteral("frmDFSettings.lblProtect.Caption"),
                  QStringLiteral("Protected folders: files here are kept; their copies elsewhere "
                                 "can go")));
    for (QPushButton* button :
         {btnAddkey, btnAddFolder, btnRemove, btnAddProtect, btnRemoveProtect, btnOK, btnCancel})
        LocalizeButton(*button, objectName(), button->property("designText").toString());
}

void TfrmDFSettings::btnAddkeyClick()
{
    QString text;
    // A cancelled prompt and an empty answer both add nothing.
    if (!AskKeyword(text) || text.isEmpty())
        return;
    // A plain word is meant to match anywhere in a name.
    if (!text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('?')))
        text = QLatin1Char('*') + text + QLatin1Char('*');
    // Rows are compared ignoring case, folder rows included: "*TMP*" is not added beside "*tmp*".
    for (int i = 0; i < lstExclude->count(); ++i) {
        if (lstExclude->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return;
    }
    AddRow(lstExclude, text, kTagKeyword);
}

void TfrmDFSettings::btnAddFolderClick()
{
    const QString folder = PickFolder();
    // A cancelled picker gives an empty string and adds nothing.
    if (!folder.isEmpty())
        AddRow(lstExclude, folder, kTagFolder);
}

void TfrmDFSettings::btnRemoveClick()
{
    RemoveSelected(lstExclude);
}

void TfrmDFSettings::btnAddProtectClick()
{
    const QString folder = PickFolder();
    if (folder.isEmpty())
        return;
    // A folder that is not there protects nothing: the user learns it now, not after a removal.
    if (!QFileInfo(folder).isDir()) {
        // The message names the folder through "%s" and offers OK alone.
        ShowMessage(
            mtWarning,
            FormatText(Translate(QStringLiteral("Message"), QStringLiteral("ProtectFolderMissing"),
                                 QStringLiteral("The folder \"%s\" does not exist or is "
                                                "not a folder, so it cannot be protected.")),
                       {folder}),
            Buttons({mbOK}));
        return;
    }
    AddRow(lstProtect, folder, kTagFolder);
}

void TfrmDFSettings::btnRemoveProtectClick()
{
    RemoveSelected(lstProtect);
}

void TfrmDFSettings::btnOKClick()
{
    // Both lists are cleared and rebuilt from the rows, so removals made in the dialog reach the
    // config too.
    fConfig.excludePathCustom.clear();
    fConfig.excludeKeywordsCustom.clear();
    for (int i = 0; i < lstExclude->count(); ++i) {
        const QListWidgetItem* item = lstExclude->item(i);
        if (item->data(Qt::UserRole).toInt() == kTagKeyword)
            fConfig.excludeKeywordsCustom.append(item->text());
        else
            AddExcludedFolder(fConfig, item->text());
    }
    fConfig.protectPath.clear();
    for (int i = 0; i < lstProtect->count(); ++i)
        AddProtectedFolder(fConfig, lstProtect->item(i)->text());
    // The config is written before accept(), so it is already updated when exec returns Accepted.
    accept();
}

QString TfrmDFSettings::PickFolder()
{
    return QFileDialog::getExistingDirectory(this);
}

int TfrmDFSettings::ShowMessage(TMsgDlgType type, const QString& text, TMsgDlgButtons buttons)
{
    // An empty title makes TaskMessageDlg use the program's display name; the default button is
    // whatever DefaultKindFor picks for these buttons.
    return TaskMessageDlg(QString(), text, type, buttons, this,
                          TTaskMessageDialog::DefaultKindFor(buttons));
}

bool TfrmDFSettings::AskKeyword(QString& text)
{
    // The caption and prompt come from section "Message", keys InputKey and InputKeyMsg, with an
    // empty default; btnAddkeyClick passes an empty text to start from.
    return InputText(
        text, Translate(QStringLiteral("Message"), QStringLiteral("InputKey"), QString()),
        Translate(QStringLiteral("Message"), QStringLiteral("InputKeyMsg"), QString()), this);
}

void TfrmDFSettings::showEvent(QShowEvent* event)
{
    // A window manager's own show (after minimising) must not throw away the edits.
    if (!event->spontaneous()) {
        // Refilling on each show lets one instance be opened again after Cancel and show the
        // config's current lists.
        localize();
        FillLists();
    }
    QDialog::showEvent(event);
}

void TfrmDFSettings::FillLists()
{
    // Keywords come first, then folders, so a reopened dialog lists them in that order, whatever
    // order they were added in.
    lstExclude->clear();
    for (const QString& keyword : fConfig.excludeKeywordsCustom)
        AddRow(lstExclude, keyword, kTagKeyword);
    for (const QString& folder : fConfig.excludePathCustom)
        AddRow(lstExclude, folder, kTagFolder);
    lstProtect->clear();
    for (const QString& folder : fConfig.protectPath)
        AddRow(lstProtect, folder, kTagFolder);
}
