// The disk list read from a fake /sys/block, mountinfo and by-label folder, and the shell's
// names for locations and file types.
#include "config/ShellNames.h"
#include "dialogs/DiskInfo.h"
#include "FixtureTree.h"

#include <array>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QStorageInfo>

namespace {

// The fixture gives sizes and offsets in sectors, and the tests multiply by this to compare with
// the byte values the disk list reports. For example, vdb's 4194304 sectors become 2147483648
// bytes.
constexpr quint64 kSector = 512;

using TSpace = std::array<quint64, 3>;

// Holds the figures the fake Space callback hands out, keyed by mount path, in the order total,
// free available, total free. It is a function-local static, so the callback and partitions_data
// read the same table.
const QHash<QString, TSpace>& MeasuredSpace()
{
    // "/srv/data" is missing: its measurement fails.
    static const QHash<QString, TSpace> space{
        {"/", {100000, 40000, 50000}},
        {"/boot/efi", {536000, 500000, 500001}},
        {"/home", {256000000, 128000000, 128000001}},
        {"/data", {2147000000, 1000, 2000}},
        {"/media/user/MY STICK", {30000000, 29000000, 29000001}},
    };
    return space;
}

// A disk entry; `bus` is the device path below sys/devices its `device` link resolves to.
void AddDisk(const TFixtureTree& tree, const QString& name, const QString& bus, const QString& dev,
             quint64 sectors, bool removable = false)
{
    const QString folder = "sys/block/" + name + "/";
    // Each attribute ends in a newline, as sysfs attribute files do, so the parser must trim it.
    tree.Write(folder + "dev", dev.toLatin1() + "\n");
    tree.Write(folder + "size", QByteArray::number(sectors) + "\n");
    tree.Write(folder + "removable", removable ? "1\n" : "0\n");
    // With an empty bus, as for loop0 and zram0, no `device` link is made, so the entry has no
    // backing device to resolve.
    if (!bus.isEmpty()) {
        tree.MakeFolder("sys/devices/" + bus);
        // SymLink takes the target first and the link second. The `device` link points at the
        // folder made just above, so resolving it yields the bus path.
        tree.SymLink("sys/devices/" + bus, folder + "device");
    }
}

// A partition is a sub-folder of its disk's folder, marked by a `partition` file holding its
// number. Its start and size are in sectors.
void AddPartition(const TFixtureTree& tree, const QString& disk, const QString& name, int number,
                  const QString& dev, quint64 start, quint64 sectors)
{
    const QString folder = "sys/block/" + disk + "/" + name + "/";
    tree.Write(folder + "partition", QByteArray::number(number) + "\n");
    tree.Write(folder + "dev", dev.toLatin1() + "\n");
    tree.Write(folder + "start", QByteArray::number(start) + "\n");
    tree.Write(folder + "size", QByteArray::number(sectors) + "\n");
}

// Builds a device-mapper entry with a fixed 4096-sector size and its mapper name under dm/. The
// `slaves` sub-folders name the devices it sits on, and the `holders` sub-folders name the devices
// stacked on it. `holders` is created even when empty.
void AddMapped(const TFixtureTree& tree, const QString& name, const QString& mapperName,
               const QString& dev, const QStringList& slaves, const QStringList& holders = {})
{
    const QString folder = "sys/block/" + name + "/";
    tree.Write(folder + "dev", dev.toLatin1() + "\n");
    tree.Write(folder + "size", "4096\n");
    tree.Write(folder + "dm/name", mapperName.toLatin1() + "\n");
    tree.MakeFolder(folder + "holders");
    for (const QString& slave : slaves)
        tree.MakeFolder(folder + "slaves/" + slave);
    for (const QString& holder : holders)
        tree.MakeFolder(folder + "holders/" + holder);
}

// LVM root and swap on sda2; LUKS "cryptdata" on the LVM volume "vg-data" spanning nvme0n1p2
// and the whole of sdc; btrfs /home with an anonymous device number; vdb formatted whole, with
// a bind mount of a sub-folder listed before it; a USB stick with a label holding a space;
// an optical drive, a loop device, zram and an empty card reader that are no disks.
TDiskSources FakeMachine(const TFixtureTree& tree)
{
    // QString::arg replaces every %1, so one number fills all four places. For example, arg(1)
    // gives .../ata1/host1/target1:0:0/1:0:0:0.
    const QString ata = "pci0000:00/0000:00:17.0/ata%1/host%1/target%1:0:0/%1:0:0:0";
    AddDisk(tree, "nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "259:0",
            1000215216);
    AddPartition(tree, "nvme0n1", "nvme0n1p1", 1, "259:1", 2048, 500000000);
    // Starts at 2048 + 500000000 sectors, right after nvme0n1p1.
    AddPartition(tree, "nvme0n1", "nvme0n1p2", 2, "259:2", 500002048, 500000000);
    AddDisk(tree, "sda", ata.arg(1), "8:0", 1953525168);
    AddPartition(tree, "sda", "sda1", 1, "8:1", 2048, 1048576);
    AddPartition(tree, "sda", "sda2", 2, "8:2", 1050624, 1900000000);
    // Numbered 10 so that numeric order (2 before 10) differs from text order ("sda10" before
    // "sda2"). partitions_data expects it at index 2.
    AddPartition(tree, "sda", "sda10", 10, "8:10", 1901050624, 1000000);
    AddDisk(tree, "sdb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0",
            "8:16", 60000000, true);
    AddPartition(tree, "sdb", "sdb1", 1, "8:17", 2048, 59997952);
    AddDisk(tree, "sdc", ata.arg(3), "8:32", 2000000);
    // Zero sectors and removable: the empty card reader, which must not appear among the five
    // listed disks.
    AddDisk(tree, "sdd", ata.arg(4), "8:48", 0, true);
    AddDisk(tree, "sr0", ata.arg(2), "11:0", 1400000, true);
    // Only this extra `type` file in sr0's device folder sets it apart from the SATA disks that
    // share the same bus template.
    tree.Write("sys/devices/" + ata.arg(2) + "/type", "5\n");
    // No partition folders: vdb carries its file system on the whole disk.
    AddDisk(tree, "vdb", "pci0000:00/0000:00:05.0/virtio3", "254:16", 4194304);
    AddDisk(tree, "loop0", {}, "7:0", 131072);
    AddDisk(tree, "zram0", {}, "252:0", 8388608);
    // vg-root and vg-swap both sit on sda2, so sda gets a fourth entry beyond its three
    // partitions.
    AddMapped(tree, "dm-0", "vg-root", "253:0", {"sda2"});
    AddMapped(tree, "dm-1", "cryptdata", "253:1", {"dm-2"});
    // vg-data spans a partition and a whole disk and is held by cryptdata. Both nvme0n1p2 and sdc
    // must therefore trace up to the same mounted LUKS volume.
    AddMapped(tree, "dm-2", "vg-data", "253:2", {"nvme0n1p2", "sdc"}, {"dm-1"});
    AddMapped(tree, "dm-3", "vg-swap", "253:3", {"sda2"});

    // The fields are mount ID, parent, major:minor, root within the file system, mount point,
    // options, optional tags, "-", type, source and super options. The btrfs line's 0:35 matches
    // no device, the /exports bind mount of vdb comes before its whole mount, /data/again mounts
    // vdb's root a second time, \040 encodes a space, and proc, sr0 and loop0 belong to no listed
    // disk.
    tree.Write("mountinfo",
               "21 1 0:20 / /proc rw,relatime - proc proc rw\n"
               "27 1 253:0 / / rw,relatime shared:1 - ext4 /dev/mapper/vg-root rw\n"
               "30 27 8:1 / /boot/efi rw,relatime shared:5 - vfat /dev/sda1 rw\n"
               "31 27 0:35 /@home /home rw,relatime shared:6 - btrfs /dev/nvme0n1p1 rw\n"
               "32 27 254:16 /exports /srv/exports rw shared:7 - ext4 /dev/vdb rw\n"
               "33 27 254:16 / /data rw,relatime shared:8 - ext4 /dev/vdb rw\n"
               "34 27 8:17 / /media/user/MY\\040STICK rw,nosuid - exfat /dev/sdb1 rw\n"
               "35 27 253:1 / /srv/data rw,relatime - ext4 /dev/mapper/cryptdata rw\n"
               "36 27 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
               "37 27 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
               "38 27 254:16 / /data/again rw - ext4 /dev/vdb rw\n");
    tree.MakeFolder("by-label");
    tree.SymLink("dev/sda1", "by-label/EFI");
    // by-label names escape a space as \x20; the expected VolumeName is "MY STICK" with a real
    // space.
    tree.SymLink("dev/sdb1", "by-label/MY\\x20STICK");
    // The label sits on dm-0, and the expected rows show it as the VolumeName of sda2's vg-root
    // entry.
    tree.SymLink("dev/dm-0", "by-label/root");
    tree.SymLink("dev/sr0", "by-label/cd");

    TDiskSources sources;
    sources.SysBlock = tree.Path("sys/block");
    sources.MountInfo = tree.Path("mountinfo");
    sources.ByLabel = tree.Path("by-label");
    // Returns false for any path missing from MeasuredSpace and leaves the outputs untouched. The
    // zeros expected for /srv/data therefore come from the code under test.
    sources.Space = [](const QString& path, quint64& total, quint64& freeAvailable,
                       quint64& totalFree) {
        const auto found = MeasuredSpace().constFind(path);
        if (found == MeasuredSpace().cend())
            return false;
        total = (*found)[0];
        freeAvailable = (*found)[1];
        totalFree = (*found)[2];
        return true;
    };
    return sources;
}

} // namespace

