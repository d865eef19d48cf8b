#pragma once

#include "LinkKind.h"
#include "RemovalSummary.h"

// The status line after a replacement by links: "12 files replaced by hard links, 3.4 MB
// freed; 1 kept: 1 changed since the scan." A reflink's saving is named shared blocks.
QString LinkStatusText(TLinkKind kind, int linked, qint64 bytes, const TRemovalSummary& summary);
// The status line after an undo: "12 links turned back into copies; 1 kept: ..."
QString UndoStatusText(int restored, const TRemovalSummary& summary);
// The heading of the files the system refused, for RemovalReportText.
QString LinkFailedHeading();
