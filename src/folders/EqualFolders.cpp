/*
 * Groups the folders of a TFolderTree that share a hash. Known folders with bytes are sorted by
 * hash and then by index, and each run of one hash forms a group. A group whose members sit in
 * distinct parents that are equal to each other is dropped, so only the highest equal level is
 * listed. The groups are then ordered by reclaimable bytes.
 */
#include "EqualFolders.h"

#include <algorithm>

namespace {

bool IsCandidate(const TFolderTree::TFolder& folder)
{
    return folder.Known && folder.Size > 0;
}

// True when the members' parents are distinct folders, equal among themselves: the group
// is then part of theirs.
bool InsideEqualParents(const TFolderTree& tree, const std::vector<quint32>& members)
{
    std::vector<quint32> parents;
    for (const quint32 member : members) {
        const quint32 parent = tree[member].Parent;
        // A member without a candidate parent, or whose parent's hash differs from the first
        // member's parent's, keeps the group.
        if (parent == TFolderTree::kNone || !IsCandidate(tree[parent]) ||
            tree[parent].Hash != tree[tree[members.front()].Parent].Hash)
            return false;
        parents.push_back(parent);
    }
    // Two members under one parent leave a duplicate here, so the group stays listed.
    std::sort(parents.begin(), parents.end());
    return std::adjacent_find(parents.begin(), parents.end()) == parents.end();
}

} // namespace

QList<TEqualFolders> FindEqualFolders(const TFolderTree& tree)
{
    std::vector<quint32> candidates;
    for (quint32 f = 0; f < tree.Folders().size(); ++f) {
        if (IsCandidate(tree[f]))
            candidates.push_back(f);
    }
    // Ordering by hash and then by index puts each hash in one contiguous run, in a fixed order.
    std::sort(candidates.begin(), candidates.end(), [&tree](quint32 a, quint32 b) {
        return tree[a].Hash != tree[b].Hash ? tree[a].Hash < tree[b].Hash : a < b;
    });
    QList<TEqualFolders> groups;
    std::vector<quint32> members;
    for (size_t run = 0; run < candidates.size();) {
        size_t end = run + 1;
        while (end < candidates.size() && tree[candidates[end]].Hash == tree[candidates[run]].Hash)
            ++end;
        members.assign(candidates.begin() + qsizetype(run), candidates.begin() + qsizetype(end));
        run = end;
        if (members.size() < 2 || InsideEqualParents(tree, members))
            continue;
        TEqualFolders group;
        qint64 freed = 0;
        qint64 most = 0;
        for (const quint32 member : members) {
            group.Folders.append(DescribeFolder(tree[member]));
            freed += tree[member].Freed;
            most = std::max(most, tree[member].Freed);
        }
        // For example, members freeing 10, 30 and 20 bytes give 60 - 30 = 30.
        group.ReclaimableBytes = freed - most;
        groups.append(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const TEqualFolders& a, const TEqualFolders& b) {
                         if (a.ReclaimableBytes != b.ReclaimableBytes)
                             return a.ReclaimableBytes > b.ReclaimableBytes;
                         // Ties go by the first member's path.
                         return a.Folders.constFirst().Path < b.Folders.constFirst().Path;
                     });
    return groups;
}
