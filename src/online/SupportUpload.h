#pragma once

#include <QFile>
#include <QString>
#include <QThread>

#include <memory>

inline constexpr qint64 kSupportUploadLimit = 5242880;
inline constexpr int kUploadTimeoutMs = 10000;
// What the page is told when the site gave no answer.
inline constexpr char kUploadFailure[] = "{\"err\":\"upload failure\"}";

// Opens a file the user chose for the support site. Null, with the message to show in
// `refusal`, when it is larger than the site takes, or is not a regular file that can be
// read. The size is checked again on the open file, so that it holds for what is sent.
std::unique_ptr<QFile> OpenUploadFile(const QString& path, QString* refusal);

// The page's script calls about an upload: it began with this file (its name without folders,
// and its extension with the dot), and the site answered. The texts become script string
// literals, so no name or answer can end them; the answer is percent-encoded as well.
QString UploadBeginScript(const QString& path);
QString UploadCallbackScript(const QString& path, const QString& answer);

// Sends one file to the support site as the form part "file", on its own thread. The begin
// signal comes from that thread; connect the end signal to the window, where it arrives
// queued, and read Answer() there.
class TUploadThread : public QThread
{
    Q_OBJECT

public:
    TUploadThread(const QString& url, std::unique_ptr<QFile> file, QObject* parent = nullptr);
    ~TUploadThread() override;

    // The site's answer; empty when the upload failed.
    QString Answer() const { return fAnswer; }
    // The answer for the page: the site's, or kUploadFailure.
    QString UploadResult() const;
    void SetTimeoutMs(int timeoutMs) { fTimeoutMs = timeoutMs; }

Q_SIGNALS:
    void OnBeginUpload();
    void OnUploadError();
    void OnEndUpload();

protected:
    void run() override;

private:
    QString FUrl;
    std::unique_ptr<QFile> fFile;
    QString fAnswer;
    int fTimeoutMs = kUploadTimeoutMs;
};
