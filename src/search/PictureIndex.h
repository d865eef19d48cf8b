#pragma once

#include <QtGlobal>
#include <vector>

// The fingerprints of a search in a BK-tree: the fingerprints within a distance of a given one
// are found by visiting only the branches the triangle inequality leaves possible, not all.
class TPictureIndex
{
public:
    // Fingerprint `id` is `hash`; ids are the caller's, e.g. positions in its list.
    void Add(quint64 hash, quint32 id);
    // Calls `found(id, distance)` for each added fingerprint at most `radius` bits from `hash`,
    // in no set order.
    template <typename TFound> void Near(quint64 hash, int radius, const TFound& found) const;
    size_t Size() const { return fNodes.size(); }

private:
    struct TNode
    {
        quint64 Hash;
        quint32 Id;
        // The children by their distance to this node, 0..64; a child's number, 0 for none.
        quint32 FirstChild = 0;
        quint32 NextSibling = 0;
        quint8 Distance = 0; // to the parent
    };
    std::vector<TNode> fNodes;
    mutable std::vector<quint32> fStack;
};

#include <bit>

template <typename TFound>
void TPictureIndex::Near(quint64 hash, int radius, const TFound& found) const
{
    if (fNodes.empty())
        return;
    fStack.clear();
    fStack.push_back(0);
    while (!fStack.empty()) {
        const TNode& node = fNodes[fStack.back()];
        fStack.pop_back();
        const int distance = std::popcount(node.Hash ^ hash);
        if (distance <= radius)
            found(node.Id, distance);
        for (quint32 child = node.FirstChild; child != 0; child = fNodes[child].NextSibling) {
            const int edge = fNodes[child].Distance;
            if (edge >= distance - radius && edge <= distance + radius)
                fStack.push_back(child);
        }
    }
}
