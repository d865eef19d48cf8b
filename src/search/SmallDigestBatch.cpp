#include "SmallDigestBatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void TSmallDigestBatch::Add(PDuplicateFile file, QByteArray content)
{
    fPending.emplace_back(file, std::move(content));
    if (fPending.size() >= size_t(fLanes.Lanes()))
        Flush();
}

void TSmallDigestBatch::Flush()
{
    const size_t count = fPending.size();
    if (count == 0)
        return;
    const quint8* data[kMaxMd5Lanes] = {};
    size_t blocksLeft[kMaxMd5Lanes] = {};
    quint32 busy = 0;
    for (size_t lane = 0; lane < count; ++lane) {
        const QByteArray& content = fPending[lane].second;
        fLanes.Reset(int(lane));
        data[lane] = reinterpret_cast<const quint8*>(content.constData());
        blocksLeft[lane] = size_t(content.size()) / 64;
        busy |= 1u << lane;
    }
    // All busy lanes advance together by what the shortest of them has left; a lane whose
    // whole blocks are done is finished and leaves.
    while (busy != 0) {
        size_t step = SIZE_MAX;
        for (size_t lane = 0; lane < count; ++lane) {
            if (busy & (1u << lane))
                step = std::min(step, blocksLeft[lane]);
        }
        if (step > 0) {
            fLanes.Update(data, step, busy);
            for (size_t lane = 0; lane < count; ++lane) {
                if (busy & (1u << lane)) {
                    data[lane] += step * 64;
                    blocksLeft[lane] -= step;
                }
            }
        }
        for (size_t lane = 0; lane < count; ++lane) {
            if (!(busy & (1u << lane)) || blocksLeft[lane] != 0)
                continue;
            const auto& [file, content] = fPending[lane];
            const size_t tail = size_t(content.size()) % 64;
            fLanes.Finish(int(lane), data[lane], tail, quint64(content.size()), file->Digest);
            file->HasDigest = true;
            if (fMade)
                fMade(file);
            busy &= ~(1u << lane);
        }
    }
    fPending.clear();
}
