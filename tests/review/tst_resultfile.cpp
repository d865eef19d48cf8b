// Saved results: written and read back byte for byte, refused when damaged or newer, and looked
// at again on the disks when opened.
#include "FixtureTree.h"
#include "review/ReopenedResult.h"
#include "review/ResultFile.h"

#include <cstdio>
#include <cstring>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A group of files made by hand in `result`, one per name, all in `folder`.
TDuplicateGroup HandGroup(TSearchResult& result, const QByteArray& folder,
                          const QList<QByteArray>& names)
{
    // One parentless folder entry holds every file of the group, and FullPath joins the names to
    // its raw NativePath.
    TFolderEntry* root = result.Store.NewFolder(QString(), 2049, 77, nullptr);
    root->NativePath = folder;
    TDuplicateGroup group;
    qint64 n = 0;
    for (const QByteArray& name : names) {
        const PDuplicateFile file =
            result.Store.NewFile(root, name.constData(), size_t(name.size()));
        file->FileSize = 4096;
        // The times step by n so that every member differs, and CreateNs and LastNs carry
        // nanoseconds that must survive the round trip.
        file->CreateNs = 1700000000123456789LL + n;
        file->LastNs = 1765000000987654321LL + n;
        file->ChangeNs = -5 + n; // before 1970 on some restored disks
        // 0xfffffffffffffff0 is 18446744073709551600, which lies beyond qint64 and is not exact as
        // a double. The file keeps inodes as decimal strings, as the "inode as number" row shows.
        file->Inode = 0xfffffffffffffff0ULL - quint64(n);
        // Only the second member is marked as having other links.
        file->OtherLinks = n == 1;
        file->HasDigest = true;
        // All 16 digest bytes are set, from 0xf0 to 0xff.
        for (int i = 0; i < 16; ++i)
            file->Digest[i] = quint8(0xf0 + i);
        group.append(file);
        ++n;
    }
    return group;
}

// Joins the raw bytes with no separator, so a folder's NativePath must end in "/".
QByteArray FullPath(const TDuplicateFile& file)
{
    return file.Folder()->NativePath + file.Name();
}

// A saved result of the regular files at `paths`, one group, as found now.
QByteArray SavedOf(const QList<QStringList>& groups, const QSet<QString>& ticked = {})
{
    TSearchResult result;
    result.Mode = dtMd5;
    QSet<const TDuplicateFile*> tickedFiles;
    for (const QStringList& paths : groups) {
        TDuplicateGroup group;
        for (const QString& path : paths) {
            const PDuplicateFile file = result.Store.NewFileFromPath(path);
            group.append(file);
            if (ticked.contains(path))
                tickedFiles.insert(file);
        }
        result.Groups.append(group);
    }
    return ResultFileBytes(result, {}, tickedFiles);
}

void SetModified(const QString& path, qint64 seconds)
{
    // Sets both the access and modification times to the given second, and a failing call fails
    // the test.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

class TestResultFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsEveryByte();
    void writesThroughATemporaryFileAndReplacesALink();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void refusesAFileThatIsNotRegular();
    void reopenLooksAtTheDisksAgain();
    void summaryCountsEachForm_data();
    void summaryCountsEachForm();
};

