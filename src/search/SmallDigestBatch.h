#pragma once

#include "DuplicateFile.h"
#include "md5/Md5Lanes.h"

#include <functional>
#include <QByteArray>
#include <utility>
#include <vector>

// Digests of small files whose whole content is already in memory, made a lane-full at a
// time: one by one, MD5 would cost more than reading them did.
class TSmallDigestBatch
{
public:
    using TMade = std::function<void(PDuplicateFile)>;
    // `made`, when given, hears of each digest once it is in place.
    explicit TSmallDigestBatch(TMade made = {}) : fMade(std::move(made)) {}

    // The file gets its digest once the batch is full, or at Flush.
    void Add(PDuplicateFile file, QByteArray content);
    void Flush();

private:
    TMade fMade;
    TMd5Lanes fLanes;
    std::vector<std::pair<PDuplicateFile, QByteArray>> fPending;
};