// Builds one disk list from the fake tree in initTestCase, which the data-driven disks and
// partitions tests only read. The remaining tests build their own lists or use the shell name
// helpers.
class TestDiskInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void disks_data();
    void disks();
    void partitions_data();
    void partitions();
    void missingSourcesGiveAnEmptyList();
    void thisMachine();
    void shellDisplayName_data();
    void shellDisplayName();
    void shellTypeName_data();
    void shellTypeName();

private:
    // Every fixture path, including the missing ones in missingSourcesGiveAnEmptyList, is resolved
    // inside this tree.
    TFixtureTree fTree;
    std::unique_ptr<TDiskList> fDisks;
};

void TestDiskInfo::initTestCase()
{
    // The shellTypeName rows expect English names such as "PNG image", so the default locale is
    // pinned before any test runs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    fDisks = BuildDiskList(FakeMachine(fTree));
    QVERIFY(fDisks);
}

// The five disks in index order. `dynamic` is true exactly where an LVM volume sits on the disk or
// one of its partitions. sda counts 4 partitions: sda1, sda2, sda10 and the extra vg-swap entry.
void TestDiskInfo::disks_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("media");
    QTest::addColumn<int>("bus");
    QTest::addColumn<qint64>("sectors");
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<int>("partitions");
    QTest::newRow("nvme") << 0 << "nvme0n1" << int(FixedMedia) << int(BusTypeNvme)
                          << qint64(1000215216) << true << 2;
    QTest::newRow("sata with LVM")
        << 1 << "sda" << int(FixedMedia) << int(BusTypeSata) << qint64(1953525168) << true << 4;
    QTest::newRow("usb stick") << 2 << "sdb" << int(RemovableMedia) << int(BusTypeUsb)
                               << qint64(60000000) << false << 1;
    QTest::newRow("whole-disk PV")
        << 3 << "sdc" << int(FixedMedia) << int(BusTypeSata) << qint64(2000000) << true << 1;
    QTest::newRow("virtio, formatted whole")
        << 4 << "vdb" << int(FixedMedia) << int(BusTypeVirtual) << qint64(4194304) << false << 1;
}

