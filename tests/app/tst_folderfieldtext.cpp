// What the folder field makes of typed or pasted text.
#include "app/FolderFieldText.h"

#include <QtTest>

class TestFolderFieldText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
};

void TestFolderFieldText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("one") << "/home/me/Pictures" << QStringList{"/home/me/Pictures"};
    QTest::newRow("several, blanks around") << " /srv/a ;/srv/b;\t/media/usb \n"
                                            << QStringList{"/srv/a", "/srv/b", "/media/usb"};
    QTest::newRow("empty entries and a trailing separator")
        << ";/srv/a;; ;/srv/b;" << QStringList{"/srv/a", "/srv/b"};
    // Nothing is cleaned or folded: inner blanks, letter case, doubled and trailing slashes,
    // non-Latin letters and the order stay as typed.
    QTest::newRow("kept as typed")
        << "/srv/My  Photos/;/SRV//x;/home/me/Фото;/srv/a/../b"
        << QStringList{"/srv/My  Photos/", "/SRV//x", "/home/me/Фото", "/srv/a/../b"};
    QTest::newRow("only separators") << " ; ;; " << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestFolderFieldText::split()
{
    QFETCH(QString, text);
    QTEST(FoldersFromFieldText(text), "folders");
}

QTEST_GUILESS_MAIN(TestFolderFieldText)
#include "tst_folderfieldtext.moc"
