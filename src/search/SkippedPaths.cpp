#include "SkippedPaths.h"

#include "config/LanguageTables.h"
#include "config/TextFormat.h"

#include <algorithm>
#include <cstring>

void TSkippedPaths::Add(TSkipReason reason, const QString& path, int error, const QString& detail)
{
    std::lock_guard guard(fLock);
    fList.append({reason, path, error, detail});
}

QList<TSkippedPath> TSkippedPaths::List() const
{
    std::lock_guard guard(fLock);
    return fList;
}

int TSkippedPaths::Count(TSkipReason reason) const
{
    std::lock_guard guard(fLock);
    return static_cast<int>(
        std::count_if(fList.cbegin(), fList.cend(),
                      [reason](const TSkippedPath& s) { return s.Reason == reason; }));
}

bool TSkippedPaths::IsEmpty() const
{
    std::lock_guard guard(fLock);
    return fList.isEmpty();
}

void TSkippedPaths::Clear()
{
    std::lock_guard guard(fLock);
    fList.clear();
}

QString SkipReasonText(const TSkippedPath& skipped)
{
    QString text;
    switch (skipped.Reason) {
    case skFolderUnreadable:
        text = Translate(QStringLiteral("Message"), QStringLiteral("SkipFolder"),
                         QStringLiteral("folder not searched"));
        break;
    case skFileUnreadable:
        text = Translate(QStringLiteral("Message"), QStringLiteral("SkipFile"),
                         QStringLiteral("file not read"));
        break;
    case skNameNotUtf8:
        text = Translate(QStringLiteral("Message"), QStringLiteral("SkipName"),
                         QStringLiteral("name is not valid UTF-8"));
        break;
    case skPathUnhandled:
        text = Translate(QStringLiteral("Message"), QStringLiteral("SkipPath"),
                         QStringLiteral("path cannot be handled"));
        break;
    case skFolderExcluded:
        text =
            FormatText(Translate(QStringLiteral("Message"), QStringLiteral("SkipExcluded"),
                                 QStringLiteral("not searched: it lies in the excluded folder %s")),
                       {skipped.Detail});
        break;
    case skFolderNeverSearched:
        text = Translate(QStringLiteral("Message"), QStringLiteral("SkipNeverSearched"),
                         QStringLiteral("not searched: a system or trash folder"));
        break;
    }
    if (skipped.Error != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(skipped.Error));
    return text;
}
