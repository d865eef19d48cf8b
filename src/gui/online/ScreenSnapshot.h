#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// Takes a picture of the primary screen and hands it to `done` once, in `context`'s thread:
// on Wayland through the desktop's screenshot portal (org.freedesktop.portal.Screenshot),
// elsewhere from the window system, trying the portal when that gives nothing. A null
// picture when neither works.
void TakeScreenSnapshot(QObject* context, std::function<void(const QImage&)> done);
