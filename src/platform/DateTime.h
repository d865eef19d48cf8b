#pragma once

#include <QDateTime>
#include <QtGlobal>

// Days since 30 December 1899, the fraction being the time of day, in local time.
using TDateTime = double;

// A file time given as UTC nanoseconds since 1970. `ok` is false when the local calendar
// cannot hold the date.
TDateTime FileTimeToLocal(qint64 utcNanoseconds, bool* ok);
// Falls back to the current local time, as the search records do.
TDateTime FileTimeToLocalDateTime(qint64 utcNanoseconds);
// Falls back to 0.
TDateTime FileTimeToLocalOrZero(qint64 utcNanoseconds);
TDateTime NowLocalDateTime();

// The calendar date and time of day of a TDateTime, without the time-zone lookup a QDateTime
// costs.
QDate DateOf(TDateTime value, QTime* time);
// The calendar value of a TDateTime, as a local QDateTime.
QDateTime DateTimeToQDateTime(TDateTime value);
