/*
 * Builds the list of disks, their partitions and the volumes on them from the sysfs block folders,
 * the mount table and the udev label links. TDiskListBuilder reads the mounts and labels first. It
 * then walks the block folders twice: the first pass adds real disks with their partitions and
 * notes device-mapper and md devices, and the second traces each of those down through its slaves
 * to the disks already added. fPlaces, filled in the first pass, is what the second pass resolves
 * slaves against, so the passes must run in that order.
 */
#include "DiskInfo.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStringList>
#include <sys/statvfs.h>

namespace {

// sysfs counts sizes and offsets in 512-byte units, whatever the disk's sector size.
constexpr quint64 kSysfsSector = 512;
// LUKS on LVM on RAID is three levels; more than this is a loop in a broken tree.
constexpr int kMaxStackDepth = 16;

// Reads at most 4096 bytes of the first line and trims the line end; an unreadable file gives an
// empty string, which callers treat as absent.
QString ReadFirstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

// An empty, missing or non-numeric file reads as 0, so callers cannot tell zero from unreadable;
// AddDisk skips a device whose size reads 0.
quint64 ReadNumber(const QString& path)
{
    bool ok = false;
    const quint64 value = ReadFirstLine(path).toULongLong(&ok);
    return ok ? value : 0;
}

// Names of the entries of a folder, plain order; dangling links (as slaves/ may hold) included.
QStringList EntryNames(const QString& folder, QDir::Filters filters)
{
    QStringList names = QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
    // QDir is asked for no order, so the names are sorted here to keep disk numbering and the
    // first-label-wins rule the same from run to run.
    names.sort();
    return names;
}

// The value of one hex digit in either case, or -1 for any other character, so that UnescapeHex
// copies a malformed escape unchanged.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// mountinfo writes space, tab, newline and backslash as \ooo.
QString UnescapeOctal(const QByteArray& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only a backslash followed by three octal digits whose first is at most 3 is decoded;
        // e.g. "\040" gives 4*8 = 32, a space. A backslash too near the end is copied as it is.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                bytes.append(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        bytes.append(text[i]);
    }
    // The bytes are gathered first and decoded once, so a name whose UTF-8 bytes were escaped one
    // by one comes back whole.
    return QString::fromUtf8(bytes);
}

// udev names its links with unsafe bytes as \xNN ("My\x20Disk").
QString UnescapeHex(const QString& name)
{
    // Works on the encoded bytes so that decoded bytes join their neighbours before UTF-8
    // decoding; "My\x20Disk" gives 2*16+0 = 32, a space, so "My Disk".
    const QByteArray text = QFile::encodeName(name);
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = HexValue(text[i + 2]);
            const int low = HexValue(text[i + 3]);
            if (high >= 0 && low >= 0) {
                bytes.append(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        bytes.append(text[i]);
    }
    return QString::fromUtf8(bytes);
}

struct TMount
{
    QString Device; // "major:minor"
    // Root is the folder of the file system that the mount shows; FindMount prefers "/", the whole
    // file system, over a bind mount of a sub-folder.
    QString Root;
    QString MountPoint;
    QString FileSystem;
    QString Source;
};

QList<TMount> ReadMounts(const QString& path)
{
    QList<TMount> mounts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return mounts;
    // /proc files report no size: read to the end rather than by size.
    const QByteArray text = file.readAll();
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source options
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"), 6);
        // Lines too short to hold both fields after the separator are skipped, among them the
        // empty line after the final newline.
        if (separator < 0 || fields.size() < separator + 3)
            continue;
        mounts.append({QString::fromLatin1(fields[2]), UnescapeOctal(fields[3]),
                       UnescapeOctal(fields[4]), UnescapeOctal(fields[separator + 1]),
                       UnescapeOctal(fields[separator + 2])});
    }
    return mounts;
}

