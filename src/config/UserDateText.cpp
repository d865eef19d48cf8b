#include "UserDateText.h"

#include <QLocale>

namespace {

// The long time format without the time zone, which a file or backup time does not need.
QString LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    return result.trimmed();
}

struct TUserFormats
{
    QLocale Locale;
    QString Date;
    QString Time;
};

// Asking the system locale for its formats on every call costs more than the formatting
// itself, which an export of many rows feels; they are asked again when the locale changes.
const TUserFormats& UserFormats()
{
    thread_local TUserFormats formats{QLocale::c(), {}, {}};
    const QLocale current;
    if (formats.Date.isEmpty() || formats.Locale != current)
        formats = {current, current.dateFormat(QLocale::ShortFormat), LongTimeFormat(current)};
    return formats;
}

} // namespace

QString UserDateText(TDateTime value)
{
    const TUserFormats& formats = UserFormats();
    QTime time;
    return formats.Locale.toString(DateOf(value, &time), formats.Date);
}

QString UserDateTimeText(TDateTime value, bool dateAloneAtMidnight)
{
    QTime time;
    const QDate day = DateOf(value, &time);
    const TUserFormats& formats = UserFormats();
    const QString date = formats.Locale.toString(day, formats.Date);
    if (dateAloneAtMidnight && time == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + formats.Locale.toString(time, formats.Time);
}