void TestResultFile::roundTripKeepsEveryByte()
{
    // Names a careless writer would break: bytes that are not UTF-8, a newline, quotes,
    // backslashes, a leading "-", one at the longest a name can be.
    const QList<QByteArray> names = {
        QByteArray("caf\xe9\xff.bin"),
        QByteArray("line\nbreak \"quoted\" back\\slash\t.txt"),
        QByteArray("-rf"),
        QByteArray(255, 'x'),
        QByteArray("\xc3\xa4pfel \xe2\x82\xac.jpg"),
    };
    TSearchResult result;
    // Mode and Stopped are both set so that each is checked on reading back.
    result.Mode = dtSimilarImage;
    result.Stopped = true;
    // The folder itself holds a byte that is not UTF-8, quotes and a newline.
    result.Groups.append(HandGroup(result, "/srv/\xfe odd \"folder\"\n/", names));
    result.Groups.append(HandGroup(result, "/srv/plain/", {"a", "b"}));
    // Ticks one member in each group, at different positions.
    const QSet<const TDuplicateFile*> ticked = {result.Groups[0][1], result.Groups[1][0]};
    TResultSearch search;
    // Quotes in the search folders test escaping in the search part too.
    search.Folders = {"/srv", "/home/\"me\""};
    search.ExcludeFolders = {"/srv/cache"};
    search.ExcludeNames = {"*.tmp"};
    search.IncludeNames = {"*.jpg", "*.png"};
    search.MinSize = 1024;
    search.MaxSize = 1 << 30;
    search.Filter = "Pictures";

    // ResultFileBytes builds the file's text, and ParseResultFile reads it back, naming the file
    // "r.tsresult" in any error.
    const QByteArray bytes = ResultFileBytes(result, search, ticked);
    TSavedResult saved;
    QString error;
    QVERIFY2(ParseResultFile(bytes, "r.tsresult", &saved, &error), qPrintable(error));
    QCOMPARE(saved.Result->Mode, dtSimilarImage);
    QVERIFY(saved.Result->Stopped);
    QCOMPARE(saved.Search.Folders, search.Folders);
    QCOMPARE(saved.Search.ExcludeFolders, search.ExcludeFolders);
    QCOMPARE(saved.Search.ExcludeNames, search.ExcludeNames);
    QCOMPARE(saved.Search.IncludeNames, search.IncludeNames);
    QCOMPARE(saved.Search.MinSize, search.MinSize);
    QCOMPARE(saved.Search.MaxSize, search.MaxSize);
    QCOMPARE(saved.Search.Filter, search.Filter);
    // The saved file records the version of the program that wrote it.
    QCOMPARE(saved.ProgramVersion, QString(TWINSCOUT_VERSION));
    QCOMPARE(saved.Result->Groups.size(), 2);
    for (qsizetype g = 0; g < 2; ++g) {
        const TDuplicateGroup& before = result.Groups[g];
        const TDuplicateGroup& after = saved.Result->Groups[g];
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const TDuplicateFile& a = *before[i];
            const TDuplicateFile& b = *after[i];
            QCOMPARE(FullPath(b), FullPath(a));
            QCOMPARE(QByteArray(b.Name()), QByteArray(a.Name()));
            QCOMPARE(b.FileSize, a.FileSize);
            QCOMPARE(b.CreateNs, a.CreateNs);
            QCOMPARE(b.LastNs, a.LastNs);
            QCOMPARE(b.ChangeNs, a.ChangeNs);
            QCOMPARE(b.Device(), a.Device());
            QCOMPARE(b.Inode, a.Inode);
            QCOMPARE(b.Folder()->Inode, a.Folder()->Inode);
            QCOMPARE(b.OtherLinks, a.OtherLinks);
            QCOMPARE(b.HasDigest, a.HasDigest);
            QVERIFY(std::memcmp(b.Digest, a.Digest, sizeof a.Digest) == 0);
            // Ticked holds pointers into the parsed result, so each tick is checked against the
            // member at the same position in the original.
            QCOMPARE(saved.Ticked.contains(&b), ticked.contains(&a));
        }
    }
    // Written again, the same bytes but for the time of the save.
    QSet<const TDuplicateFile*> again = saved.Ticked;
    QByteArray second = ResultFileBytes(*saved.Result, saved.Search, again);
    // Cuts the text from "saved": up to the following comma.
    const auto withoutTime = [](QByteArray text) {
        const qsizetype at = text.indexOf("\"saved\":");
        return text.remove(at, text.indexOf(',', at) - at);
    };
    QCOMPARE(withoutTime(second), withoutTime(bytes));
}