void TestDiskInfo::disks()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(int, media);
    QFETCH(int, bus);
    QFETCH(qint64, sectors);
    QFETCH(bool, dynamic);
    QFETCH(int, partitions);
    // No optical drive, loop, zram, device-mapper or empty reader among them.
    QCOMPARE(fDisks->Count(), 5);
    const THardDisk* disk = fDisks->GetDisk(number);
    QVERIFY(disk);
    QCOMPARE(fDisks->FindDisk(number), disk);
    QCOMPARE(disk->Index(), number);
    QCOMPARE(disk->Name(), name);
    QCOMPARE(int(disk->MediaType()), media);
    QCOMPARE(int(disk->BusType()), bus);
    // For example, nvme0n1's 1000215216 sectors are 512110190592 bytes.
    QCOMPARE(disk->Size(), sectors * qint64(kSector));
    QCOMPARE(disk->IsDynamic(), dynamic);
    QCOMPARE(disk->Partitions().Count(), partitions);
    // An index equal to the partition count is one past the end and yields nullptr rather than
    // failing.
    QCOMPARE(disk->Partitions().GetDisk(partitions), nullptr);
    // The disk count is 5, so 5 and -1 both fall outside the list.
    QCOMPARE(fDisks->GetDisk(5), nullptr);
    QCOMPARE(fDisks->GetDisk(-1), nullptr);
    QCOMPARE(fDisks->FindDisk(5), nullptr);
}

