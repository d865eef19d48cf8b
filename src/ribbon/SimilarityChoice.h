#pragma once

#include <QString>

// The similarity setting by name, for the ribbon and the status line: one of the three steps
// offered, or "Custom (N)" for a distance set by hand in Config.ini.
QString SimilarityText(int distance);
