// Records packed into blocks: every record keeps its own name, folder and device, whatever
// block it lands in, and the walk hands them out once each, in listing order.
#include "FixtureTree.h"
#include "search/FileRecordStore.h"
#include "search/FolderWalk.h"

#include <dirent.h>
#include <functional>

namespace {

QByteArray NameOf(int i, int length)
{
    QByteArray name = QByteArray::number(i) + '_';
    while (name.size() < length)
        name += char('a' + (name.size() + i) % 26);
    return name.left(qMax(length, 1));
}

// Depth first, each folder's entries as the system lists them, a subfolder's files where the
// subfolder stands.
void ListLikeOneThread(const QByteArray& folder, QStringList& out)
{
    DIR* dir = opendir(folder.constData());
    QVERIFY(dir);
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        if (entry->d_type == DT_DIR)
            ListLikeOneThread(path, out);
        else
            out.append(QFile::decodeName(path));
    }
    closedir(dir);
}

} // namespace

class TestFileRecordStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsKeepNameFolderAndDevice_data();
    void recordsKeepNameFolderAndDevice();
    void folderPathLongerThanABlock();
    void walkHandsOutEachFileOnceInListingOrder_data();
    void walkHandsOutEachFileOnceInListingOrder();
};

void TestFileRecordStore::recordsKeepNameFolderAndDevice_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("filesPerFolder");
    QTest::newRow("short names, one folder, many blocks") << 5000 << 6 << 5000;
    QTest::newRow("long names, few to a block") << 900 << 250 << 300;
    QTest::newRow("a folder for every file") << 3000 << 12 << 1;
    QTest::newRow("the longest name kept") << 40 << 4095 << 7;
}

// Two stores filled in turn, as two walking threads do, then one absorbs the other; every
// seventh file lies on another device than its folder.
void TestFileRecordStore::recordsKeepNameFolderAndDevice()
{
    QFETCH(int, count);
    QFETCH(int, nameLength);
    QFETCH(int, filesPerFolder);
    TFileRecordStore stores[2];
    std::vector<PDuplicateFile> files;
    std::vector<const TFolderEntry*> folders;
    TFolderEntry* folder[2] = {};
    TFolderEntry* twin[2] = {};
    for (int i = 0; i < count; ++i) {
        TFileRecordStore& store = stores[(i / filesPerFolder) % 2];
        const int side = (i / filesPerFolder) % 2;
        if (i % filesPerFolder == 0) {
            folder[side] = store.NewFolder(QStringLiteral("/data/folder %1/").arg(i), 7, quint64(i),
                                           nullptr);
            twin[side] = store.NewFolderTwin(*folder[side], 9);
        }
        const QByteArray name = NameOf(i, nameLength);
        const TFolderEntry* home = i % 7 == 3 ? twin[side] : folder[side];
        const PDuplicateFile file = store.NewFile(home, name.constData(), size_t(name.size()));
        file->FileSize = i;
        files.push_back(file);
        folders.push_back(home);
    }
    stores[0].Absorb(std::move(stores[1]));
    QCOMPARE(stores[0].FileCount(), size_t(count));
    for (int i = 0; i < count; ++i) {
        const PDuplicateFile file = files[size_t(i)];
        QCOMPARE(QByteArray(file->Name()), NameOf(i, nameLength));
        QCOMPARE(file->Folder(), folders[size_t(i)]);
        QCOMPARE(file->Device(), quint64(i % 7 == 3 ? 9 : 7));
        QCOMPARE(file->FileSize, qint64(i));
        QCOMPARE(file->Folder()->Inode, quint64(i - i % filesPerFolder));
        QVERIFY(file->bDel);
        QVERIFY(!file->HasDigest);
    }
    QCOMPARE(files.back()->FileName(),
             folders.back()->Path() + QString::fromLatin1(NameOf(count - 1, nameLength)));

    // No file name on Linux is that long: the record is kept without one.
    const QByteArray tooLong(int(TFileRecordStore::kMaxNameLength) + 1, 'x');
    const PDuplicateFile nameless =
        stores[0].NewFile(folder[0], tooLong.constData(), size_t(tooLong.size()));
    QCOMPARE(QByteArray(nameless->Name()), QByteArray());
    QCOMPARE(nameless->Folder(), folder[0]);
}

void TestFileRecordStore::folderPathLongerThanABlock()
{
    TFileRecordStore store;
    const QString path = QLatin1Char('/') + QString(70000, QLatin1Char('d')) + QLatin1Char('/');
    const TFolderEntry* folder = store.NewFolder(path, 1, 2, nullptr);
    const PDuplicateFile file = store.NewFile(folder, "f", 1);
    QCOMPARE(file->FileName(), path + QLatin1Char('f'));
    QCOMPARE(folder->NativePath.size(), path.size());
    QCOMPARE(qstrlen(folder->NativePath.constData()), size_t(path.size()));
}

void TestFileRecordStore::walkHandsOutEachFileOnceInListingOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("three threads") << 3;
}

// One folder whose files fill several blocks, with subfolders between its files, so that its
// runs of records break at block ends and where subfolders stand.
void TestFileRecordStore::walkHandsOutEachFileOnceInListingOrder()
{
    QFETCH(int, threads);
    TFixtureTree tree;
    for (int i = 0; i < 1200; ++i) {
        tree.Write(QStringLiteral("big/") + QString::fromLatin1(NameOf(i, 200)), "x");
        if (i % 300 == 150) {
            for (int j = 0; j < 3; ++j)
                tree.Write(QStringLiteral("big/sub%1/f%2").arg(i).arg(j), "y");
        }
    }
    tree.Write(QStringLiteral("last"), "z");
    QStringList expected;
    ListLikeOneThread(QFile::encodeName(tree.Root()), expected);

    std::atomic<int> stop{0};
    TFolderWalk::TRequest request;
    request.Roots = {tree.Root()};
    request.Threads = threads;
    TFolderWalk walk(request, stop);
    TFileRecordStore store;
    std::vector<PDuplicateFile> files;
    walk.Run(store, files, [](size_t) {});
    QStringList listed;
    for (size_t i = 0; i < files.size(); ++i) {
        QCOMPARE(files[i]->Order, quint32(i));
        listed.append(files[i]->FileName());
    }
    QCOMPARE(listed, expected);
    QCOMPARE(store.FileCount(), size_t(expected.size()));
}

QTEST_GUILESS_MAIN(TestFileRecordStore)
#include "tst_filerecordstore.moc"
