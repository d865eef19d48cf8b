/*
 * Takes a snapshot of the screen and, when it arrives, runs the rectangle picker over it. The
 * picked pixels go to `done`, or a null picture when there was no snapshot or the user cancelled.
 * On a failed snapshot the error box is shown before `done` runs, and each snapshot result leads
 * to exactly one call of `done`.
 */
#include "ScreenCapture.h"

#include "FrmCatch.h"
#include "ScreenSnapshot.h"
#include "config/LanguageTables.h"
#include "config/MessageDialog.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

void RunScreenCapture(QWidget* parent, std::function<void(const QImage&)> done)
{
    // The snapshot can arrive after the parent widget has been deleted. The guarded pointer then
    // reads as null, and the dialogs get no owner.
    QPointer<QWidget> owner(parent);
    TakeScreenSnapshot(parent, [owner, done](const QImage& snapshot) {
        if (snapshot.isNull()) {
            TaskMessageDlg(QString(),
                           Translate(QStringLiteral("Message"), QStringLiteral("CaptureFailed"),
                                     QStringLiteral("The screen could not be captured: neither "
                                                    "the window system nor the desktop's "
                                                    "screenshot portal gave a picture of it.")),
                           mtError, Buttons({mbOK}), owner, mbOK);
            done({});
            return;
        }
        QScreen* screen = QGuiApplication::primaryScreen();
        // The picker maps the picture onto the primary screen's geometry. Without a screen it uses
        // the snapshot's own rectangle.
        TFrmCatch catcher(snapshot, screen ? screen->geometry() : snapshot.rect(), owner);
        // exec blocks in its own event loop. Only an accepted picker yields NewPng; a cancel gives
        // a null image.
        done(catcher.exec() == QDialog::Accepted ? catcher.NewPng : QImage());
    });
}
