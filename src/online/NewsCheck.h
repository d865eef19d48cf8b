#pragma once

#include "FetchUrlText.h"
#include "platform/WindowMessage.h"

#include <atomic>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QThread>

// Sent to the main window when the news check has its reply; wParam is the TGetNews.
inline constexpr quint32 kMsgNewsChecked = 0x0D93;

// The product number the news service knows this program by.
inline constexpr int kNewsProduct = 8;

// One news item of the service.
struct TNewsInfo
{
    qint32 id = -1; // -1: no item
    qint32 mtype = 0;
    QString title;    // caption of the newsletter window
    QString url;      // page the newsletter window shows
    qint32 width = 0; // client size of the newsletter window; 0: its design size
    qint32 height = 0;
    QDate expired;    // last day the item is shown
    QString langcode; // empty: every language
    qint32 color = 0; // caption colour; 0 or less: the default
};
using TNewsResult = QList<TNewsInfo>;

// The news service's address on `host`; empty when no host is set: then no check is made.
QString NewsCheckUrl(const QString& host, int product);

// The unread items of a news reply in reply order: not among `msgIds` (",5,12"), not expired
// before the server's day (`now` when the server's time does not read as a date), in one of
// the languages of `langCode` ("EN|EN-US") or in all, of a type other than 0, and with an
// http(s) page. An item with an unreadable "expired" is skipped; any other fault ends the walk,
// keeping what was taken.
TNewsResult ReadNewsReply(const QString& msg, const QString& msgIds, const QString& langCode,
                          const QDateTime& now);

// `msgIds` with `id` appended (",12,15"); from 256 characters on, the oldest ids are dropped
// whole until it is shorter.
QString AppendReadNewsId(const QString& msgIds, qint32 id);

// Asks the news service on its own thread and sends kMsgNewsChecked to `wnd` (waiting until
// the window has handled it) when the reply is in. With an empty address it asks nothing and
// finishes as after a failed request.
class TGetNews : public QThread
{
    Q_OBJECT

public:
    // `langCode`: the "LangCode" of the current language file.
    TGetNews(const TMessagePort& wnd, const QString& host, int product, const QString& msgIds,
             const QString& langCode, QObject* parent = nullptr);

    bool Busy() const { return FBusy; }
    QString NewsUrl() const { return FNewsUrl; }
    // The unread items of the reply; empty before the reply is in.
    TNewsResult DoFinish() const;
    // The first unread item, or one with id -1.
    TNewsInfo GetFirstNews() const;
    void SetTimeoutMs(int timeoutMs) { fTimeoutMs = timeoutMs; }

protected:
    void run() override;

private:
    std::atomic_bool FBusy = false;
    QString FNewsUrl;
    QString FMsg;
    QString FMsgIDs;
    QString fLangCode;
    TMessagePort FWnd;
    int fTimeoutMs = kFetchTimeoutMs;
};
