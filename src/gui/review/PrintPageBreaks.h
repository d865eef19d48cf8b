#pragma once

#include <QList>

// The first row of every printed page. Rows are laid out top to bottom in pages of
// `pageHeight`; a group that does not fit in what is left of a page starts the next one, unless
// it is taller than a whole page: then it fills the page and runs on. `groups` holds each row's
// group, consecutive rows of one group forming a run. An empty list still gives one page.
QList<int> PlanPageStarts(const QList<int>& rowHeights, const QList<int>& groups, int pageHeight);
