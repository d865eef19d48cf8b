#pragma once

#include "review/ResultListView.h"
#include "review/ResultModel.h"
#include "review/ResultRows.h"
#include "search/FileRecordStore.h"

#include <QList>
#include <QtTest>

// A result list of groups of the given sizes, files named /data/g<group>/f<row>, shown in a
// list view of its own.
struct TList
{
    explicit TList(const QList<int>& groupSizes)
    {
        TDuplicateResult result;
        int n = 0;
        for (int g = 0; g < groupSizes.size(); ++g) {
            TDuplicateGroup group;
            for (int i = 0; i < groupSizes[g]; ++i)
                group.append(
                    store.NewFileFromPath(QStringLiteral("/data/g%1/f%2").arg(g).arg(n++)));
            result.append(group);
        }
        model.BeginFill();
        rows.FillResultList(result, false);
        model.EndFill();
        view.setModel(&model);
        view.resize(700, 400);
    }

    bool Show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // One letter per row: x ticked, _ not.
    QString Ticks() const
    {
        QString text;
        for (int i = 0; i < model.rowCount(); ++i)
            text += model.Row(i)->Checked ? QLatin1Char('x') : QLatin1Char('_');
        return text;
    }

    int GroupOf(int row) const { return model.index(row, 0).data(TResultModel::GroupRole).toInt(); }

    TFileRecordStore store;
    TResultRows rows;
    TResultModel model{rows};
    TResultListView view;
};
