#pragma once

#include "FetchUrlText.h"

#include <atomic>
#include <QString>
#include <QStringList>
#include <QThread>

// The update service's address on `host`; the regional flag switches the query key. Empty
// when no host is set: then no check is made.
QString UpdateCheckUrl(const QString& host, bool regional);

// What an update reply says. Fields keep what was read before a missing or wrong-typed key
// ended the reading.
struct TUpdateReply
{
    int CurBuild = 0; // the own build unless the service names one
    bool ForceUpdate = false;
    QString BlogUrl;
    QString DownLoadUrl;
    QStringList VerInfo;   // update notes, one line each
    bool Complete = false; // a JSON object read to its end (or without "stopped")
};
// Reads the reply only when it has the key "stopped"; a service that is not stopped (0) names
// the newest build. Keys are read in the reply's documented order.
TUpdateReply ReadUpdateReply(const QString& text, int ownBuild);
// Saves the reply as 8 random letters + ".ini" in `folder`, never replacing a file, readable
// by the user only. The file's path, or empty when it cannot be written.
QString SaveUpdateReply(const QString& text, const QString& folder);

// Never filled by this service; kept so the finish signal carries what its handlers expect.
struct TFeatureInfo
{
    QString FeatureID;
    QString FeatureURL;
    QString FeatureThURL;
    QString PrviewFile;
    QString SkinFile;
};

// Asks the update service on its own thread, at idle priority. Connect OnFinish (and
// finished to deleteLater, for a check nobody waits for) before start(). With an empty address
// it finishes at once with the own build, as after a failed request.
class TCheckUpdate : public QThread
{
    Q_OBJECT

public:
    TCheckUpdate(int build, const QString& url, QObject* parent = nullptr);
    // Removes the saved reply unless a receiver kept it: a check whose window is gone
    // leaves nothing behind.
    ~TCheckUpdate() override;

    bool Busy() const { return FBusy; }
    int CurBuild() const { return FCurBuild; }
    QString CheckURL() const { return FCheckURL; }
    // Where replies are saved; the user's temporary folder unless a test says otherwise.
    void SetReplyFolder(const QString& folder) { fReplyFolder = folder; }
    void SetTimeoutMs(int timeoutMs) { fTimeoutMs = timeoutMs; }
    // Called by the receiver of OnFinish that takes over the saved reply.
    void KeepReply() { fReplyKept = true; }

Q_SIGNALS:
    void OnBegin();
    // InfoFile: the saved reply; empty when there is none (failed request, reply broken off,
    // no newer build, folder not writable), so no reply text ever reaches a command line. A
    // receiver that calls KeepReply owns the file and removes it unless the updater takes it.
    void OnFinish(TCheckUpdate* sender, const QString& infoFile, const QStringList& verInfo,
                  const QString& downLink, int build, const QString& blogUrl, bool forceUpdate,
                  const TFeatureInfo* featureInfo);

protected:
    void run() override;

private:
    int FCurBuild;
    std::atomic_bool FBusy = false;
    bool fForceUpdate = false;
    QString FCheckURL;
    QString FDownLoadUrl;
    QString FBlogUrl;
    QString FInfoData;
    QStringList FVerInfo;
    QString fReplyFolder;
    int fTimeoutMs = kFetchTimeoutMs;
    bool fReplyKept = false;
};
