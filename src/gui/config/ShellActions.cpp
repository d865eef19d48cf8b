/*
 * Desktop actions on a file path: its themed icon by type, opening it with its program, and
 * showing it or its properties in the file manager. The file-manager requests go over the session
 * D-Bus first and fall back to opening the containing folder through the desktop's URL handler.
 */
#include "ShellActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// org.freedesktop.FileManager1: the file managers of the common desktops answer it.
bool CallFileManager(const QString& method, const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), method);
    // The interface's methods take a list of file URIs and a startup id, sent here as an empty
    // string.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Waits up to 3000 ms; no bus service, an error reply or a timeout all give false, and the
    // caller falls back.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool OpenFolderOf(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

QIcon ShellIconForPath(const QString& path, int size)
{
    if (path.isEmpty())
        return {};
    // MatchExtension takes the type from the name alone, so a missing or unreadable file still
    // gets an icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    // A theme entry that renders no pixmap at this size counts as none, and the caller gets a null
    // icon.
    if (icon.isNull() || icon.pixmap(size).isNull())
        return {};
    return icon;
}

bool OpenDocument(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl url = QUrl(trimmed, QUrl::StrictMode);
    // A path is a file whatever characters it holds; only real addresses go as they are.
    if (url.isValid() && !url.scheme().isEmpty() && !trimmed.startsWith(QLatin1Char('/')))
        return QDesktopServices::openUrl(url);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(trimmed));
}

bool ShowPropertiesOf(const QString& path)
{
    return CallFileManager(QStringLiteral("ShowItemProperties"), path) || OpenFolderOf(path);
}

bool ShowInFolder(const QString& path)
{
    return CallFileManager(QStringLiteral("ShowItems"), path) || OpenFolderOf(path);
}
