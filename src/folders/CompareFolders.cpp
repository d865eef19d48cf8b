#include "ContainedFolders.h"
#include "EqualFolders.h"
#include "FolderComparison.h"
#include "FolderTree.h"

TFolderComparison CompareFolders(const TSearchResult& result)
{
    // Only whole-content digests tell that two files are the same.
    if (result.Mode != dtMd5 || result.Listed.empty())
        return {};
    const TFolderTree tree(result);
    TFolderComparison comparison;
    comparison.Equal = FindEqualFolders(tree);
    comparison.Contained = FindContainedFolders(tree);
    return comparison;
}
