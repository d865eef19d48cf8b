/*
 * Gets a picture of the primary screen. Off Wayland it first grabs the whole screen from the
 * window system. When that is unavailable or null, or on Wayland, it asks the desktop's screenshot
 * portal over the session D-Bus. A portal request is an object that subscribes to the Response
 * signal on its request path, sends the Screenshot call and arms a timeout. Whichever of answer,
 * call error or timeout comes first reports through Finish, which hands over the picture once and
 * then deletes the object.
 */
#include "ScreenSnapshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

// A portal that has not answered by then is not coming.
constexpr int kPortalTimeoutMs = 30000;

// One request to the screenshot portal; deletes itself once it has reported.
class TPortalScreenshot : public QObject
{
    Q_OBJECT

public:
    // The object is parented to context, so its slots and timer run in context's thread. If
    // context is destroyed first, the request goes with it and `done` never runs.
    TPortalScreenshot(QObject* context, std::function<void(const QImage&)> done)
        : QObject(context), fDone(std::move(done))
    {
    }

    void Start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus there is no portal, and the caller gets a null picture at once.
        if (!bus.isConnected())
            return Finish({});
        // The portal answers on a request object whose path follows from our name and token.
        const QString token =
            QStringLiteral("twinscout%1").arg(QRandomGenerator::global()->generate());
        // A unique name such as ":1.42" becomes "1_42", the form the portal puts in request paths.
        const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        // The subscription is made before the call is sent, so a quick Response cannot arrive
        // unheard.
        bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), request,
                    QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                    this, SLOT(Response(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
        // The parent window handle is left empty. Interactive off asks the portal for no dialog of
        // its own.
        call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                         {QStringLiteral("interactive"), false}};
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        // Only a failed call ends the request here. A successful reply just acknowledges the
        // request, and the picture comes later through Response.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            if (w->isError())
                Finish({});
            w->deleteLater();
        });
        // The timer is bound to this, so it does not fire once the object is deleted. If it fires
        // after a report but before deletion, Finish finds fDone empty and does nothing.
        QTimer::singleShot(kPortalTimeoutMs, this, [this] { Finish({}); });
    }

private Q_SLOTS:
    // Any response code other than 0, or a uri that is not a local file, gives a null picture. A
    // file that fails to load gives one too.
    void Response(uint response, const QVariantMap& results)
    {
        QImage picture;
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        // 0: the user (or the desktop) agreed. Only a local file is read.
        if (response == 0 && uri.isLocalFile())
            picture.load(uri.toLocalFile());
        Finish(picture);
    }

private:
    // fDone is the once-only guard. The first of response, call error or timeout empties it before
    // calling it, so any later one returns early.
    void Finish(const QImage& picture)
    {
        if (!fDone)
            return;
        const auto done = std::move(fDone);
        // A moved-from std::function is in an unspecified state, so it is cleared explicitly
        // before the guard relies on it being empty.
        fDone = nullptr;
        done(picture);
        deleteLater();
    }

    std::function<void(const QImage&)> fDone;
};

} // namespace

void TakeScreenSnapshot(QObject* context, std::function<void(const QImage&)> done)
{
    // Names like "wayland" and "wayland-egl" both match this prefix.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (!wayland) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Window id 0 grabs the whole screen rather than one window.
            const QImage picture = screen->grabWindow(0).toImage();
            if (!picture.isNull()) {
                done(picture);
                return;
            }
        }
    }
    (new TPortalScreenshot(context, std::move(done)))->Start();
}

#include "ScreenSnapshot.moc"
