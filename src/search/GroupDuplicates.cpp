// Sorts the candidates by the mode's key, drops those without a partner and cuts runs of
// equal keys into groups. Partner marking is folded into the sort's comparison.
#include "DuplicateFileThread.h"
#include "TextCompare.h"

#include <algorithm>
#include <cstring>

namespace {

int CompareDigests(const TDuplicateFile& a, const TDuplicateFile& b)
{
    // An empty digest sorts before every text, as an empty string would.
    if (a.HasDigest != b.HasDigest)
        return a.HasDigest ? 1 : -1;
    return a.HasDigest ? std::memcmp(a.Digest, b.Digest, 16) : 0;
}

// Puts a group's members in the order of their full paths, each path made once rather than at
// every comparison; equal texts keep their order.
void OrderByPath(std::vector<PDuplicateFile>::iterator begin,
                 std::vector<PDuplicateFile>::iterator end)
{
    std::vector<std::pair<QString, PDuplicateFile>> named;
    named.reserve(size_t(end - begin));
    for (auto it = begin; it != end; ++it)
        named.emplace_back((*it)->FileName(), *it);
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return CompareText(a.first, b.first) < 0;
    });
    for (const auto& member : named)
        *begin++ = member.second;
}

// Orders by walk order, which keeps the result the same from run to run.
bool ByIdentity(const TDuplicateFile& a, const TDuplicateFile& b)
{
    return a.Order < b.Order;
}

bool SameKey(TDuplicateType mode, const TDuplicateFile& a, const TDuplicateFile& b)
{
    switch (mode) {
    case dtFileName:
        return a.FileSize == b.FileSize && CompareTextUtf8(a.Name(), b.Name()) == 0;
    case dtDataSize:
        return a.FileSize == b.FileSize;
    case dtMd5:
        return CompareDigests(a, b) == 0;
    case dtMd5Part:
        return a.FileSize == b.FileSize && CompareDigests(a, b) == 0;
    case dtSimilarImage:
        return false; // grouped by distance, not by an equal key
    }
    return false;
}

} // namespace

void TDuplicateFileThread::GroupDuplicates()
{
    Post(psGroupStart, 0);
    const TDuplicateType mode = FdtMode;
    const auto before = [mode](PDuplicateFile a, PDuplicateFile b) {
        if (a->FileSize != b->FileSize)
            return a->FileSize < b->FileSize;
        int key = 0;
        if (mode == dtFileName)
            key = CompareTextUtf8(a->Name(), b->Name());
        else if (mode == dtMd5 || mode == dtMd5Part)
            key = CompareDigests(*a, *b);
        if (key != 0)
            return key < 0;
        // Records without a digest are dropped below whatever their order; a group of digests
        // is put in path order once it is cut.
        if ((mode == dtMd5 || mode == dtMd5Part) && !a->HasDigest)
            return ByIdentity(*a, *b);
        a->bDel = false;
        b->bDel = false;
        return ByIdentity(*a, *b);
    };
    // The list comes from the size prune in size order: each size class is sorted on its own,
    // which keeps one class's records in the processor's cache.
    std::vector<size_t> classEnds;
    bool bySize = true;
    for (size_t i = 1; bySize && i <= FFileList.size(); ++i) {
        if (i == FFileList.size() || FFileList[i]->FileSize != FFileList[i - 1]->FileSize)
            classEnds.push_back(i);
        bySize = i == FFileList.size() || FFileList[i]->FileSize >= FFileList[i - 1]->FileSize;
    }
    if (bySize) {
        size_t begin = 0;
        for (const size_t end : classEnds) {
            std::sort(FFileList.begin() + qsizetype(begin), FFileList.begin() + qsizetype(end),
                      before);
            begin = end;
        }
    } else {
        std::sort(FFileList.begin(), FFileList.end(), before);
    }

    const bool digestMode = mode == dtMd5 || mode == dtMd5Part;
    size_t kept = 0;
    for (const PDuplicateFile file : FFileList) {
        if (file->bDel || (digestMode && !file->HasDigest))
            continue; // released with the search's store
        file->bDel = true;
        FFileList[kept++] = file;
    }
    FFileList.resize(kept);
    // Most candidates are gone by now; their room is given back before the groups take theirs.
    FFileList.shrink_to_fit();

    // Runs of equal keys, measured first: lists made to size hold a million files in far less
    // than lists grown one file at a time.
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < FFileList.size();) {
        size_t end = i + 1;
        while (end < FFileList.size() && SameKey(mode, *FFileList[i], *FFileList[end]))
            ++end;
        runs.emplace_back(i, end);
        i = end;
    }
    TDuplicateResult& groups = FDuplicateResult->Groups;
    groups.reserve(groups.size() + std::count_if(runs.begin(), runs.end(), [](const auto& run) {
                       return run.second - run.first > 1;
                   }));
    // The first member of each group stays in the candidate list.
    size_t firsts = 0;
    for (const auto& [begin, end] : runs) {
        if (end - begin > 1) {
            if (digestMode)
                OrderByPath(FFileList.begin() + qsizetype(begin),
                            FFileList.begin() + qsizetype(end));
            TDuplicateGroup group;
            group.reserve(qsizetype(end - begin));
            for (size_t i = begin; i < end; ++i)
                group.append(FFileList[i]);
            groups.append(std::move(group));
        }
        FFileList[firsts++] = FFileList[begin];
    }
    FFileList.resize(firsts);
    FFileList.shrink_to_fit();
    Post(psGroupDone, static_cast<qintptr>(FFileList.size()));
}
