#pragma once

#include <QStringList>

// undo-links [--list] [JOURNAL...]: turns the links of replacement runs back into copies.
int RunUndoLinksCommand(const QStringList& arguments);