void TestResultFile::writesThroughATemporaryFileAndReplacesALink()
{
    TFixtureTree tree;
    const QString kept = tree.Write("elsewhere/kept.txt", "not to be written through");
    // The target starts as a symbolic link to kept.txt. Writing must replace the link and leave
    // kept.txt untouched.
    tree.SymLink("elsewhere/kept.txt", "out/result.tsresult");
    TSearchResult result;
    result.Groups.append(HandGroup(result, "/x/", {"a", "b"}));
    QString error;
    const QString target = tree.Path("out/result.tsresult");
    QVERIFY2(WriteResultFile(target, result, {}, {}, &error), qPrintable(error));
    QVERIFY(!QFileInfo(target).isSymLink());
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), QByteArray("not to be written through"));
    // There is one entry in out, hidden ones included, so no temporary file is left behind.
    QCOMPARE(QDir(tree.Path("out")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    TSavedResult saved;
    QVERIFY2(ReadResultFile(target, &saved, &error), qPrintable(error));
    QCOMPARE(saved.Result->Groups.size(), 1);
}

void TestResultFile::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    TSearchResult result;
    result.Groups.append(HandGroup(result, "/x/", {"a", "b"}));
    // This valid file is edited in one place by each row. Every row expects "damaged" except the
    // newer format version.
    const QByteArray good = ResultFileBytes(result, {}, {});
    const auto edited = [&good](const char* from, const char* to) {
        QByteArray bytes = good;
        return bytes.replace(from, to);
    };
    QTest::newRow("not json") << QByteArray("PK\x03\x04 zip?") << "damaged";
    QTest::newRow("cut short") << good.left(good.size() / 2) << "damaged";
    QTest::newRow("empty") << QByteArray() << "damaged";
    QTest::newRow("array") << QByteArray("[1,2]") << "damaged";
    // The format name must match.
    QTest::newRow("other format") << edited("twinscout-result", "other") << "damaged";
    QTest::newRow("newer") << edited("\"version\":1", "\"version\":7") << "newer version";
    // The version has to be a number, not the same digit as text.
    QTest::newRow("version as text") << edited("\"version\":1", "\"version\":\"1\"") << "damaged";
    QTest::newRow("unknown mode") << edited("\"mode\":\"name\"", "\"mode\":\"magic\"") << "damaged";
    QTest::newRow("negative size") << edited("\"size\":4096", "\"size\":-1") << "damaged";
    // Sizes must be whole and non-negative, so 1e300 and 40.5 are refused like -1.
    QTest::newRow("absurd size") << edited("\"size\":4096", "\"size\":1e300") << "damaged";
    QTest::newRow("fraction") << edited("\"size\":4096", "\"size\":40.5") << "damaged";
    // The inode must be given as a decimal string.
    QTest::newRow("inode as number")
        << edited("\"inode\":\"18446744073709551600\"", "\"inode\":5") << "damaged";
    // The hand-made result has one folder, so index 9 points past it.
    QTest::newRow("folder out of range") << edited("\"folder\":0", "\"folder\":9") << "damaged";
    QTest::newRow("relative path") << edited("\"path\":\"/x/\"", "\"path\":\"x/\"") << "damaged";
    // File paths must stay inside their folder, so ".." steps are refused, and so is a bare ".."
    // as the name.
    QTest::newRow("name leaves its folder")
        << edited("\"path\":\"/x/a\"", "\"path\":\"/x/../etc/a\"") << "damaged";
    QTest::newRow("name is dot-dot")
        << edited("\"path\":\"/x/a\"", "\"path\":\"/x/..\"") << "damaged";
    // "!!" is not valid base64.
    QTest::newRow("bad base64") << edited("\"path\":\"/x/a\"", "\"path_bytes\":\"!!\"")
                                << "damaged";
    // Dropping the first digest byte's two hex digits leaves a digest that is too short.
    QTest::newRow("short digest") << edited("\"digest\":\"f0", "\"digest\":\"") << "damaged";
    // Every file must state whether it is ticked.
    QTest::newRow("ticked missing") << edited(",\"ticked\":false", "") << "damaged";
    // Removes one of the two files from the first group, leaving a group of one, which is refused.
    QJsonObject top = QJsonDocument::fromJson(good).object();
    QJsonArray groups = top["groups"].toArray();
    QJsonObject group = groups[0].toObject();
    QJsonArray files = group["files"].toArray();
    files.removeLast();
    group["files"] = files;
    groups[0] = group;
    top["groups"] = groups;
    QTest::newRow("group of one") << QJsonDocument(top).toJson() << "damaged";
    // 100000 opening brackets and nothing else.
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << "damaged";
}

void TestResultFile::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    TSavedResult saved;
    QString error;
    QVERIFY(!ParseResultFile(bytes, "r.tsresult", &saved, &error));
    // The message names both the kind of problem and the file.
    QVERIFY2(error.contains(expected) && error.contains("r.tsresult"), qPrintable(error));
    // A refused file leaves no groups and no ticks behind.
    QVERIFY(saved.Result->Groups.isEmpty());
    QVERIFY(saved.Ticked.isEmpty());
}

