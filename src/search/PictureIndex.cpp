/*
 * Adds fingerprints to a BK-tree kept in one vector whose first node is the root; links are vector
 * positions, so 0 can mean no child.
 */
#include "PictureIndex.h"

void TPictureIndex::Add(quint64 hash, quint32 id)
{
    const auto added = static_cast<quint32>(fNodes.size());
    fNodes.push_back({hash, id});
    if (added == 0)
        return;
    quint32 at = 0;
    for (;;) {
        const auto distance = static_cast<quint8>(std::popcount(fNodes[at].Hash ^ hash));
        quint32 child = fNodes[at].FirstChild;
        while (child != 0 && fNodes[child].Distance != distance)
            child = fNodes[child].NextSibling;
        // No child at this distance, so the new node becomes the first of the children.
        if (child == 0) {
            fNodes[added].Distance = distance;
            fNodes[added].NextSibling = fNodes[at].FirstChild;
            fNodes[at].FirstChild = added;
            return;
        }
        at = child;
    }
}