void TestDiskInfo::partitions_data()
{
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("partNo");
    QTest::addColumn<quint64>("start"); // sectors
    QTest::addColumn<quint64>("length");
    QTest::addColumn<QStringList>("volume"); // GUID, PathName, VolumeName, FileSystemName
    QTest::addColumn<TSpace>("space");
    // Pulls the expected figures from the same table the callback reads, so the rows stay in step
    // with MeasuredSpace.
    const auto space = [](const QString& path) { return MeasuredSpace().value(path); };
    // Expected when the volume is mounted but its path is absent from MeasuredSpace, or when no
    // mount is found.
    const TSpace failed{0, 0, 0};
    // mountinfo's 0:35 matches no device number, so this volume can only be found through its
    // source name /dev/nvme0n1p1.
    QTest::newRow("btrfs by source name")
        << 0 << 0 << 1u << quint64(2048) << quint64(500000000)
        << QStringList{"/dev/nvme0n1p1", "/home", "", "btrfs"} << space("/home");
    // nvme0n1p2 belongs to vg-data, whose holder cryptdata is mounted. The partition reports the
    // topmost mapped device, and /srv/data has no measurement.
    QTest::newRow("LUKS on LVM, first disk")
        << 0 << 1 << 2u << quint64(500002048) << quint64(500000000)
        << QStringList{"/dev/mapper/cryptdata", "/srv/data", "", "ext4"} << failed;
    QTest::newRow("plain partition")
        << 1 << 0 << 1u << quint64(2048) << quint64(1048576)
        << QStringList{"/dev/sda1", "/boot/efi", "EFI", "vfat"} << space("/boot/efi");
    QTest::newRow("LVM root") << 1 << 1 << 2u << quint64(1050624) << quint64(1900000000)
                              << QStringList{"/dev/mapper/vg-root", "/", "root", "ext4"}
                              << space("/");
    QTest::newRow("no volume, numbered order")
        << 1 << 2 << 10u << quint64(1901050624) << quint64(1000000) << QStringList{"", "", "", ""}
        << failed;
    // The second volume on sda2 gets number 4, one past sda's three partitions, with sda2's
    // extent. Since it is unmounted, TotalSpace is its length in bytes, 1900000000 × 512 =
    // 972800000000, and both free figures are 0.
    QTest::newRow("second LV, not mounted")
        << 1 << 3 << 4u << quint64(1050624) << quint64(1900000000)
        << QStringList{"/dev/mapper/vg-swap", "", "", ""}
        << TSpace{quint64(1900000000) * kSector, 0, 0};
    // The \040 in mountinfo and the \x20 in the by-label name must both be decoded to a space. The
    // decoded path is then the key into MeasuredSpace.
    QTest::newRow("escaped path, escaped label")
        << 2 << 0 << 1u << quint64(2048) << quint64(59997952)
        << QStringList{"/dev/sdb1", "/media/user/MY STICK", "MY STICK", "exfat"}
        << space("/media/user/MY STICK");
    // A whole-disk physical volume is reported as one partition at offset 0 spanning all 2000000
    // sectors.
    QTest::newRow("LUKS on LVM, whole second disk")
        << 3 << 0 << 1u << quint64(0) << quint64(2000000)
        << QStringList{"/dev/mapper/cryptdata", "/srv/data", "", "ext4"} << failed;
    // The earlier /exports line mounts a sub-folder and the later /data/again repeats the root, so
    // only /data, the first whole mount, is expected.
    QTest::newRow("whole disk, bind mount skipped")
        << 4 << 0 << 1u << quint64(0) << quint64(4194304)
        << QStringList{"/dev/vdb", "/data", "", "ext4"} << space("/data");
}

