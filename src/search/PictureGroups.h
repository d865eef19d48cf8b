#pragma once

#include <QtGlobal>
#include <vector>

// Cuts fingerprints into groups of pictures within `distance` bits. Likeness is not
// transitive: a chain of small steps can lead from one picture to a quite different one, so a
// group is the pictures near one seed, never the friends of friends. Seeds are taken densest
// first (most pictures near them), ties by the lower fingerprint; each takes the pictures near
// it that no earlier seed took. Every member is thus within `distance` of its seed, each
// picture is in at most one group, equal fingerprints always share theirs, and the groups
// depend only on the fingerprints, not on the order they come in.
// Returns each group of two or more as indexes into `hashes`, in no set order.
std::vector<std::vector<quint32>> GroupFingerprints(const std::vector<quint64>& hashes,
                                                    int distance);
