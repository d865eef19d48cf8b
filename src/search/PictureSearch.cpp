// The picture search: keeps the files that are pictures by their name, fingerprints them on the
// reading threads (or takes the fingerprint from the cache) and groups those that look alike.
#include "CachedDigests.h"
#include "DuplicateFileThread.h"
#include "FileDigest.h"
#include "OrderedWorkPool.h"
#include "PictureFingerprint.h"
#include "PictureGroups.h"
#include "TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// What the cache keeps beside a picture's entry: which fingerprint it holds (a changed
// fingerprint is a new number, so that older entries are made anew) or that the file was read
// but is no picture.
constexpr quint32 kPictureSample = 3;
constexpr quint32 kNoPictureSample = 2;
// Larger files are taken for no picture without reading them.
constexpr qint64 kLargestPicture = qint64(1) << 30;

// The suffix of a name, lower case, without its dot.
QByteArray Suffix(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot ? QByteArray(dot + 1).toLower() : QByteArray();
}

// Reads the whole file; false when it cannot be opened or read.
bool ReadPicture(const TDuplicateFile& file, TDigestContext& context, QByteArray* content)
{
    const int fd = OpenForDigest(LocateFile(file, context), context);
    if (fd < 0)
        return false;
    content->resize(file.FileSize);
    qint64 done = 0;
    bool ok = true;
    while (done < file.FileSize) {
        const ssize_t got = read(fd, content->data() + done, size_t(file.FileSize - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break; // shrunk since the walk: what is there is decoded
        done += got;
    }
    close(fd);
    content->truncate(done);
    return ok;
}

} // namespace

void TDuplicateFileThread::KeepPictures()
{
    QList<QByteArray> suffixes;
    for (const QString& suffix : PictureSuffixes())
        suffixes.append(suffix.toLatin1());
    // A file reached through two paths is fingerprinted once, under the first path met.
    std::sort(FFileList.begin(), FFileList.end(), [](PDuplicateFile a, PDuplicateFile b) {
        if (a->Device() != b->Device())
            return a->Device() < b->Device();
        if (a->Inode != b->Inode)
            return a->Inode < b->Inode;
        return a->Order < b->Order;
    });
    size_t kept = 0;
    for (size_t i = 0; i < FFileList.size(); ++i) {
        const PDuplicateFile file = FFileList[i];
        if (kept > 0 && FFileList[kept - 1]->Inode == file->Inode &&
            FFileList[kept - 1]->Device() == file->Device())
            continue;
        if (!suffixes.contains(Suffix(file->Name())))
            continue;
        FFileList[kept++] = file;
    }
    FFileList.resize(kept);
    // Read in walk order, as the folders were listed.
    std::sort(FFileList.begin(), FFileList.end(),
              [](PDuplicateFile a, PDuplicateFile b) { return a->Order < b->Order; });
    FinishCandidateList();
}

void TDuplicateFileThread::FingerprintPictures()
{
    Post(psHashStart, static_cast<qintptr>(FFileList.size()));
    FCounters->Enter(ssReading);
    TCachedDigests cache(FDigestCachePath, TDigestKind::Picture);
    std::vector<quint32> samples;
    std::vector<bool> cached = cache.Apply(FFileList, &samples);
    samples.resize(FFileList.size(), 0); // left empty without a cache
    std::vector<quint8> noPicture(FFileList.size(), 0);
    for (size_t i = 0; i < FFileList.size(); ++i) {
        if (!cached[i])
            continue;
        if (samples[i] == kNoPictureSample) {
            noPicture[i] = 1;
        } else if (samples[i] != kPictureSample) {
            cached[i] = false; // made by another fingerprint: made anew
            FFileList[i]->HasDigest = false;
        }
    }
    TOrderedWorkPool pool(FFileList.size(), DigestThreadCount(), FStop);
    const bool completed = pool.Run([this](size_t i) { PostHashFile(FFileList[i]); },
                                    [&](size_t i, TDigestContext& context) {
                                        if (cached[i])
                                            return;
                                        TDuplicateFile& file = *FFileList[i];
                                        QByteArray content;
                                        if (file.FileSize > kLargestPicture) {
                                            noPicture[i] = 1;
                                            return;
                                        }
                                        if (!ReadPicture(file, context, &content)) {
                                            file.Unreadable = true;
                                            return;
                                        }
                                        TPictureFingerprint print;
                                        if (!FingerprintPicture(content, &print)) {
                                            noPicture[i] = 1;
                                            return;
                                        }
                                        file.SetPicture(print.Hash, print.Width, print.Height);
                                    });
    // What was read but is no picture is remembered too, so that a rescan does not try again.
    qint64 decoded = 0;
    qint64 fromCache = 0;
    qint64 undecodable = 0;
    for (size_t i = 0; i < FFileList.size(); ++i) {
        TDuplicateFile& file = *FFileList[i];
        if (noPicture[i]) {
            ++undecodable;
            if (!cached[i]) {
                std::memset(file.Digest, 0, sizeof file.Digest);
                file.HasDigest = true;
            }
        } else if (file.HasDigest) {
            ++decoded;
            fromCache += cached[i] ? 1 : 0;
        }
        samples[i] = noPicture[i] ? kNoPictureSample : kPictureSample;
    }
    cache.Store(FFileList, cached, &samples);
    for (size_t i = 0; i < FFileList.size(); ++i) {
        if (noPicture[i])
            FFileList[i]->HasDigest = false;
    }
    FCounters->PicturesDecoded = decoded;
    FCounters->PicturesFromCache = fromCache;
    FCounters->PicturesUndecodable = undecodable;
    ReportUnreadableFiles();
    if (completed)
        Post(psHashDone, 0);
}

void TDuplicateFileThread::GroupSimilarPictures()
{
    Post(psGroupStart, 0);
    std::erase_if(FFileList, [](PDuplicateFile file) { return !file->HasDigest; });
    std::vector<quint64> hashes(FFileList.size());
    for (size_t i = 0; i < FFileList.size(); ++i)
        hashes[i] = FFileList[i]->PictureHash();
    std::vector<std::vector<quint32>> found = GroupFingerprints(hashes, FSimilarity);
    // Members by path, groups by their largest file and then by the path of their first
    // member, as the other modes order theirs by size and name.
    std::vector<TDuplicateGroup> groups;
    groups.reserve(found.size());
    for (const std::vector<quint32>& members : found) {
        TDuplicateGroup group;
        group.reserve(qsizetype(members.size()));
        for (const quint32 member : members)
            group.append(FFileList[member]);
        std::sort(group.begin(), group.end(), [](PDuplicateFile a, PDuplicateFile b) {
            const int order = CompareText(a->FileName(), b->FileName());
            return order != 0 ? order < 0 : a->Order < b->Order;
        });
        groups.push_back(std::move(group));
    }
    auto largest = [](const TDuplicateGroup& group) {
        qint64 size = 0;
        for (const PDuplicateFile file : group)
            size = std::max(size, file->FileSize);
        return size;
    };
    std::sort(groups.begin(), groups.end(),
              [&largest](const TDuplicateGroup& a, const TDuplicateGroup& b) {
                  const qint64 sizeA = largest(a);
                  const qint64 sizeB = largest(b);
                  if (sizeA != sizeB)
                      return sizeA < sizeB;
                  const int order =
                      CompareText(a.constFirst()->FileName(), b.constFirst()->FileName());
                  return order != 0 ? order < 0 : a.constFirst()->Order < b.constFirst()->Order;
              });
    TDuplicateResult& result = FDuplicateResult->Groups;
    result.reserve(result.size() + qsizetype(groups.size()));
    for (TDuplicateGroup& group : groups)
        result.append(std::move(group));
    // The candidate list keeps the first member of each group, as in the other modes.
    FFileList.clear();
    for (const TDuplicateGroup& group : result)
        FFileList.push_back(group.constFirst());
    FFileList.shrink_to_fit();
    Post(psGroupDone, static_cast<qintptr>(FFileList.size()));
}
