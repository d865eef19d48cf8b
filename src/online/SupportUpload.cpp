#include "SupportUpload.h"

#include "FetchUrlText.h"

#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// A file name inside a quoted header value: no quote, backslash or line break can end it.
QByteArray QuotedFileName(const QString& path)
{
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    for (char& c : name) {
        if (c == '"' || c == '\\' || c == '\r' || c == '\n')
            c = '_';
    }
    return '"' + name + '"';
}

// A script string literal of `text`, quotes included.
QString ScriptString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString ScriptCall(const char* function, const QString& first, const QString& second)
{
    return QStringLiteral("%1(%2, %3)")
        .arg(QLatin1String(function), ScriptString(first), ScriptString(second));
}

} // namespace

QString UploadBeginScript(const QString& path)
{
    const QFileInfo file(path);
    const QString extension = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    return ScriptCall("uploadBegain", file.fileName(), extension);
}

QString UploadCallbackScript(const QString& path, const QString& answer)
{
    return ScriptCall("uploadCallback", QFileInfo(path).fileName(),
                      QString::fromLatin1(QUrl::toPercentEncoding(answer)));
}

std::unique_ptr<QFile> OpenUploadFile(const QString& path, QString* refusal)
{
    const QFileInfo info(path);
    if (info.size() > kSupportUploadLimit) {
        *refusal = QStringLiteral("The file can't be larger than 5M");
        return nullptr;
    }
    // Only a regular file is opened: opening a FIFO would hang the window, and a device has
    // no bytes a site could take.
    auto file = std::make_unique<QFile>(path);
    if (!info.isFile() || !file->open(QIODevice::ReadOnly)) {
        *refusal = path + QStringLiteral(" can't be load");
        return nullptr;
    }
    // What is sent is what the open file holds now.
    if (file->size() > kSupportUploadLimit) {
        *refusal = QStringLiteral("The file can't be larger than 5M");
        return nullptr;
    }
    return file;
}

TUploadThread::TUploadThread(const QString& url, std::unique_ptr<QFile> file, QObject* parent)
    : QThread(parent), FUrl(url), fFile(std::move(file))
{
    // The form reads the file on the upload's thread.
    if (fFile)
        fFile->moveToThread(this);
}

TUploadThread::~TUploadThread()
{
    // Closing the window does not wait for a slow site.
    requestInterruption();
    wait();
}

QString TUploadThread::UploadResult() const
{
    return fAnswer.isEmpty() ? QString::fromLatin1(kUploadFailure) : fAnswer;
}

void TUploadThread::run()
{
    Q_EMIT OnBeginUpload();
    if (fFile && IsWebUrl(FUrl)) {
        QHttpMultiPart form(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray(QByteArray("form-data; name=\"file\"; filename=") +
                                  QuotedFileName(fFile->fileName())));
        part.setHeader(QNetworkRequest::ContentTypeHeader,
                       QMimeDatabase()
                           .mimeTypeForFile(fFile->fileName(), QMimeDatabase::MatchExtension)
                           .name());
        part.setBodyDevice(fFile.get());
        form.append(part);
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(FUrl)};
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)"));
        PrepareServiceRequest(request);
        fAnswer = ReadReplyText(manager.post(request, &form), fTimeoutMs);
    }
    fFile.reset();
    if (fAnswer.isEmpty())
        Q_EMIT OnUploadError();
    Q_EMIT OnEndUpload();
}