void TestDiskInfo::partitions()
{
    QFETCH(int, disk);
    QFETCH(int, index);
    QFETCH(uint, partNo);
    QFETCH(quint64, start);
    QFETCH(quint64, length);
    QFETCH(QStringList, volume);
    QFETCH(TSpace, space);
    QVERIFY(fDisks->GetDisk(disk));
    const TDiskPartition* partition = fDisks->GetDisk(disk)->Partitions().GetDisk(index);
    QVERIFY(partition);
    QCOMPARE(partition->PartNo, partNo);
    // Offsets are compared in bytes; for example, a start of 2048 sectors is 1048576.
    QCOMPARE(partition->StartingOffset, start * kSector);
    QCOMPARE(partition->ExtentLength, length * kSector);
    QCOMPARE(QStringList({partition->GUID, partition->PathName, partition->VolumeName,
                          partition->FileSystemName}),
             volume);
    QCOMPARE(TSpace({partition->TotalSpace, partition->FreeAvailable, partition->TotalFree}),
             space);
    // DeviceName stays empty for every partition this source fills.
    QCOMPARE(partition->DeviceName, QString());
}

// Every source here points at paths that do not exist, and BuildDiskList still returns a list
// rather than null.
void TestDiskInfo::missingSourcesGiveAnEmptyList()
{
    TDiskSources sources;
    sources.SysBlock = fTree.Path("none/block");
    sources.MountInfo = fTree.Path("none/mountinfo");
    sources.ByLabel = fTree.Path("none/by-label");
    const auto disks = BuildDiskList(sources);
    QVERIFY(disks);
    QCOMPARE(disks->Count(), 0);

    // Disks without mount information still list their partitions, with no volumes.
    sources.SysBlock = fTree.Path("sys/block");
    // Only SysBlock is real now; the mount and label sources are still missing.
    const auto unmounted = BuildDiskList(sources);
    QCOMPARE(unmounted->Count(), 5);
    // Disk 1 is sda and partition 0 is sda1, which with mount data would be /dev/sda1 on
    // /boot/efi.
    const TDiskPartition* efi = unmounted->GetDisk(1)->Partitions().GetDisk(0);
    QCOMPARE(efi->GUID, QString());
    QCOMPARE(efi->PathName, QString());
}

// Reads the real machine through the default sources. Its contents vary, so only properties that
// must hold anywhere are checked.
void TestDiskInfo::thisMachine()
{
    const auto disks = BuildDiskList();
    QVERIFY(disks);
    for (int i = 0; i < disks->Count(); ++i) {
        const THardDisk* disk = disks->GetDisk(i);
        QCOMPARE(disk->Index(), i);
        QVERIFY(disk->Size() > 0);
        for (int p = 0; p < disk->Partitions().Count(); ++p) {
            const TDiskPartition* partition = disk->Partitions().GetDisk(p);
            if (!partition->PathName.isEmpty())
                QVERIFY2(QDir(partition->PathName).exists(), qPrintable(partition->PathName));
        }
    }
}

// An empty path gives an empty name, and a folder that is not itself a mount point keeps its path.
// The root shows its QStorageInfo name followed by " (/)", or just "/" when it has none.
void TestDiskInfo::shellDisplayName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("folder inside a mount") << fTree.Path("sys") << fTree.Path("sys");
    const QString rootLabel = QStorageInfo::root().name();
    QTest::newRow("root mount") << "/"
                                << (rootLabel.isEmpty() ? QString("/")
                                                        : QString(rootLabel + " (/)"));
}

void TestDiskInfo::shellDisplayName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ShellDisplayName(path), name);
}

// The name comes from the extension alone and ignores case, so the file need not exist. An unknown
// or missing extension gives "File".
void TestDiskInfo::shellTypeName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("by extension") << "photo.png"
                                  << "PNG image";
    QTest::newRow("extension case ignored, file absent") << "/no/such/Report.PDF"
                                                         << "PDF document";
    QTest::newRow("unknown") << "/no/such/file.zzqx"
                             << "File";
    QTest::newRow("no extension") << "/no/such/zzqx"
                                  << "File";
}

void TestDiskInfo::shellTypeName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ShellTypeName(path), name);
}

// No window is shown in these tests, so a core application without GUI is enough.
QTEST_GUILESS_MAIN(TestDiskInfo)
#include "tst_diskinfo.moc"
