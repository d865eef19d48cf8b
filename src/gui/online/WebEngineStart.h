#pragma once

#include <QByteArray>
#include <QString>

// Whether the web engine can run in this process. As root its sandbox refuses to start and
// ends the whole program, and without its helper process it cannot show a page; both are
// found out before a page is made. `why` gets the reason when it cannot.
bool WebEngineCanStart(QString* why = nullptr);

// The same from the facts it rests on, for tests.
bool WebEngineCanStart(bool root, const QByteArray& disableSandbox, const QByteArray& chromiumFlags,
                       bool helperPresent, QString* why);
