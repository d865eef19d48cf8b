#pragma once

#include <functional>
#include <QList>
#include <QString>

// Button kinds in the order of the message-dialog button set: bit i stands for kind i.
enum TMsgDlgBtn : int
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};
constexpr int kMsgDlgButtonKinds = 12;
using TMsgDlgButtons = quint16;
constexpr TMsgDlgButtons Buttons(std::initializer_list<TMsgDlgBtn> kinds)
{
    TMsgDlgButtons set = 0;
    for (const TMsgDlgBtn kind : kinds)
        set = static_cast<TMsgDlgButtons>(set | (1u << kind));
    return set;
}

enum TMsgDlgType : int
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom,
};

enum TMsgDlgIcon : int
{
    miNone,
    miWarning,
    miError,
    miInformation,
};

// One button of a dialog about to be shown.
struct TMsgDlgButton
{
    TMsgDlgBtn Kind;
    QString Caption;
    int Result;
    bool Default;
};

// The process-wide button captions and results of the message dialogs; the window that shows
// a dialog asks here what to put on it.
class TTaskMessageDialog
{
public:
    static QString Caption(TMsgDlgBtn kind);
    static int Result(TMsgDlgBtn kind);
    static QString CaptionKey(TMsgDlgBtn kind);
    static TMsgDlgIcon MainIcon(TMsgDlgType type);
    // The buttons of `set` in kind order; `defaultKind` (or none, -1) is marked default.
    static QList<TMsgDlgButton> ButtonsFor(TMsgDlgButtons set, int defaultKind);
    // The default of ShowMessageDlg: Yes when Yes is among the buttons, else none.
    static int DefaultKindFor(TMsgDlgButtons set);
    // Reloads the captions from section "GUI"; a caption the lookup does not find keeps the
    // one held now, so an earlier translation survives.
    using TTranslate = std::function<QString(const QString&, const QString&, const QString&)>;
    static void Localize(const TTranslate& translate);
    // Back to the built-in English captions.
    static void ResetCaptions();
};
