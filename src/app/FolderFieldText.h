#pragma once

#include <QString>
#include <QStringList>

// The folders typed or pasted into the folder field: split at ";", blanks around each entry
// trimmed, empty entries dropped; every path otherwise exactly as typed, in the typed order.
QStringList FoldersFromFieldText(const QString& text);
