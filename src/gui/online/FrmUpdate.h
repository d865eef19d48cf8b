#pragma once

#include "ui/OrbSkinManager.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QWebEngineView;
class TCaptionBar;

// Shows one news item's page under a caption bar in the item's colour. Only web pages load;
// a link or script that asks for a new window goes to the user's browser instead.
class Tfrmupdate : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmupdate(QWidget* parent = nullptr);
    ~Tfrmupdate() override;

    // `captionColor` as the service sends it (red in the low byte); 0 or less keeps the
    // window's blue. A size of 0 in either direction keeps the design size.
    static void ShowNewsletter(QWidget* parent, const QString& title, const QString& newsUrl,
                               int msgId, int formWidth, int formHeight, int captionColor);

    void Setup(const QString& title, const QString& link, int formWidth, int formHeight,
               int captionColor);
    void LoadNews();
    QString Title() const;
    QString Link() const { return fLink; }
    QWebEngineView* View() const { return wb1; }
    // What the window handed to the browser, for tests; the browser gets it through OpenUrl.
    std::function<bool(const QString&)> OpenUrl;

private:
    void RenderFailed(const QString& why);

    TOrbSkinManager fSkins;
    TCaptionBar* fCaption = nullptr;
    QWebEngineView* wb1 = nullptr;
    QString fLink;
    bool fFailed = false;
};
