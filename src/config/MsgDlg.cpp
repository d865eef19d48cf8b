/*
 * Holds the button captions and results of the message dialogs. Each button kind's enum value
 * indexes the kKinds table, which gives its translation key, English caption and result.
 * Captions() is a process-wide array that is built from the English captions on first use;
 * Localize and ResetCaptions rewrite it, and Caption and ButtonsFor read it.
 */
#include "MsgDlg.h"

#include <array>

namespace {

struct TKindInfo
{
    const char* Key;
    const char* Initial;
    int Result;
};

// The rows must stay in TMsgDlgBtn order, because Index uses the enum value directly as the row.
constexpr std::array<TKindInfo, kMsgDlgButtonKinds> kKinds = {{
    {"ButtonYes", "Yes", 6},
    {"ButtonNo", "No", 7},
    {"ButtonOk", "OK", 1},
    {"ButtonCancel", "Cancel", 2},
    {"ButtonAbort", "Abort", 3},
    {"ButtonRetry", "Retry", 4},
    {"ButtonIgnore", "Ignore", 5},
    {"ButtonAll", "All", 12},
    {"ButtonNoToAll", "NoToAll", 13},
    {"ButtonYesToAll", "YesToAll", 14},
    {"ButtonHelp", "Help", -1},
    {"ButtonClose", "Close", 8},
}};

std::array<QString, kMsgDlgButtonKinds>& Captions()
{
    // Built once, on the first call, from the Initial texts; later changes persist in this static
    // array.
    static std::array<QString, kMsgDlgButtonKinds> captions = [] {
        std::array<QString, kMsgDlgButtonKinds> initial;
        for (size_t i = 0; i < kKinds.size(); ++i)
            initial[i] = QString::fromLatin1(kKinds[i].Initial);
        return initial;
    }();
    return captions;
}

size_t Index(TMsgDlgBtn kind)
{
    return static_cast<size_t>(kind);
}

} // namespace

QString TTaskMessageDialog::Caption(TMsgDlgBtn kind)
{
    return Captions()[Index(kind)];
}

int TTaskMessageDialog::Result(TMsgDlgBtn kind)
{
    return kKinds[Index(kind)].Result;
}

QString TTaskMessageDialog::CaptionKey(TMsgDlgBtn kind)
{
    return QString::fromLatin1(kKinds[Index(kind)].Key);
}

TMsgDlgIcon TTaskMessageDialog::MainIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return miWarning;
    case mtError:
        return miError;
    case mtInformation:
    case mtConfirmation:
        return miInformation;
    // mtCustom, and any value the switch does not list, gets no icon.
    case mtCustom:
        break;
    }
    return miNone;
}

QList<TMsgDlgButton> TTaskMessageDialog::ButtonsFor(TMsgDlgButtons set, int defaultKind)
{
    QList<TMsgDlgButton> buttons;
    for (int i = 0; i < kMsgDlgButtonKinds; ++i) {
        // Bit i selects kind i. Buttons({mbYes, mbNo}) is 0b11, giving Yes then No; with a
        // defaultKind of 0, Yes is the one marked default.
        if (!(set & (1u << i)))
            continue;
        const auto kind = static_cast<TMsgDlgBtn>(i);
        buttons.append({kind, Caption(kind), Result(kind), i == defaultKind});
    }
    return buttons;
}

int TTaskMessageDialog::DefaultKindFor(TMsgDlgButtons set)
{
    // mbYes is 0, so this tests bit 0.
    return (set & (1u << mbYes)) ? mbYes : -1;
}

void TTaskMessageDialog::Localize(const TTranslate& translate)
{
    for (size_t i = 0; i < kKinds.size(); ++i) {
        QString& caption = Captions()[i];
        // The current caption is passed as the fallback, so a key that is missing keeps the
        // caption held now.
        caption = translate(QStringLiteral("GUI"), QString::fromLatin1(kKinds[i].Key), caption);
    }
}

void TTaskMessageDialog::ResetCaptions()
{
    for (size_t i = 0; i < kKinds.size(); ++i)
        Captions()[i] = QString::fromLatin1(kKinds[i].Initial);
}
