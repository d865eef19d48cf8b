#include "ContainedFolders.h"

#include <algorithm>

namespace {

// A folder whose every file has a known content found elsewhere too.
bool MayBeContained(const TFolderTree::TFolder& folder)
{
    return folder.Known && !folder.Single && folder.Size > 0 && folder.ContentCount > 0;
}

// Whether every content of `inner` is among those of `outer`.
bool HoldsAll(const TFolderTree& tree, quint32 outer, quint32 inner)
{
    const size_t innerCount = tree[inner].ContentCount;
    const size_t outerCount = tree[outer].ContentCount;
    if (innerCount > outerCount)
        return false;
    const quint32* from = tree.Contents(outer);
    const quint32* const end = from + outerCount;
    const quint32* wanted = tree.Contents(inner);
    for (size_t i = 0; i < innerCount; ++i) {
        from = std::lower_bound(from, end, wanted[i]);
        if (from == end || *from != wanted[i])
            return false;
    }
    return true;
}

bool Nested(const TFolderTree& tree, quint32 a, quint32 b)
{
    return tree.Holds(a, b) || tree.Holds(b, a);
}

// A folder made of files found in thousands of places (a licence text, a stock icon) would
// otherwise be paired with all of those places, and each of them with the others.
constexpr quint32 kMostPlacesTried = 256;
constexpr size_t kMostHolders = 16;

// The deepest folders outside `inner` that hold all of it, at most kMostHolders. Every such
// folder holds a file of its rarest content, so only the folders above those files are tried,
// lowest first.
std::vector<quint32> DeepestHolders(const TFolderTree& tree, quint32 inner)
{
    const quint32* contents = tree.Contents(inner);
    const quint32 rarest = *std::min_element(
        contents, contents + tree[inner].ContentCount,
        [&tree](quint32 a, quint32 b) { return tree.Occurrences(a) < tree.Occurrences(b); });
    std::vector<quint32> holders;
    const quint32 places = std::min(tree.Occurrences(rarest), kMostPlacesTried);
    for (quint32 i = 0; i < places; ++i) {
        quint32 outer = tree.OccurrenceFolder(rarest, i);
        if (outer == TFolderTree::kNone || tree.Holds(inner, outer))
            continue;
        for (; outer != TFolderTree::kNone && !tree.Holds(outer, inner);
             outer = tree[outer].Parent) {
            if (std::find(holders.begin(), holders.end(), outer) != holders.end())
                break;
            if (HoldsAll(tree, outer, inner)) {
                holders.push_back(outer);
                break;
            }
        }
    }
    // A holder above another one is not the deepest.
    std::erase_if(holders, [&tree, &holders](quint32 outer) {
        return std::any_of(holders.begin(), holders.end(), [&](quint32 other) {
            return other != outer && tree.Holds(outer, other);
        });
    });
    std::sort(holders.begin(), holders.end());
    if (holders.size() > kMostHolders)
        holders.resize(kMostHolders);
    return holders;
}

// A folder whose contents all lie in one subfolder: the subfolder is listed in its place.
bool OnlyWraps(const TFolderTree& tree, quint32 folder)
{
    for (quint32 child = folder + 1; child < tree[folder].End; child = tree[child].End) {
        if (tree[child].ContentCount == tree[folder].ContentCount)
            return true;
    }
    return false;
}

// Whether the parent of `inner` is held by `outer` or by a folder above it, and so listed
// in place of `inner`.
bool ParentHeldToo(const TFolderTree& tree, quint32 inner, quint32 outer)
{
    const quint32 parent = tree[inner].Parent;
    if (parent == TFolderTree::kNone || tree.Holds(parent, outer) ||
        !MayBeContained(tree[parent]) || OnlyWraps(tree, parent))
        return false;
    // The highest folder above `outer` that does not hold the parent.
    quint32 top = outer;
    while (tree[top].Parent != TFolderTree::kNone && !tree.Holds(tree[top].Parent, parent))
        top = tree[top].Parent;
    return HoldsAll(tree, top, parent);
}

} // namespace

QList<TContainedFolder> FindContainedFolders(const TFolderTree& tree)
{
    QList<TContainedFolder> pairs;
    for (quint32 inner = 0; inner < tree.Folders().size(); ++inner) {
        if (!MayBeContained(tree[inner]) || OnlyWraps(tree, inner))
            continue;
        for (const quint32 outer : DeepestHolders(tree, inner)) {
            if (Nested(tree, inner, outer))
                continue;
            // Equal folders are listed as such.
            if (tree[outer].Known && tree[outer].Hash == tree[inner].Hash)
                continue;
            // Two folders with the same contents: listed once, the first in walk order inside.
            if (outer < inner && MayBeContained(tree[outer]) &&
                tree[outer].ContentCount == tree[inner].ContentCount &&
                HoldsAll(tree, inner, outer))
                continue;
            if (ParentHeldToo(tree, inner, outer))
                continue;
            TContainedFolder pair;
            pair.Inner = DescribeFolder(tree[inner]);
            pair.Outer = DescribeFolder(tree[outer]);
            // Copies inside the inner folder can make it larger than the outer one.
            pair.Share = tree[outer].Size > 0
                             ? std::min(1.0, double(tree[inner].Size) / double(tree[outer].Size))
                             : 0.0;
            pairs.append(std::move(pair));
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const TContainedFolder& a, const TContainedFolder& b) {
        if (a.Inner.Size != b.Inner.Size)
            return a.Inner.Size > b.Inner.Size;
        return a.Inner.Path != b.Inner.Path ? a.Inner.Path < b.Inner.Path
                                            : a.Outer.Path < b.Outer.Path;
    });
    return pairs;
}
