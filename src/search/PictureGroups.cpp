/*
 * Groups picture fingerprints in three steps. Equal fingerprints are first merged into points. A
 * TPictureIndex then counts, for each point, the pictures near it. Finally, points in order of
 * that count claim their untaken neighbours.
 */
#include "PictureGroups.h"

#include "PictureIndex.h"

#include <algorithm>
#include <numeric>

std::vector<std::vector<quint32>> GroupFingerprints(const std::vector<quint64>& hashes,
                                                    int distance)
{
    // Equal fingerprints are one point: the pictures of each distinct one, in a run.
    std::vector<quint32> byHash(hashes.size());
    std::iota(byHash.begin(), byHash.end(), 0u);
    std::sort(byHash.begin(), byHash.end(), [&hashes](quint32 a, quint32 b) {
        return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b;
    });
    std::vector<quint64> points;
    std::vector<quint32> runStart; // where each point's pictures begin in byHash
    for (size_t i = 0; i < byHash.size(); ++i) {
        if (i == 0 || hashes[byHash[i]] != hashes[byHash[i - 1]]) {
            points.push_back(hashes[byHash[i]]);
            runStart.push_back(static_cast<quint32>(i));
        }
    }
    // The closing entry lets runStart[point + 1] end the last run too. For hashes {5, 3, 5},
    // byHash is {1, 0, 2}, points is {3, 5} and runStart is {0, 1, 3}, so pictures(1) is 2.
    runStart.push_back(static_cast<quint32>(byHash.size()));
    auto pictures = [&runStart](size_t point) { return runStart[point + 1] - runStart[point]; };

    TPictureIndex index;
    for (size_t p = 0; p < points.size(); ++p)
        index.Add(points[p], static_cast<quint32>(p));
    // How many pictures lie near each point, itself included.
    std::vector<quint64> near(points.size(), 0);
    for (size_t p = 0; p < points.size(); ++p)
        index.Near(points[p], distance, [&](quint32 other, int) { near[p] += pictures(other); });
    std::vector<quint32> seeds(points.size());
    std::iota(seeds.begin(), seeds.end(), 0u);
    // Points are in fingerprint order, so the lower index is the lower fingerprint.
    std::stable_sort(seeds.begin(), seeds.end(),
                     [&near](quint32 a, quint32 b) { return near[a] > near[b]; });

    std::vector<bool> taken(points.size(), false);
    std::vector<std::vector<quint32>> groups;
    std::vector<quint32> members;
    for (const quint32 seed : seeds) {
        if (taken[seed])
            continue;
        members.clear();
        index.Near(points[seed], distance, [&](quint32 other, int) {
            if (!taken[other])
                members.push_back(other);
        });
        size_t count = 0;
        for (const quint32 member : members) {
            // Members are marked taken even when their group is dropped below, so a lone picture
            // near a seed joins no later group.
            taken[member] = true;
            count += pictures(member);
        }
        // A seed with no other picture near it, and no copy of its own, makes no group.
        if (count < 2)
            continue;
        std::vector<quint32> group;
        group.reserve(count);
        for (const quint32 member : members) {
            // Each point adds all of its pictures, which keeps equal fingerprints together.
            for (quint32 k = runStart[member]; k < runStart[member + 1]; ++k)
                group.push_back(byHash[k]);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}
