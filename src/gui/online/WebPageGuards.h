#pragma once

#include <functional>
#include <QString>
#include <QWebEnginePage>

// Runs `failed` with the reason to show when the page's process ends other than normally:
// the page cannot come back by itself.
void WhenPageProcessFails(QWebEnginePage* page, QObject* context,
                          std::function<void(const QString& why)> failed);

// A window a page asked for: it never shows; the web address it would load goes to `open`.
class TNewWindowCatcher : public QWebEnginePage
{
public:
    TNewWindowCatcher(std::function<bool(const QString&)> open, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    std::function<bool(const QString&)> fOpen;
};
