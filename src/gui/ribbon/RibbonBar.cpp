/*
 * Builds the ribbon's frame: a row holding the application button, a tab bar and a hidden help
 * button, above a stacked widget with one TRibbonPage per tab. NewPage appends to fPages,
 * fContextual, the stack and the tab bar together, so one index names the same page in all four.
 * IndexOf turns a page id into that index by a linear search, and most methods act through it. A
 * tab switch turns the stack to the same index and emits CurrentPageChanged with the page's id.
 */
#include "ribbon/RibbonBar.h"

#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TRibbonBar::TRibbonBar(QWidget* parent)
    : QWidget(parent),
      fApplicationButton(new TRibbonButton(QString(), QString(), QIcon(), TRibbonSize::Small,
                                           TRibbonButtonKind::DropDown, this)),
      fTabs(new QTabBar(this)),
      fHelpButton(new TRibbonButton(QString(), QString(), QIcon(), TRibbonSize::Small,
                                    TRibbonButtonKind::Push, this)),
      fStack(new QStackedWidget(this))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // A fixed vertical policy keeps the bar at its hinted height when the window grows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    fTabs->setDrawBase(false);
    fTabs->setExpanding(false);
    fTabs->setUsesScrollButtons(true);
    fHelpButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fHelpButton->hide();
    fStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->addWidget(fApplicationButton);
    // Stretch 1 gives the tab bar the spare width, which pushes the help button to the right edge.
    tabRow->addWidget(fTabs, 1, Qt::AlignBottom);
    tabRow->addWidget(fHelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addLayout(tabRow);
    layout->addWidget(fStack);

    connect(fTabs, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar reports -1 when it has no current tab; such an index changes nothing.
        if (index < 0 || index >= fPages.size())
            return;
        fStack->setCurrentIndex(index);
        Q_EMIT CurrentPageChanged(fPages[index]->Id());
    });
}

QMenu* TRibbonBar::ApplicationMenu() const
{
    return fApplicationButton->Menu();
}

void TRibbonBar::SetApplicationText(const QString& text, const QIcon& icon)
{
    fApplicationButton->setText(text);
    fApplicationButton->setIcon(icon);
}

TRibbonButton* TRibbonBar::SetHelpButton(const QString& id, const QString& text, const QIcon& icon)
{
    fHelpButton->setObjectName(id);
    fHelpButton->setText(text);
    fHelpButton->setToolTip(RibbonSpokenText(text));
    fHelpButton->setIcon(icon);
    fHelpButton->show();
    return fHelpButton;
}

TRibbonPage* TRibbonBar::NewPage(const QString& id, const QString& text, bool contextual)
{
    // The page joins fPages before addTab, because the first tab added can become current at once
    // and the currentChanged handler reads fPages at that index.
    auto* page = new TRibbonPage(id, fStack);
    fPages.append(page);
    fContextual.append(contextual);
    fStack->addWidget(page);
    const int index = fTabs->addTab(text);
    if (contextual) {
        // A contextual tab starts hidden and takes the link colour right away.
        fTabs->setTabVisible(index, false);
        ColourContextualTabs();
    }
    return page;
}

TRibbonPage* TRibbonBar::AddPage(const QString& id, const QString& text)
{
    return NewPage(id, text, false);
}

TRibbonPage* TRibbonBar::AddContextualPage(const QString& id, const QString& text)
{
    return NewPage(id, text, true);
}

int TRibbonBar::IndexOf(const QString& id) const
{
    for (int i = 0; i < fPages.size(); ++i) {
        if (fPages[i]->Id() == id)
            return i;
    }
    return -1;
}

TRibbonPage* TRibbonBar::Page(const QString& id) const
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : fPages[index];
}

QString TRibbonBar::PageText(const QString& id) const
{
    // An unknown id gives -1, for which QTabBar returns an empty text.
    return fTabs->tabText(IndexOf(id));
}

void TRibbonBar::SetPageText(const QString& id, const QString& text)
{
    const int index = IndexOf(id);
    if (index < 0)
        return;
    fTabs->setTabText(index, text);
}

void TRibbonBar::SetPageVisible(const QString& id, bool visible)
{
    const int index = IndexOf(id);
    if (index < 0)
        return;
    // Only hiding the current tab needs more than setTabVisible.
    const bool wasCurrent = fTabs->currentIndex() == index;
    fTabs->setTabVisible(index, visible);
    if (visible || !wasCurrent)
        return;
    // The tab bar would move to the hidden tab's neighbour; the first page is where a user
    // expects to be put back.
    for (int i = 0; i < fTabs->count(); ++i) {
        if (fTabs->isTabVisible(i)) {
            fTabs->setCurrentIndex(i);
            break;
        }
    }
}

bool TRibbonBar::IsPageVisible(const QString& id) const
{
    const int index = IndexOf(id);
    return index >= 0 && fTabs->isTabVisible(index);
}

TRibbonPage* TRibbonBar::CurrentPage() const
{
    const int index = fTabs->currentIndex();
    // value() returns null for an index past the end of the list.
    return index < 0 ? nullptr : fPages.value(index);
}

void TRibbonBar::SetCurrentPage(const QString& id)
{
    const int index = IndexOf(id);
    // A hidden tab is never made current.
    if (index >= 0 && fTabs->isTabVisible(index))
        fTabs->setCurrentIndex(index);
}

QAction* TRibbonBar::MenuItem(const QString& id) const
{
    // findChild searches all descendants by object name, including menu actions owned by buttons
    // on the pages.
    return findChild<QAction*>(id);
}

void TRibbonBar::ColourContextualTabs()
{
    // Contextual tabs stand out in the palette's link colour, as they come and go.
    for (int i = 0; i < fPages.size(); ++i) {
        // fContextual runs in step with fPages, so index i in one matches index i in the other.
        if (fContextual[i])
            fTabs->setTabTextColor(i, palette().color(QPalette::Link));
    }
}

void TRibbonBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Tab text colours are fixed when set, so a new palette needs them set again.
    if (event->type() == QEvent::PaletteChange)
        ColourContextualTabs();
}
