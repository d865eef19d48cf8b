#pragma once

#include "platform/DateTime.h"

#include <QString>

// The user's short date, as the result list shows it.
QString UserDateText(TDateTime value);
// The user's short date and long time, the time zone left out. With `dateAloneAtMidnight`,
// a time of exactly midnight gives the date alone.
QString UserDateTimeText(TDateTime value, bool dateAloneAtMidnight = false);
