// The digest texts: whole content, and the partial digest from 8192 bytes on.
#include "FixtureTree.h"
#include "search/FileDigest.h"

#include <QCryptographicHash>

class TestFileDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digest_data();
    void digest();
    void unreadableFileGivesEmptyText();
};

namespace {

QString Md5Text(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QByteArray PartialBuffer(const QByteArray& content)
{
    return content.left(1024) + content.right(1024);
}

} // namespace

void TestFileDigest::digest_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("partialRule");
    QTest::newRow("empty, whole") << 0 << true << false;
    QTest::newRow("empty, partial") << 0 << false << false;
    QTest::newRow("8191 bytes: whole content") << 8191 << false << false;
    QTest::newRow("8192 bytes: partial rule") << 8192 << false << true;
    QTest::newRow("large, partial") << 300000 << false << true;
    QTest::newRow("large, whole") << 300000 << true << false;
}

void TestFileDigest::digest()
{
    QFETCH(int, size);
    QFETCH(bool, whole);
    QFETCH(bool, partialRule);
    TFixtureTree tree;
    const QByteArray content = PatternBytes(size, size);
    const QString path = tree.Write(QStringLiteral("f"), content);
    const QString expected = partialRule ? Md5Text(PartialBuffer(content)) : Md5Text(content);
    QCOMPARE(FileDigest(path, whole), expected);
    QCOMPARE(FileDigest(path, whole).size(), 32);
}

void TestFileDigest::unreadableFileGivesEmptyText()
{
    TFixtureTree tree;
    QCOMPARE(FileDigest(tree.Path(QStringLiteral("missing")), true), QString());
    tree.MakeFolder(QStringLiteral("folder"));
    QCOMPARE(FileDigest(tree.Path(QStringLiteral("folder")), true), QString());
}

QTEST_GUILESS_MAIN(TestFileDigest)
#include "tst_filedigest.moc"
