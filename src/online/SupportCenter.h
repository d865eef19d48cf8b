#pragma once

#include "FetchUrlText.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

// The support site's pages, as queries on its one address.
inline constexpr int kSupportProduct = 17;
inline constexpr char kSupportHomeQuery[] = "?to=home";
inline constexpr char kSupportQuestionQuery[] = "?to=question";
inline constexpr char kSupportFeedbackQuery[] = "?to=my-feedback";
inline constexpr char kSupportWriteQuery[] = "?to=write-question";
inline constexpr char kSupportUnreadQuery[] = "?to=fetch-unread-message";
inline constexpr char kSupportUploadQuery[] = "?to=upload-file";

// The support site's address on `host` (see ServiceBaseUrl) with its page script; empty when
// no host is set: then the support center is not offered and nothing is requested.
QString SupportSiteUrl(const QString& host);

// Who asks, appended to the question and feedback pages. The values are percent-encoded, so
// that a version or system text with spaces or "&" stays one parameter.
QString IdentificationParameters(const QString& guid, int product, const QString& version,
                                 const QString& systemInfo, bool vip);

// The first page: home without unread answers, the one answer, or the list of them.
QString FirstSupportPage(const QString& site, const QList<int>& unread);

// What a navigation inside the support window leads to.
enum class TSupportAction
{
    Navigate,          // let it load
    OpenIdentified,    // cancel it and load Url, the page with who asks appended
    CaptureScreen,     // "javascript:screenshot;"
    UploadImage,       // "javascript:add-image;"
    UploadArchive,     // "javascript:add-file;"
};
struct TSupportNavigation
{
    TSupportAction Action = TSupportAction::Navigate;
    QString Url;
};
TSupportNavigation FilterSupportNavigation(const QString& site, const QString& url,
                                           const QString& identification);

// The ids of unread answers in a reply of the unread fetch: a JSON array of objects with an
// integer "id". Anything else gives none.
QList<int> ParseUnreadMessages(const QString& reply);

// The support center's client: asks for unread answers on its own thread when made, and
// keeps their ids for the window's first page and the support command's mark.
class TFrmPellSupport : public QObject
{
    Q_OBJECT

public:
    // `site` from SupportSiteUrl; empty: no fetch, no unread answers.
    TFrmPellSupport(const QString& site, const QString& guid, int product, const QString& version,
                    bool vip, QObject* parent = nullptr);
    ~TFrmPellSupport() override;

    // Starts the unread fetch; false when there is no site to ask.
    bool GetMessage(int timeoutMs = kFetchTimeoutMs);
    int GetMessageCount() const { return int(FMsgIds.size()); }
    QList<int> MessageIds() const { return FMsgIds; }
    // The window shows the answers: none are unread any more.
    void ClearMessages() { FMsgIds.clear(); }

    QString Site() const { return fSite; }
    QString Identification(const QString& systemInfo) const;

Q_SIGNALS:
    // The unread fetch is done; `count` answers are unread (0 after any failure).
    void UnreadFetched(int count);

private:
    QString fSite;
    QString FGUID;
    int FProduct;
    QString FVersion;
    bool FVip;
    QList<int> FMsgIds;
    QThread* fFetch = nullptr;
};
