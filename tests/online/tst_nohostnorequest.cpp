// Without a host setting the update and news checks ask nobody and end as after a failed
// request.
#include "online/FetchUrlText.h"
#include "online/NewsCheck.h"
#include "online/UpdateCheck.h"

#include <QRegularExpression>
#include <QtTest>

class TestNoHostNoRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void noAddress_data();
    void noAddress();
    void checksEndAtOnce();
};

void TestNoHostNoRequest::init()
{
    // A request attempt would end in a logged failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestNoHostNoRequest::noAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
}

void TestNoHostNoRequest::noAddress()
{
    QFETCH(QString, host);
    QCOMPARE(UpdateCheckUrl(host, false), QString());
    QCOMPARE(UpdateCheckUrl(host, true), QString());
    QCOMPARE(NewsCheckUrl(host, kNewsProduct), QString());
    QCOMPARE(FetchUrlText(UpdateCheckUrl(host, false)), QString());
}

void TestNoHostNoRequest::checksEndAtOnce()
{
    TCheckUpdate check(100, UpdateCheckUrl(QString(), false));
    int build = 0;
    QString infoFile = QStringLiteral("unset");
    connect(
        &check, &TCheckUpdate::OnFinish, this,
        [&](TCheckUpdate*, const QString& info, const QStringList&, const QString&, int newest,
            const QString&, bool, const TFeatureInfo*) {
            build = newest;
            infoFile = info;
        },
        Qt::DirectConnection);
    check.start();
    QVERIFY(check.wait(5000));
    QCOMPARE(build, 100);
    QCOMPARE(infoFile, QString());

    TGetNews news(TMessagePort(), QString(), kNewsProduct, QString(), QStringLiteral("EN"));
    QCOMPARE(news.NewsUrl(), QString());
    news.start();
    QVERIFY(news.wait(5000));
    QCOMPARE(news.GetFirstNews().id, -1);
}

QTEST_GUILESS_MAIN(TestNoHostNoRequest)
#include "tst_nohostnorequest.moc"
