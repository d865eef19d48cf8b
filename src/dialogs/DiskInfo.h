#pragma once

#include <functional>
#include <memory>
#include <QString>
#include <QtGlobal>
#include <vector>

// The Windows values, so that settings and checks written against them keep their meaning.
enum MEDIA_TYPE : int
{
    Unknown = 0,
    RemovableMedia = 11,
    FixedMedia = 12
};

enum STORAGE_BUS_TYPE : int
{
    BusTypeUnknown = 0,
    BusTypeScsi = 1,
    BusTypeAtapi = 2,
    BusTypeAta = 3,
    BusType1394 = 4,
    BusTypeSsa = 5,
    BusTypeFibre = 6,
    BusTypeUsb = 7,
    BusTypeRAID = 8,
    BusTypeiScsi = 9,
    BusTypeSas = 10,
    BusTypeSata = 11,
    BusTypeSd = 12,
    BusTypeMmc = 13,
    BusTypeVirtual = 14,
    BusTypeFileBackedVirtual = 15,
    BusTypeSpaces = 16,
    BusTypeNvme = 17
};

// One partition of a disk, or one stretch of a volume that spans disks.
struct TDiskPartition
{
    quint32 PartNo = 0;
    quint64 StartingOffset = 0;
    quint64 ExtentLength = 0;
    QString GUID;       // the volume's device ("/dev/sda1"); empty: no volume on it
    QString DeviceName; // not filled
    QString PathName;   // the volume's first mount point; empty: not mounted
    QString VolumeName; // the label
    QString FileSystemName;
    quint64 TotalSpace = 0; // ExtentLength when not mounted
    quint64 FreeAvailable = 0;
    quint64 TotalFree = 0;
};

// An ordered list that owns its records; clearing or destroying it frees them.
template <typename T> class TOwningList
{
public:
    int Count() const { return static_cast<int>(fItems.size()); }
    // nullptr when out of range.
    T* GetDisk(int index) const
    {
        return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
    }
    T* Add(std::unique_ptr<T> item)
    {
        fItems.push_back(std::move(item));
        return fItems.back().get();
    }
    void Clear() { fItems.clear(); }

protected:
    std::vector<std::unique_ptr<T>> fItems;
};

class TDiskPartitionList : public TOwningList<TDiskPartition>
{
};

class THardDisk
{
public:
    THardDisk(int index, const QString& name, MEDIA_TYPE mediaType, qint64 size,
              STORAGE_BUS_TYPE busType);

    int Index() const { return fDiskNumber; }
    QString Name() const { return fName; } // the kernel's name, "sda"
    TDiskPartitionList& Partitions() { return fPartitions; }
    const TDiskPartitionList& Partitions() const { return fPartitions; }
    MEDIA_TYPE MediaType() const { return fMediaType; }
    qint64 Size() const { return fSize; }
    STORAGE_BUS_TYPE BusType() const { return fBusType; }
    // Part of a device-mapper or md volume (LVM, LUKS, RAID).
    bool IsDynamic() const { return fDynamic; }
    void SetDynamic(bool dynamic) { fDynamic = dynamic; }

private:
    int fDiskNumber;
    QString fName;
    TDiskPartitionList fPartitions;
    MEDIA_TYPE fMediaType;
    qint64 fSize;
    STORAGE_BUS_TYPE fBusType;
    bool fDynamic = false;
};

class TDiskList : public TOwningList<THardDisk>
{
public:
    // The disk of that number, or nullptr.
    THardDisk* FindDisk(int diskNumber) const;
};

// Where the disk facts are read; tests point them at a fake tree.
struct TDiskSources
{
    QString SysBlock = QStringLiteral("/sys/block");
    QString MountInfo = QStringLiteral("/proc/self/mountinfo");
    QString ByLabel = QStringLiteral("/dev/disk/by-label");
    // Sizes of the file system mounted at `path`; empty: statvfs.
    std::function<bool(const QString& path, quint64& total, quint64& freeAvailable,
                       quint64& totalFree)>
        Space;
};

// The machine's disks (optical, loop and RAM disks left out), each with its partitions and the
// mounted volumes on them. Needs no root rights; what cannot be read is left out.
std::unique_ptr<TDiskList> BuildDiskList(const TDiskSources& sources = {});
