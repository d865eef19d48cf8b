/*
 * Converts UTC nanosecond file times into local TDateTime day counts, and turns TDateTime values
 * back into a calendar date and a time of day. FileTimeToLocal does the conversion, and its
 * wrappers only choose what a date outside the calendar yields.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a TDateTime
constexpr qint64 kNsPerSecond = 1000000000;

} // namespace

TDateTime FileTimeToLocal(qint64 utcNanoseconds, bool* ok)
{
    // Division rounds toward zero, so a negative remainder borrows a second. For example, -1 ns
    // becomes second -1 with 999999999 ns left over.
    qint64 seconds = utcNanoseconds / kNsPerSecond;
    qint64 rest = utcNanoseconds % kNsPerSecond;
    if (rest < 0) {
        rest += kNsPerSecond;
        --seconds;
    }
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    // Years 1 to 9999 are all a TDateTime can show.
    if (!localtime_r(&t, &local) || local.tm_year + 1900 < 1 || local.tm_year + 1900 > 9999) {
        *ok = false;
        return 0;
    }
    *ok = true;
    // tm_gmtoff is the local offset at that very instant, so summer and winter time each get their
    // own offset.
    const double localSeconds = static_cast<double>(seconds + local.tm_gmtoff);
    // For example, 86400 s with a zero offset and no remainder gives 25569 + 1 = 25570.
    return kUnixEpochDays + (localSeconds + static_cast<double>(rest) / 1e9) / 86400.0;
}

TDateTime NowLocalDateTime()
{
    bool ok = false;
    // Milliseconds become nanoseconds here.
    const TDateTime now = FileTimeToLocal(QDateTime::currentMSecsSinceEpoch() * 1000000, &ok);
    return ok ? now : 0;
}

TDateTime FileTimeToLocalDateTime(qint64 utcNanoseconds)
{
    bool ok = false;
    const TDateTime value = FileTimeToLocal(utcNanoseconds, &ok);
    return ok ? value : NowLocalDateTime();
}

TDateTime FileTimeToLocalOrZero(qint64 utcNanoseconds)
{
    bool ok = false;
    const TDateTime value = FileTimeToLocal(utcNanoseconds, &ok);
    return ok ? value : 0;
}

QDate DateOf(TDateTime value, QTime* time)
{
    // Whole milliseconds first, so that rounding can never give a time of 24:00.
    const qint64 totalMs = std::llround(value * 86400000.0);
    // This is floor division for negative totals: -1 ms gives day -1 and 86399999 ms into that
    // day.
    const qint64 days = totalMs >= 0 ? totalMs / 86400000 : (totalMs - 86399999) / 86400000;
    const auto msOfDay = static_cast<int>(totalMs - days * 86400000);
    *time = QTime::fromMSecsSinceStartOfDay(msOfDay);
    // Day 0 is 30 December 1899, the same origin the type uses.
    return QDate(1899, 12, 30).addDays(days);
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    QTime time;
    const QDate date = DateOf(value, &time);
    return QDateTime(date, time);
}
