#include "FrmWaitting.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TfrmWaitting::TfrmWaitting(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmWaitting"));
    setWindowTitle(QStringLiteral("Waitting..."));
    setModal(true);
    const int line = qMax(13, fontMetrics().height() + 2);

    lblinfo = new QLabel(this);
    lblinfo->setObjectName(QStringLiteral("lblinfo"));
    // One line that long paths must not widen; the text is cut at the end instead.
    lblinfo->setGeometry(43, 20, 406, line);
    lblinfo->setTextFormat(Qt::PlainText);

    // Figures and the time left take two lines at most in any language.
    const int progressTop = 20 + line + 4;
    lblprogress = new QLabel(this);
    lblprogress->setObjectName(QStringLiteral("lblprogress"));
    lblprogress->setGeometry(43, progressTop, 406, 2 * line);
    lblprogress->setTextFormat(Qt::PlainText);
    lblprogress->setWordWrap(true);
    lblprogress->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const int barTop = progressTop + 2 * line + 6;
    g1 = new QProgressBar(this);
    g1->setObjectName(QStringLiteral("g1"));
    g1->setGeometry(43, barTop, 406, 17);
    g1->setTextVisible(false);

    btn1 = new QPushButton(QStringLiteral("Cancel"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setGeometry(374, barTop + 30, 75, 25);
    setFixedSize(497, barTop + 30 + 25 + 14);
    btn1->setAutoDefault(false);
    ApplyBar();
}

void TfrmWaitting::SetMarquee(bool marquee)
{
    fMarquee = marquee;
    ApplyBar();
}

void TfrmWaitting::SetMaximum(int maximum)
{
    fMaximum = maximum;
    ApplyBar();
}

void TfrmWaitting::SetPosition(int position)
{
    fPosition = position;
    ApplyBar();
}

void TfrmWaitting::CloseDialog()
{
    // The next job that opens the dialog may have no figures to show.
    lblprogress->clear();
    if (isVisible())
        done(QDialog::Accepted);
}

void TfrmWaitting::ApplyBar()
{
    if (fMarquee) {
        g1->setRange(0, 0);
        return;
    }
    g1->setRange(0, qMax(fMaximum, 0));
    g1->setValue(qBound(0, fPosition, qMax(fMaximum, 0)));
}