void TestResultFile::refusesAFileThatIsNotRegular()
{
    TFixtureTree tree;
    const QString fifo = tree.Path("pipe.tsresult");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    TSavedResult saved;
    QString error;
    // Must answer at once instead of waiting for a writer.
    QVERIFY(!ReadResultFile(fifo, &saved, &error));
    QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    // A missing file gives its own message.
    QVERIFY(!ReadResultFile(tree.Path("missing.tsresult"), &saved, &error));
    QVERIFY2(error.contains("cannot be read"), qPrintable(error));
}

void TestResultFile::reopenLooksAtTheDisksAgain()
{
    TFixtureTree tree;
    const QString same1 = tree.Write("a/same1", "same content");
    const QString same2 = tree.Write("b/same2", "same content");
    const QString changed = tree.Write("c/changed", "same content");
    const QString gone = tree.Write("d/gone", "same content");
    const QString replaced = tree.Write("e/replaced", "same content");
    const QString linked = tree.Write("f/linked", "same content");
    const QString lonely1 = tree.Write("g/lonely1", "other content");
    const QString lonely2 = tree.Write("g/lonely2", "other content");
    // same2, gone and lonely2 are ticked when saved.
    const QByteArray bytes =
        SavedOf({{same1, same2, changed, gone, replaced, linked}, {lonely1, lonely2}},
                {same2, gone, lonely2});

    // Edited with its size and modification time put back: only the change time tells.
    {
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Same length but different bytes, so the size alone cannot show the edit.
        QVERIFY(file.write("SAME content") == 12);
    }
    SetModified(changed, 1000000000);
    QVERIFY(QFile::remove(gone));
    // Another file with the same name and bytes: a different inode, made while the old one
    // still holds its number.
    tree.Write("e/replaced.new", "same content");
    QVERIFY(::rename(QFile::encodeName(tree.Path("e/replaced.new")).constData(),
                     QFile::encodeName(replaced).constData()) == 0);
    QVERIFY(QFile::remove(linked));
    // A symbolic link now stands where a regular file was.
    tree.SymLink("a/same1", "f/linked");
    QVERIFY(QFile::remove(lonely1));

    TSavedResult saved;
    QString error;
    QVERIFY2(ParseResultFile(bytes, "r", &saved, &error), qPrintable(error));
    // ReverifySavedResult compares every saved file with the disk and drops what no longer
    // matches. gone, replaced, linked and lonely1 count as 4 gone, and changed counts as 1
    // changed.
    const TReopenCounts counts = ReverifySavedResult(saved);
    QCOMPARE(counts.Gone, 4);
    QCOMPARE(counts.Changed, 1);
    // lonely2 is left alone in its group, so that group is dropped.
    QCOMPARE(saved.Result->Groups.size(), 1);
    QStringList left;
    for (const PDuplicateFile file : saved.Result->Groups[0])
        left.append(file->FileName());
    QCOMPARE(left, QStringList({same1, same2, changed}));
    QCOMPARE(saved.Changed.size(), 1);
    // A changed file stays in its group and is also listed in Changed.
    QCOMPARE((*saved.Changed.cbegin())->FileName(), changed);
    // The tick of a member that left, and of a group that left, go with them.
    QCOMPARE(saved.Ticked.size(), 1);
    QCOMPARE((*saved.Ticked.cbegin())->FileName(), same2);
}

void TestResultFile::summaryCountsEachForm_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("gone");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("expected");
    // Group and file each take the singular or plural by their own count, and zero takes the
    // plural.
    QTest::newRow("many") << 12 << 3 << 2
                          << "Opened 12 groups; 3 files gone, 2 changed since the result was "
                             "saved.";
    QTest::newRow("one") << 1 << 1 << 1
                         << "Opened 1 group; 1 file gone, 1 changed since the result was saved.";
    QTest::newRow("none") << 0 << 0 << 0
                          << "Opened 0 groups; 0 files gone, 0 changed since the result was "
                             "saved.";
}

void TestResultFile::summaryCountsEachForm()
{
    QFETCH(int, groups);
    QFETCH(int, gone);
    QFETCH(int, changed);
    QFETCH(QString, expected);
    // Gone and changed are passed as one pair after the group count.
    QCOMPARE(ReopenSummaryText(groups, {gone, changed}), expected);
}

QTEST_GUILESS_MAIN(TestResultFile)
#include "tst_resultfile.moc"
