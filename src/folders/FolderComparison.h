#pragma once

#include "search/SearchResult.h"

#include <QList>
#include <QString>

// One folder as a comparison of folders shows it: everything in it and below.
struct TComparedFolder
{
    const TFolderEntry* Entry = nullptr;
    QString Path;       // ends with "/"
    qint64 Size = 0;    // bytes of its files, a hard-linked file once
    qint64 Freed = 0;   // what removing it would give back: hard-linked files free nothing
    qint64 Files = 0;   // file names
    qint64 Folders = 0; // subfolders, empty ones too
};

// Folders that hold the same names with the same contents, down to empty files and folders.
struct TEqualFolders
{
    QList<TComparedFolder> Folders;
    // What removing all of them but the one that frees most would give back.
    qint64 ReclaimableBytes = 0;
};

// Every file of Inner has a copy somewhere in Outer, under any name.
struct TContainedFolder
{
    TComparedFolder Inner;
    TComparedFolder Outer;
    // Inner's bytes as a share of Outer's, at most 1.
    double Share = 0;
};

struct TFolderComparison
{
    QList<TEqualFolders> Equal;
    QList<TContainedFolder> Contained;
};

// Compares the folders of a finished whole-content search by the digests it made; reads no
// file. The search must have kept its listed files (TSearchHolper::SetKeepListedFiles).
// Equal folders come at the highest level only, and a contained folder only where its parent
// is not contained as well; a folder without bytes in it is not listed.
TFolderComparison CompareFolders(const TSearchResult& result);
