// Replacing copies by links on real file systems (btrfs and xfs images for reflinks, the test
// tree and tmpfs for the rest), the checks right before each replacement, and the undo.
#include "app/OperationLog.h"
#include "FixtureTree.h"
#include "LoopMount.h"
#include "removal/FileReplacement.h"
#include "removal/KeptCopyGuard.h"
#include "removal/LinkJob.h"
#include "removal/LinkUndo.h"
#include "search/FileRecordStore.h"

#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>

// Lets QTest::addColumn and QFETCH carry the link kind and the keep reason as data columns; of the
// two, only TLinkKind is also registered at run time, in initTestCase.
Q_DECLARE_METATYPE(TLinkKind)
Q_DECLARE_METATYPE(TKeepReason)

namespace {

// Whole seconds given to copy b as its access and modification time; VerifyOwnMetadata compares
// only tv_sec, so sub-second parts never matter.
constexpr qint64 kAccessed = 1000000000;
constexpr qint64 kModified = 1500000000;
// The value of b's "user.note" extended attribute, read back through getxattr to tell b's own
// metadata from the kept copy's.
const QByteArray kNote = "written by hand";

// lstat does not follow links, so a symbolic link reports S_IFLNK and its own inode; when lstat
// fails, the zero-filled struct comes back as it was, with inode 0 and mode 0.
struct stat Lstat(const QString& path)
{
    struct stat info
    {
    };
    lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A file that cannot be opened reads as "<unreadable>", which differs from every content these
// tests write, so a missing file fails a comparison instead of passing as empty.
QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Overwrite(const QString& path, const QByteArray& content)
{
    // ReadWrite opens without truncating, so only the first content.size() bytes change: "edited"
    // over a 96 KiB copy rewrites 6 bytes and keeps the size.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(content), content.size());
}

// Gives a file a mode, times and a note of its own; false where the file system has no user
// attributes, so that the note is not looked for.
bool GiveOwnMetadata(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    chmod(native.constData(), 0640);
    SetTimes(path, kAccessed, kModified);
    // setxattr returns 0 on success and -1 where the file system refuses user attributes, which
    // turns into false here.
    return setxattr(native.constData(), "user.note", kNote.constData(), size_t(kNote.size()), 0) ==
           0;
}

// The access time only where the file was not read since: reading moves it.
void VerifyOwnMetadata(const QString& path, bool withNote, bool unread = true)
{
    // Read with lstat, so S_ISREG fails at once when a symbolic link stands at the path instead of
    // a file with metadata of its own; the 07777 mask keeps permission, set-id and sticky bits.
    const struct stat info = Lstat(path);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_mode & 07777, 0640u);
    QCOMPARE(qint64(info.st_mtim.tv_sec), kModified);
    if (unread)
        QCOMPARE(qint64(info.st_atim.tv_sec), kAccessed);
    if (withNote) {
        char value[64] = {};
        // getxattr returns -1 when the attribute is missing; qMax turns that into an empty array,
        // so the comparison fails plainly instead of building an array of negative size.
        const ssize_t length =
            getxattr(QFile::encodeName(path).constData(), "user.note", value, sizeof value);
        QCOMPARE(QByteArray(value, int(qMax<ssize_t>(length, 0))), kNote);
    }
}

QStringList Leftovers(const QString& folder)
{
    // Hidden is needed for the leading dot, and System also lists dangling links and other special
    // entries, so a leftover of any kind shows up.
    return QDir(folder).entryList({".twinscout-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Groups of files as the scan would list them; every file but the first of a group ticked.
struct TLinkFixture
{
    // Holds the journal folder handed to each job as Tree.Path("journal/"), apart from the folders
    // holding the copies.
    TFixtureTree Tree;
    // Makes the records of a group from the files as they are when AddGroup runs.
    TFileRecordStore Store;
    TResultRows Rows;
    TDuplicateResult Groups;
    // Folders handed to the job as protected; filesNoLongerCopiesAreKept expects a file below one
    // to be refused with krProtected.
    QStringList Protected;

    // Records are made when AddGroup runs, so a change made to a file afterwards plays a change
    // made after the scan.
    void AddGroup(const QStringList& paths)
    {
        TDuplicateGroup group;
        for (const QString& path : paths)
            group.append(Store.NewFileFromPath(path));
        Groups.append(group);
    }
    void Tick()
    {
        // FillResultList rebuilds the rows from every group added so far, so Run works after
        // several AddGroup calls.
        Rows.FillResultList(Groups, false);
        // A row is ticked when it follows a row of the same group: one group a, b, c gives false,
        // true, true, leaving the first file as the kept copy; this relies on the rows of a group
        // being adjacent.
        for (size_t i = 0; i < Rows.RowCount(); ++i)
            Rows.Row(i)->Checked = i > 0 && Rows.Row(i)->Group == Rows.Row(i - 1)->Group;
    }
    // Runs on this thread; the job reports to no window.
    std::unique_ptr<TLinkJob> Run(TLinkKind kind, TOperationLog* log = nullptr,
                                  const std::function<void(const QString&)>& before = {})
    {
        Tick();
        // A const flag, false for every run and shared by all of them; no test changes it.
        static const std::atomic<bool> kRunning{false};
        // The ticked files go to the job as the ones to replace, and CollectKeptCopies derives the
        // copies that stay from the same rows and selection.
        const TCheckedFiles checked = Rows.CollectCheckedFiles();
        auto job = std::make_unique<TLinkJob>(
            checked, CollectKeptCopies(Rows, checked), TMessagePort(),
            TLinkSettings{kind, Tree.Path("journal/"), Protected}, kRunning, log);
        // When given, the hook is called with a path right before that path's replacement, which
        // is where raceBeforeReplacementIsCaught swaps the file.
        job->FBeforeReplace = before;
        // LinkJob runs to the end before Run returns, so callers read Linked, Refused, Summary and
        // JournalPath from a finished job.
        job->LinkJob();
        return job;
    }
};

// Three copies a, b, c in `folder`: a is kept, b has a mode, times and a note of its own.
QStringList WriteCopies(const QString& folder, bool* withNote)
{
    // mkpath also makes missing parents, and a folder that exists already has a, b and c
    // rewritten.
    QDir().mkpath(folder);
    // All three copies get the same 96 KiB, so they form one group of true copies.
    const QByteArray content = PatternBytes(96 * 1024, 7);
    QStringList paths;
    for (const char* name : {"a", "b", "c"}) {
        paths.append(folder + '/' + name);
        QFile file(paths.last());
        // qFatal, not QVERIFY, since QVERIFY expands to a bare return that a function returning
        // QStringList cannot use; it ends the whole test run.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write a copy");
    }
    *withNote = GiveOwnMetadata(paths.at(1));
    return paths;
}

QList<TLinkRecord> JournalRecords(const TLinkJob& job)
{
    QList<TLinkRecord> records;
    QString reason;
    // Read only when the job named a journal; the read's result and reason are ignored, so an
    // unreadable journal also gives an empty list.
    if (!job.JournalPath().isEmpty())
        ReadLinkJournal(job.JournalPath(), &records, &reason);
    return records;
}

} // namespace

class TestLinkJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void replacesEachWay_data();
    void replacesEachWay();
    void otherFileSystemRefusedAlone_data();
    void otherFileSystemRefusedAlone();
    void filesNoLongerCopiesAreKept_data();
    void filesNoLongerCopiesAreKept();
    void raceBeforeReplacementIsCaught_data();
    void raceBeforeReplacementIsCaught();
    void commitChecksWhatItReplaces();
    void undoRestoresContentAndMetadata_data();
    void undoRestoresContentAndMetadata();
    void undoSkipsPathsChangedSince_data();
    void undoSkipsPathsChangedSince();
    void undoTakesOnlyItsOwnJournal_data();
    void undoTakesOnlyItsOwnJournal();

private:
    // A fresh folder on the named file system: "tree" (the test's temporary folder) or a
    // mounted image; empty with a skip reason when unavailable.
    QString Folder(const QString& fileSystem, QString* skip);

    // One loop mount per file system type, made once in initTestCase and kept for every case.
    std::map<QString, std::unique_ptr<TLoopMount>> fMounts;
    TFixtureTree fTree;
    // Counts Folder calls so each one gets its own name, case-1, case-2 and so on, and data rows
    // sharing a mount never see each other's files.
    int fFolders = 0;
};

void TestLinkJob::initTestCase()
{
    qRegisterMetaType<TLinkKind>();
    // Mounted once for all cases: making and mounting an image is the slow part.
    for (const char* type : {"btrfs", "xfs", "ext4", "tmpfs"})
        fMounts[type] = std::make_unique<TLoopMount>(type);
}

void TestLinkJob::cleanupTestCase()
{
    // Destroys every TLoopMount at the end of the whole test rather than with the test object.
    fMounts.clear();
}

QString TestLinkJob::Folder(const QString& fileSystem, QString* skip)
{
    // Pre-increment, so the first folder is case-1.
    const QString name = QString("case-%1").arg(++fFolders);
    QString folder;
    if (fileSystem == "tree") {
        folder = fTree.Path(name);
    } else {
        // at() throws std::out_of_range for any name other than the four types mounted in
        // initTestCase; "tree" is handled above.
        const TLoopMount& mount = *fMounts.at(fileSystem);
        // A mount that failed does not stop the test: only the rows asking for it are skipped,
        // with the mount's own reason.
        if (!mount.IsMounted()) {
            *skip = mount.SkipReason();
            return {};
        }
        folder = mount.Path(name);
    }
    QDir().mkpath(folder);
    return folder;
}

// The skip string is named after the variable, so one test can use the macro twice, as
// otherFileSystemRefusedAlone does; QSKIP returns from the calling function, so the macro belongs
// directly in a test slot.
#define FOLDER_OR_SKIP(variable, fileSystem)                                                       \
    QString skip_##variable;                                                                       \
    const QString variable = Folder(fileSystem, &skip_##variable);                                 \
    if (variable.isEmpty())                                                                        \
        QSKIP(qPrintable(skip_##variable));

void TestLinkJob::replacesEachWay_data()
{
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<TLinkKind>("kind");
    QTest::addColumn<int>("refusedFor"); // a TKeepReason, or -1 when both copies are replaced
    QTest::newRow("reflink on btrfs") << "btrfs" << TLinkKind::Reflink << -1;
    QTest::newRow("reflink on xfs") << "xfs" << TLinkKind::Reflink << -1;
    // ext4 and tmpfs take no reflinks, so the rows expect both copies refused with krNoReflink and
    // left as they were.
    QTest::newRow("reflink on ext4") << "ext4" << TLinkKind::Reflink << int(krNoReflink);
    QTest::newRow("reflink on tmpfs") << "tmpfs" << TLinkKind::Reflink << int(krNoReflink);
    QTest::newRow("hard link on btrfs") << "btrfs" << TLinkKind::HardLink << -1;
    QTest::newRow("hard link on ext4") << "ext4" << TLinkKind::HardLink << -1;
    QTest::newRow("hard link in the tree") << "tree" << TLinkKind::HardLink << -1;
    QTest::newRow("symbolic link in the tree") << "tree" << TLinkKind::SymLink << -1;
}

void TestLinkJob::replacesEachWay()
{
    QFETCH(QString, fileSystem);
    QFETCH(TLinkKind, kind);
    QFETCH(int, refusedFor);
    FOLDER_OR_SKIP(folder, fileSystem);
    bool withNote = false;
    const QStringList paths = WriteCopies(folder, &withNote);
    const QByteArray content = Content(paths.at(0));
    // Inodes taken before the job, to tell a hard link, which carries a's inode, from a copy kept
    // or made anew.
    const ino_t keptInode = Lstat(paths.at(0)).st_ino;
    const ino_t ownInode = Lstat(paths.at(1)).st_ino;
    TLinkFixture fixture;
    fixture.AddGroup(paths);
    TOperationLog log(fixture.Tree.Path("log/"));
    const auto job = fixture.Run(kind, &log);

    // Two log lines in both branches; only the first line's ending is checked, for the kind and
    // its success flag.
    QCOMPARE(log.LogList.size(), 2);
    if (refusedFor >= 0) {
        QCOMPARE(job->Linked, 0);
        // Both ticked copies are refused, yet a single summary entry carries the reason.
        QCOMPARE(job->Summary().Entries().size(), 1);
        QCOMPARE(int(job->Summary().Entries().first().Reason), refusedFor);
        QCOMPARE(Lstat(paths.at(1)).st_ino, ownInode);
        // unread is false: the job may have read b while checking it, and reading moves the access
        // time.
        VerifyOwnMetadata(paths.at(1), withNote, false);
        QVERIFY(log.LogList.first().endsWith("ReflinkSuccess:False"));
        QVERIFY(JournalRecords(*job).isEmpty());
        // A refused reflink leaves no temporary entry beside the copies, and no journal record
        // above.
        QCOMPARE(Leftovers(folder), QStringList());
        return;
    }
    QCOMPARE(job->Linked, 2);
    // Two replaced copies of 96 KiB each: 2 × 98304 = 196608 bytes freed.
    QCOMPARE(job->BytesFreed, 2 * content.size());
    QCOMPARE(JournalRecords(*job).size(), 2);
    QCOMPARE(Leftovers(folder), QStringList());
    // Only a reflink leaves b a file of its own to hold b's mode, times and note; a hard link
    // carries a's, and lstat on a symbolic link sees the link.
    if (kind == TLinkKind::Reflink)
        VerifyOwnMetadata(paths.at(1), withNote);
    for (const QString& path : paths.mid(1))
        QCOMPARE(Content(path), content);
    switch (kind) {
    case TLinkKind::Reflink: {
        QVERIFY(log.LogList.first().endsWith("ReflinkSuccess:True"));
        // Another inode than a's: a reflinked copy is a file of its own.
        QVERIFY(Lstat(paths.at(1)).st_ino != keptInode);
        // Files of their own: an edit of one leaves the others as they were.
        Overwrite(paths.at(1), "edited");
        QCOMPARE(Content(paths.at(0)), content);
        QCOMPARE(Content(paths.at(2)), content);
        break;
    }
    case TLinkKind::HardLink:
        QVERIFY(log.LogList.first().endsWith("HardlinkSuccess:True"));
        // Both replaced names now share a's inode.
        QCOMPARE(Lstat(paths.at(1)).st_ino, keptInode);
        QCOMPARE(Lstat(paths.at(2)).st_ino, keptInode);
        break;
    case TLinkKind::SymLink:
        QVERIFY(S_ISLNK(Lstat(paths.at(1)).st_mode));
        // symLinkTarget gives an absolute path, and the link leads to a's full path.
        QCOMPARE(QFile::symLinkTarget(paths.at(1)), paths.at(0));
        break;
    }
}

void TestLinkJob::otherFileSystemRefusedAlone_data()
{
    QTest::addColumn<TLinkKind>("kind");
    QTest::newRow("reflink") << TLinkKind::Reflink;
    QTest::newRow("hard link") << TLinkKind::HardLink;
}

void TestLinkJob::otherFileSystemRefusedAlone()
{
    QFETCH(TLinkKind, kind);
    FOLDER_OR_SKIP(first, "btrfs");
    FOLDER_OR_SKIP(second, "xfs");
    bool withNote = false;
    // withNote is overwritten by the second call, so it tells about the xfs copies, and the xfs
    // copy is the one verified at the end.
    const QStringList here = WriteCopies(first, &withNote);
    const QStringList there = WriteCopies(second, &withNote);
    TLinkFixture fixture;
    // The kept copy on btrfs, one copy on xfs: that one cannot be linked, the other can.
    fixture.AddGroup({here.at(0), there.at(1), here.at(1)});
    const auto job = fixture.Run(kind);
    QCOMPARE(job->Linked, 1);
    QCOMPARE(job->Summary().Entries().size(), 1);
    QCOMPARE(job->Summary().Entries().first().Reason, krOtherFileSystem);
    // Only the xfs copy is named; the btrfs copy b was linked.
    QCOMPARE(job->Summary().Entries().first().Examples, QStringList{there.at(1)});
    VerifyOwnMetadata(there.at(1), withNote, false);
    // The refused copy got no temporary entry on the other file system.
    QCOMPARE(Leftovers(second), QStringList());
}

void TestLinkJob::filesNoLongerCopiesAreKept_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<TKeepReason>("reason");
    QTest::newRow("rewritten after the scan") << "rewrite" << krChanged;
    QTest::newRow("gone after the scan") << "remove" << krChanged;
    QTest::newRow("listed with other bytes") << "differ" << krNotACopy;
    QTest::newRow("the kept copy under another name") << "hardlink" << krAlreadyLinked;
    QTest::newRow("in a protected folder") << "protect" << krProtected;
}

void TestLinkJob::filesNoLongerCopiesAreKept()
{
    QFETCH(QString, change);
    QFETCH(TKeepReason, reason);
    TLinkFixture fixture;
    // Both files hold the 12 bytes "same content" unless the row makes them differ.
    const QString kept = fixture.Tree.Write("a", "same content");
    const QString copy = fixture.Tree.Path("b");
    if (change == "hardlink")
        fixture.Tree.HardLink("a", "b");
    else
        fixture.Tree.Write("b", change == "differ" ? "other content" : "same content");
    fixture.AddGroup({kept, copy});
    // The group was recorded above, so these changes come after the scan as far as the job knows;
    // "SAME CONTENT" keeps the 12-byte size, so only something other than size can show the
    // change.
    if (change == "rewrite")
        Overwrite(copy, "SAME CONTENT");
    if (change == "remove")
        QFile::remove(copy);
    // The tree root covers both files, the kept copy included.
    if (change == "protect")
        fixture.Protected = {fixture.Tree.Root()};
    // For "remove" this and the content after the job both read as "<unreadable>", which checks
    // that nothing appeared at the path.
    const QByteArray before = Content(copy);
    const auto job = fixture.Run(TLinkKind::HardLink);
    QCOMPARE(job->Linked, 0);
    QCOMPARE(job->Summary().Entries().first().Reason, reason);
    // A name of the kept copy is as a replacement would leave it: skipped, not refused.
    QCOMPARE(job->Refused, reason == krAlreadyLinked ? 0 : 1);
    QCOMPARE(Content(copy), before);
    // A refused or skipped replacement leaves no symbolic link in the copy's place.
    QCOMPARE(QFileInfo(copy).isSymLink(), false);
}

void TestLinkJob::raceBeforeReplacementIsCaught_data()
{
    QTest::addColumn<TLinkKind>("kind");
    QTest::newRow("hard link") << TLinkKind::HardLink;
    QTest::newRow("symbolic link") << TLinkKind::SymLink;
}

void TestLinkJob::raceBeforeReplacementIsCaught()
{
    QFETCH(TLinkKind, kind);
    TLinkFixture fixture;
    const QString kept = fixture.Tree.Write("files/a", "same content");
    const QString copy = fixture.Tree.Write("files/b", "same content");
    const QString elsewhere = fixture.Tree.Write("elsewhere", "not to be touched");
    fixture.AddGroup({kept, copy});
    // Right before the link is made, someone puts a link to elsewhere in the copy's place.
    const auto job = fixture.Run(kind, nullptr, [&](const QString& path) {
        // The link is made beside the copy and renamed over it, so the copy's name changes in one
        // step and is never missing.
        fixture.Tree.SymLink("elsewhere", "files/swap");
        QVERIFY(::rename(QFile::encodeName(fixture.Tree.Path("files/swap")).constData(),
                         QFile::encodeName(path).constData()) == 0);
    });
    // The job compares what stands at the path with what it checked, so the swapped link is
    // refused with krChanged.
    QCOMPARE(job->Linked, 0);
    QCOMPARE(job->Summary().Entries().first().Reason, krChanged);
    // The swapped-in link is still there, and nothing was written through it to its target or to
    // the kept copy.
    QCOMPARE(QFile::symLinkTarget(copy), elsewhere);
    QCOMPARE(Content(elsewhere), QByteArray("not to be touched"));
    QCOMPARE(Content(kept), QByteArray("same content"));
    QCOMPARE(Leftovers(fixture.Tree.Path("files")), QStringList());
    // A refused replacement leaves no journal record.
    QVERIFY(JournalRecords(*job).isEmpty());
}

void TestLinkJob::commitChecksWhatItReplaces()
{
    TFixtureTree tree;
    const QString name = tree.Write("name", "checked");
    tree.Write("stranger", "came later");
    // An O_PATH descriptor on the folder, which TFileReplacement works on by name; it is closed at
    // the end.
    const int folder = ::open(QFile::encodeName(tree.Root()).constData(), O_PATH | O_DIRECTORY);
    // The identity the caller checked, taken before the stranger arrives.
    const struct stat checked = Lstat(name);
    {
        // CreateSymLink leaves the name itself alone: the stranger is renamed over it afterwards
        // and still stands there after Commit.
        TFileReplacement replacement(folder, "name");
        QVERIFY(replacement.CreateSymLink("target"));
        QVERIFY(::rename(QFile::encodeName(tree.Path("stranger")).constData(),
                         QFile::encodeName(name).constData()) == 0);
        int error = 0;
        // The stranger has another inode than the one checked, so Commit reports rcRaced and
        // leaves it in place.
        QCOMPARE(replacement.Commit(checked.st_dev, checked.st_ino, &error),
                 TFileReplacement::rcRaced);
    }
    QCOMPARE(Content(name), QByteArray("came later"));
    // Checked after the scope, once the replacement object is destroyed: nothing of the refused
    // link remains.
    QCOMPARE(Leftovers(tree.Root()), QStringList());
    {
        // The identity of what stands there now, so this Commit matches and replaces.
        const struct stat now = Lstat(name);
        TFileReplacement replacement(folder, "name");
        QVERIFY(replacement.CreateSymLink("target"));
        int error = 0;
        QCOMPARE(replacement.Commit(now.st_dev, now.st_ino, &error), TFileReplacement::rcDone);
    }
    // The relative target "target" resolves against the folder, and symLinkTarget returns it as an
    // absolute path.
    QCOMPARE(QFile::symLinkTarget(name), tree.Path("target"));
    QCOMPARE(Leftovers(tree.Root()), QStringList());
    ::close(folder);
}

void TestLinkJob::undoRestoresContentAndMetadata_data()
{
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<TLinkKind>("kind");
    QTest::newRow("reflink on btrfs") << "btrfs" << TLinkKind::Reflink;
    QTest::newRow("hard link in the tree") << "tree" << TLinkKind::HardLink;
    QTest::newRow("symbolic link in the tree") << "tree" << TLinkKind::SymLink;
}

void TestLinkJob::undoRestoresContentAndMetadata()
{
    QFETCH(QString, fileSystem);
    QFETCH(TLinkKind, kind);
    FOLDER_OR_SKIP(folder, fileSystem);
    bool withNote = false;
    const QStringList paths = WriteCopies(folder, &withNote);
    const QByteArray content = Content(paths.at(0));
    TLinkFixture fixture;
    fixture.AddGroup(paths);
    const auto job = fixture.Run(kind);
    QCOMPARE(job->Linked, 2);

    TOperationLog log(fixture.Tree.Path("log/"));
    // UndoLinks reads the journal the job wrote and logs into the log made just above.
    const TUndoResult undone = UndoLinks(job->JournalPath(), &log);
    QCOMPARE(undone.Restored, 2);
    QVERIFY(undone.Summary.IsEmpty());
    // A complete undo removes its journal.
    QVERIFY(!QFile::exists(job->JournalPath()));
    QVERIFY(log.LogList.first().endsWith("UnlinkSuccess:True"));
    // unread is true: b's mode, times and note are back as they were before the link, access time
    // included.
    VerifyOwnMetadata(paths.at(1), withNote);
    QCOMPARE(Leftovers(folder), QStringList());
    const ino_t keptInode = Lstat(paths.at(0)).st_ino;
    for (const QString& path : paths.mid(1)) {
        // Each restored copy is a file of its own again, with another inode than a.
        QVERIFY(Lstat(path).st_ino != keptInode);
        QCOMPARE(Content(path), content);
    }
    // Independent again: an edit of the kept copy reaches neither.
    Overwrite(paths.at(0), "edited");
    QCOMPARE(Content(paths.at(1)), content);
    QCOMPARE(Content(paths.at(2)), content);
}

void TestLinkJob::undoSkipsPathsChangedSince_data()
{
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<TLinkKind>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("restored");
    // Only b changes, so c is still restored.
    QTest::newRow("reflink replaced by another file")
        << "btrfs" << TLinkKind::Reflink << "replace" << 1;
    QTest::newRow("reflink edited") << "btrfs" << TLinkKind::Reflink << "edit" << 1;
    QTest::newRow("hard link replaced by another file")
        << "tree" << TLinkKind::HardLink << "replace" << 1;
    // Editing a through its own name edits b and c too, since all three share one inode, so
    // neither linked copy is restored.
    QTest::newRow("hard link edited through the kept copy")
        << "tree" << TLinkKind::HardLink << "edit kept" << 0;
    QTest::newRow("symbolic link pointed elsewhere")
        << "tree" << TLinkKind::SymLink << "replace" << 1;
    // Both links lead to a, whose content changed, so neither is restored.
    QTest::newRow("symbolic link's kept copy edited")
        << "tree" << TLinkKind::SymLink << "edit kept" << 0;
}

void TestLinkJob::undoSkipsPathsChangedSince()
{
    QFETCH(QString, fileSystem);
    QFETCH(TLinkKind, kind);
    QFETCH(QString, change);
    QFETCH(int, restored);
    FOLDER_OR_SKIP(folder, fileSystem);
    bool withNote = false;
    const QStringList paths = WriteCopies(folder, &withNote);
    TLinkFixture fixture;
    fixture.AddGroup(paths);
    const auto job = fixture.Run(kind);
    QCOMPARE(job->Linked, 2);
    const QString changed = paths.at(1);
    // For the symbolic link kind, b becomes a link to c instead of a.
    if (change == "replace" && kind == TLinkKind::SymLink) {
        QFile::remove(changed);
        QVERIFY(QFile::link(paths.at(2), changed));
    } else if (change == "replace") {
        // The replacement is copied into the folder first, since rename cannot move a file between
        // the tree and a mounted image.
        const QString other = folder + "/other";
        fixture.Tree.Write("other", "another file");
        QVERIFY(QFile::copy(fixture.Tree.Path("other"), other));
        QVERIFY(::rename(QFile::encodeName(other).constData(),
                         QFile::encodeName(changed).constData()) == 0);
    } else {
        // "edit" writes b itself; "edit kept" writes a, which b reaches through the link.
        Overwrite(change == "edit" ? changed : paths.at(0), "edited");
    }
    // Taken after the change: the undo must leave both content and inode as they are now.
    const QByteArray before = Content(changed);
    const struct stat was = Lstat(changed);

    const TUndoResult undone = UndoLinks(job->JournalPath(), nullptr);
    QCOMPARE(undone.Restored, restored);
    QCOMPARE(undone.Summary.Entries().size(), 1);
    QCOMPARE(undone.Summary.Entries().first().Reason, krChanged);
    // The changed path is among the examples of the single krChanged entry.
    QVERIFY(undone.Summary.Entries().first().Examples.contains(changed));
    QCOMPARE(Content(changed), before);
    QCOMPARE(Lstat(changed).st_ino, was.st_ino);
    // An undo that leaves paths behind keeps its journal.
    QVERIFY(QFile::exists(job->JournalPath()));
    QCOMPARE(Leftovers(folder), QStringList());
    // The journal keeps only what is left, so a second undo restores nothing twice.
    QList<TLinkRecord> left;
    QString reason;
    QVERIFY(ReadLinkJournal(job->JournalPath(), &left, &reason));
    // With restored 1, one record is left, for b; with 0, both are left, b first.
    QCOMPARE(left.size(), 2 - restored);
    QCOMPARE(left.first().Path, changed);
}

void TestLinkJob::undoTakesOnlyItsOwnJournal_data()
{
    QTest::addColumn<QString>("foreign");
    QTest::newRow("writable by others") << "mode";
    QTest::newRow("owned by another user") << "owner";
}

// A journal says which paths an undo rewrites and with which owner and mode: one that another
// account wrote or could have written is refused whole.
void TestLinkJob::undoTakesOnlyItsOwnJournal()
{
    QFETCH(QString, foreign);
    if (foreign == "owner" && geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    FOLDER_OR_SKIP(folder, QStringLiteral("tree"));
    bool withNote = false;
    const QStringList paths = WriteCopies(folder, &withNote);
    TLinkFixture fixture;
    fixture.AddGroup(paths);
    const auto job = fixture.Run(TLinkKind::SymLink);
    QCOMPARE(job->Linked, 2);
    const QByteArray journal = QFile::encodeName(job->JournalPath());
    // 0666 lets every account write the journal; handing it to uid and gid 65534 needs root, hence
    // the skip above.
    if (foreign == "mode")
        QCOMPARE(chmod(journal.constData(), 0666), 0);
    else
        QCOMPARE(chown(journal.constData(), 65534, 65534), 0);

    const TUndoResult undone = UndoLinks(job->JournalPath(), nullptr);
    // Refused whole: nothing restored and one summary entry naming another user.
    QCOMPARE(undone.Restored, 0);
    QCOMPARE(undone.Summary.Entries().size(), 1);
    QVERIFY(undone.Summary.Entries().first().Text.contains("another user"));
    // Both links stay as the job left them, and the journal is kept.
    QVERIFY(QFileInfo(paths.at(1)).isSymLink());
    QVERIFY(QFileInfo(paths.at(2)).isSymLink());
    QVERIFY(QFile::exists(job->JournalPath()));
}

QTEST_GUILESS_MAIN(TestLinkJob)
#include "tst_linkjob.moc"