// Kernel device name -> label.
QHash<QString, QString> ReadLabels(const QString& folder)
{
    QHash<QString, QString> labels;
    // Names are sorted and the contains check keeps the first, so when two labels lead to one
    // device the label that sorts first wins.
    for (const QString& name : EntryNames(folder, QDir::AllEntries | QDir::System)) {
        const QFileInfo link(folder + QLatin1Char('/') + name);
        if (!link.isSymLink())
            continue;
        // udev links to ../../<kernel name>; the node itself need not be visible.
        const QString device = QFileInfo(link.symLinkTarget()).fileName();
        if (!device.isEmpty() && !labels.contains(device))
            labels.insert(device, UnescapeHex(name));
    }
    return labels;
}

// Sizes are block counts times the fragment size; freeAvailable counts only the blocks an
// unprivileged user may use, totalFree also the reserved ones. On failure the outputs are left as
// they were.
bool StatvfsSpace(const QString& path, quint64& total, quint64& freeAvailable, quint64& totalFree)
{
    struct statvfs info
    {
    };
    if (statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const quint64 unit = static_cast<quint64>(info.f_frsize);
    total = static_cast<quint64>(info.f_blocks) * unit;
    freeAvailable = static_cast<quint64>(info.f_bavail) * unit;
    totalFree = static_cast<quint64>(info.f_bfree) * unit;
    return true;
}

// Classifies a canonical sysfs device path by its components; "ata" counts only with a digit after
// it, as in "ata3".
STORAGE_BUS_TYPE BusTypeOfPath(const QString& devicePath)
{
    bool usb = false, nvme = false, mmc = false, virtio = false, ata = false, scsi = false;
    for (const QString& part : devicePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        usb = usb || part.startsWith(QLatin1String("usb"));
        nvme = nvme || part == QLatin1String("nvme");
        mmc = mmc || part.startsWith(QLatin1String("mmc"));
        virtio = virtio || part.startsWith(QLatin1String("virtio"));
        ata =
            ata || (part.startsWith(QLatin1String("ata")) && part.size() > 3 && part[3].isDigit());
        scsi = scsi || part.startsWith(QLatin1String("target")) ||
               part.startsWith(QLatin1String("host"));
    }
    // A USB bridge carries its disk on a SCSI host, so the outer bus decides.
    if (usb)
        return BusTypeUsb;
    if (nvme)
        return BusTypeNvme;
    if (mmc)
        return BusTypeSd;
    if (virtio)
        return BusTypeVirtual;
    if (ata)
        return BusTypeSata;
    // A path with a host or target component and none of the above is SCSI; a path with no match
    // gives BusTypeUnknown.
    return scsi ? BusTypeScsi : BusTypeUnknown;
}

// Where a volume can sit: a whole disk (Partition null) or one of its partitions.
struct TPlace
{
    THardDisk* Disk = nullptr;
    TDiskPartition* Partition = nullptr;
};

// A candidate volume as the mount search sees it: KernelName keys the label lookup, Folder holds
// the dev file for the device-number match, and GUID is what AssignVolume writes to the record.
struct TVolume
{
    QString KernelName;
    QString Folder; // its sysfs folder
    QString GUID;
    QStringList Sources; // the names mountinfo may give it
};

class TDiskListBuilder
{
public:
    // Keeps only a reference to the sources, so they must outlive the builder.
    explicit TDiskListBuilder(const TDiskSources& sources) : fSources(sources) {}

    std::unique_ptr<TDiskList> Build()
    {
        auto list = std::make_unique<TDiskList>();
        // Mounts and labels are read before any disk, because AddDisk already matches partitions
        // against them.
        fMounts = ReadMounts(fSources.MountInfo);
        fLabels = ReadLabels(fSources.ByLabel);
        const QStringList names = EntryNames(fSources.SysBlock, QDir::Dirs);
        for (const QString& name : names) {
            if (IsVirtual(name))
                RememberVirtual(name);
            else
                AddDisk(*list, name);
        }
        // Only now are all real disks and partitions in fPlaces, so a stacked device resolves
        // whatever its name sorts as; "dm-0" sorts before "sda", so a single pass would miss it.
        for (const QString& name : names) {
            if (IsVirtual(name))
                AddStackedVolumes(name);
        }
        return list;
    }

private:
    static bool IsVirtual(const QString& name)
    {
        // E.g. "md0" and "dm-1" count as virtual, "sda" does not.
        return name.startsWith(QLatin1String("dm-")) || name.startsWith(QLatin1String("md"));
    }

    QString Folder(const QString& name) const
    {
        return fSources.SysBlock + QLatin1Char('/') + name;
    }

    // Partition sub-folders of a block device, by partition number.
    static QList<QPair<quint32, QString>> PartitionFolders(const QString& folder)
    {
        QList<QPair<quint32, QString>> partitions;
        for (const QString& sub : EntryNames(folder, QDir::Dirs)) {
            const QString partition =
                folder + QLatin1Char('/') + sub + QStringLiteral("/partition");
            // Only sub-folders holding a partition file count; other sub-folders are skipped, and
            // an unreadable number reads as 0.
            if (QFileInfo::exists(partition))
                partitions.append({static_cast<quint32>(ReadNumber(partition)), sub});
        }
        // The name sort put "sda10" before "sda2"; sorting by number puts 2 before 10, and the
        // stable sort keeps the name order among equal numbers.
        std::stable_sort(partitions.begin(), partitions.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return partitions;
    }

    void AddDisk(TDiskList& list, const QString& name)
    {
        const QString folder = Folder(name);
        const QString device = folder + QStringLiteral("/device");
        // loop, ram and zram devices have no device behind them.
        if (!QFileInfo(device).exists())
            return;
        // Drives named "sr…" or whose device type reads 5 are left out with the optical drives.
        if (name.startsWith(QLatin1String("sr")) ||
            ReadFirstLine(device + QStringLiteral("/type")) == QLatin1String("5"))
            return;
        // Sizes are in 512-byte units; e.g. 1953525168 sectors give 1953525168 * 512 =
        // 1000204886016 bytes.
        const quint64 sectors = ReadNumber(folder + QStringLiteral("/size"));
        if (sectors == 0)
            return; // a card reader without a card
        const MEDIA_TYPE media =
            ReadFirstLine(folder + QStringLiteral("/removable")) == QLatin1String("1")
                ? RemovableMedia
                : FixedMedia;
        // The index is the count before adding, so disks are numbered 0, 1, 2 in name order; the
        // bus is read from the canonical path because device is a link.
        THardDisk* disk = list.Add(std::make_unique<THardDisk>(
            list.Count(), name, media, static_cast<qint64>(sectors * kSysfsSector),
            BusTypeOfPath(QFileInfo(device).canonicalFilePath())));
        // Kept under the kernel name so that a slaves entry naming the whole disk resolves to this
        // disk with no partition.
        fPlaces.insert(name, {disk, nullptr});

        for (const auto& [number, sub] : PartitionFolders(folder)) {
            const QString partFolder = folder + QLatin1Char('/') + sub;
            auto partition = std::make_unique<TDiskPartition>();
            partition->PartNo = number;
            partition->StartingOffset =
                ReadNumber(partFolder + QStringLiteral("/start")) * kSysfsSector;
            partition->ExtentLength =
                ReadNumber(partFolder + QStringLiteral("/size")) * kSysfsSector;
            TDiskPartition* record = disk->Partitions().Add(std::move(partition));
            // Partitions are kept too, so a device stacked on "sda2" lands on that partition's
            // record.
            fPlaces.insert(sub, {disk, record});
            const TVolume volume = PlainVolume(sub, partFolder);
            // Only a mounted partition gets its volume filled in here; the record itself is kept
            // either way.
            if (const TMount* mount = FindMount(volume))
                AssignVolume(*record, volume, mount);
        }
        // A file system written over the whole disk, without a partition table.
        const TVolume whole = PlainVolume(name, folder);
        if (const TMount* mount = FindMount(whole))
            AssignVolume(*AppendPartition(*disk, 0, disk->Size()), whole, mount);
    }

    // The node "/dev/<name>" is both the GUID and the only source name; e.g. "sda1" gives
    // "/dev/sda1" for both.
    static TVolume PlainVolume(const QString& name, const QString& folder)
    {
        const QString node = QStringLiteral("/dev/") + name;
        return {name, folder, node, {node}};
    }

    static TDiskPartition* AppendPartition(THardDisk& disk, quint64 offset, qint64 length)
    {
        auto partition = std::make_unique<TDiskPartition>();
        // Numbered after the records already there, so appending to a disk with two partitions
        // gives PartNo 3; a negative length becomes 0.
        partition->PartNo = static_cast<quint32>(disk.Partitions().Count() + 1);
        partition->StartingOffset = offset;
        partition->ExtentLength = static_cast<quint64>(std::max<qint64>(length, 0));
        return disk.Partitions().Add(std::move(partition));
    }

    // A device-mapper or md device and its partitions look down through the device's slaves.
    void RememberVirtual(const QString& name)
    {
        const QString folder = Folder(name);
        fStackFolders.insert(name, folder);
        for (const auto& entry : PartitionFolders(folder))
            fStackFolders.insert(entry.second, folder);
    }

    // The disks and partitions under a stack of virtual devices.
    void CollectPlaces(const QString& folder, QList<TPlace>& places, int depth) const
    {
        for (const QString& slave :
             EntryNames(folder + QStringLiteral("/slaves"), QDir::AllEntries | QDir::System)) {
            if (const auto place = fPlaces.constFind(slave); place != fPlaces.cend()) {
                // A place is compared by both disk and partition, so two partitions of one disk
                // are both kept, while a place reached through two stacked paths is kept once.
                const bool known =
                    std::any_of(places.cbegin(), places.cend(), [&](const TPlace& p) {
                        return p.Disk == place->Disk && p.Partition == place->Partition;
                    });
                if (!known)
                    places.append(*place);
            } else if (depth < kMaxStackDepth && fStackFolders.contains(slave)) {
                CollectPlaces(fStackFolders.value(slave), places, depth + 1);
            }
        }
    }

    void AddStackedVolumes(const QString& name)
    {
        const QString folder = Folder(name);
        QList<TPlace> places;
        CollectPlaces(folder, places, 0);
        // Every disk under a stacked device is marked dynamic, whether or not its volume is
        // mounted.
        for (const TPlace& place : places)
            place.Disk->SetDynamic(true);

        QList<TVolume> volumes;
        // A device without a dm/name file, such as an md device, gives an empty name, and only its
        // /dev node is used.
        const QString mapperName = ReadFirstLine(folder + QStringLiteral("/dm/name"));
        const QString node = QStringLiteral("/dev/") + name;
        const auto partitions = PartitionFolders(folder);
        // An unpartitioned virtual device is one volume; its /dev/mapper path, when the name is
        // known, becomes the GUID and is tried first among the sources.
        if (partitions.isEmpty()) {
            TVolume volume{name, folder, node, {node}};
            if (!mapperName.isEmpty()) {
                volume.GUID = QStringLiteral("/dev/mapper/") + mapperName;
                volume.Sources.prepend(volume.GUID);
            }
            volumes.append(volume);
        }
        for (const auto& entry : partitions)
            volumes.append(PlainVolume(entry.second, folder + QLatin1Char('/') + entry.second));

        for (const TVolume& volume : volumes) {
            const TMount* mount = FindMount(volume);
            // A device that another one is stacked on (LVM under LUKS) is no volume itself.
            if (!mount && !QDir(volume.Folder + QStringLiteral("/holders")).isEmpty())
                continue;
            // Each volume is written to every place under it, so one volume on two member disks
            // gets a record on each.
            for (const TPlace& place : places) {
                TDiskPartition* target = place.Partition;
                // A whole-disk place gets a new record spanning the disk, and a partition that
                // already holds a volume is copied with the same offset and length; e.g. two
                // logical volumes on sda2 give two records with sda2's extent.
                if (!target) {
                    target = AppendPartition(*place.Disk, 0, place.Disk->Size());
                } else if (!target->GUID.isEmpty()) {
                    // Several logical volumes on one partition: one entry each.
                    target = AppendPartition(*place.Disk, target->StartingOffset,
                                             static_cast<qint64>(target->ExtentLength));
                }
                // A volume without a mount still takes the record, with TotalSpace set to the
                // extent length.
                AssignVolume(*target, volume, mount);
            }
        }
    }

    // The first mount of the device, preferring one of its whole file system over bind mounts
    // of a sub-folder; by source name when the file system reports an anonymous device (btrfs).
    const TMount* FindMount(const TVolume& volume) const
    {
        // The dev file holds "major:minor", the same form as TMount::Device, e.g. "8:1".
        const QString dev = ReadFirstLine(volume.Folder + QStringLiteral("/dev"));
        // Gives the first mount whose root is "/" if there is one, else the first matching bind
        // mount, else nullptr.
        const auto first = [this](const auto& matches) -> const TMount* {
            const TMount* found = nullptr;
            for (const TMount& mount : fMounts) {
                if (!matches(mount))
                    continue;
                if (mount.Root == QLatin1String("/"))
                    return &mount;
                if (!found)
                    found = &mount;
            }
            return found;
        };
        // Matching by device number comes first; the source-name match is the fallback and is also
        // the only match when the dev file is missing.
        if (!dev.isEmpty()) {
            if (const TMount* mount = first([&](const TMount& m) { return m.Device == dev; }))
                return mount;
        }
        return first([&](const TMount& m) { return volume.Sources.contains(m.Source); });
    }

    void AssignVolume(TDiskPartition& partition, const TVolume& volume, const TMount* mount) const
    {
        // The GUID is set even without a mount, which makes AddStackedVolumes give the next volume
        // on this place a record of its own.
        partition.GUID = volume.GUID;
        if (!mount) {
            partition.TotalSpace = partition.ExtentLength;
            return;
        }
        partition.PathName = mount->MountPoint;
        partition.FileSystemName = mount->FileSystem;
        // Labels are looked up by kernel name, e.g. "sda1", the key ReadLabels uses.
        partition.VolumeName = fLabels.value(volume.KernelName);
        quint64 total = 0, freeAvailable = 0, totalFree = 0;
        // A Space callback, when given, replaces statvfs; if measuring fails, the space fields
        // keep their earlier values.
        const bool measured =
            fSources.Space ? fSources.Space(partition.PathName, total, freeAvailable, totalFree)
                           : StatvfsSpace(partition.PathName, total, freeAvailable, totalFree);
        if (measured) {
            partition.TotalSpace = total;
            partition.FreeAvailable = freeAvailable;
            partition.TotalFree = totalFree;
        }
    }

    const TDiskSources& fSources;
    QList<TMount> fMounts;
    QHash<QString, QString> fLabels;
    QHash<QString, TPlace> fPlaces;        // disks and their partitions by kernel name
    QHash<QString, QString> fStackFolders; // virtual devices (and their partitions) -> folder
};

} // namespace

THardDisk::THardDisk(int index, const QString& name, MEDIA_TYPE mediaType, qint64 size,
                     STORAGE_BUS_TYPE busType)
    : fDiskNumber(index), fName(name), fMediaType(mediaType), fSize(size), fBusType(busType)
{
}

// A linear search by stored index; the builder numbers disks by position, so for its lists this
// finds the same disk as GetDisk.
THardDisk* TDiskList::FindDisk(int diskNumber) const
{
    for (const auto& disk : fItems) {
        if (disk->Index() == diskNumber)
            return disk.get();
    }
    return nullptr;
}

// A new builder on each call, so every call reads all the sources again.
std::unique_ptr<TDiskList> BuildDiskList(const TDiskSources& sources)
{
    return TDiskListBuilder(sources).Build();
}
