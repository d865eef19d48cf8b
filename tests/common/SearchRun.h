#pragma once

// Runs a search through the facade and describes its groups, for tests of what a search finds.
#include "FixtureTree.h"
#include "search/SearchHolper.h"
#include "search/SearchProgress.h"

#include <QtTest>

// Runs one search to its end and returns the groups as paths relative to the tree.
inline QList<QStringList> Search(TSearchHolper& holper, const TFixtureTree& tree,
                                 TDuplicateType mode, qint64 begin, qint64 end,
                                 const QStringList& include = {}, const QStringList& exclude = {},
                                 const QStringList& excludePaths = {}, QStringList roots = {})
{
    TMessageLog log;
    if (roots.isEmpty())
        roots = {tree.Root()};
    if (holper.FindDuplicateFiles(&log, mode, roots, include, excludePaths, exclude, begin, end) !=
        0)
        return {{QStringLiteral("refused")}};
    const bool done = QTest::qWaitFor(
        [&log] { return !log.Entries.isEmpty() && log.Entries.last().WParam == psSearchDone; },
        30000);
    if (!done || !holper.WaitForIdle(5000))
        return {{QStringLiteral("timeout")}};
    QList<QStringList> groups;
    for (const TDuplicateGroup& group : *holper.DuplicateResult()) {
        QStringList members;
        for (const PDuplicateFile file : group)
            members.append(file->FileName().mid(tree.Root().size() + 1));
        groups.append(members);
    }
    return groups;
}

// "a,b|c,d": groups in order; members sorted where the mode leaves their order open.
inline QString Describe(const QList<QStringList>& groups, bool sortMembers)
{
    QStringList parts;
    for (QStringList members : groups) {
        if (sortMembers)
            members.sort();
        parts.append(members.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char('|'));
}

// Each group as its members' sorted base names joined by ",", the groups sorted and joined by
// "|": what was found, whatever the order of the search.
inline QString SortedGroupNames(const TDuplicateResult& result)
{
    QStringList groups;
    for (const TDuplicateGroup& group : result) {
        QStringList names;
        for (const PDuplicateFile file : group)
            names.append(file->BaseName());
        names.sort();
        groups.append(names.join(QLatin1Char(',')));
    }
    groups.sort();
    return groups.join(QLatin1Char('|'));
}
