/*
 * Tells from the AutoUpdate setting and two day counts whether a check is due.
 */
#include "UpdateSchedule.h"

bool UpdateCheckDue(int autoUpdate, TDateTime lastUpdate, TDateTime now)
{
    double days = 0;
    switch (autoUpdate) {
    case 0:
        days = 1;
        break;
    case 1:
        days = 7;
        break;
    case 2:
        days = 30;
        break;
    default:
        return false;
    }
    // Daily, last 100.25, now 101.25: 1.0 ≥ 1, so due.
    return now - lastUpdate >= days;
}
