// Without a host setting the update and news checks ask nobody and end as after a failed
// request.
#include "online/FetchUrlText.h"
#include "online/NewsCheck.h"
#include "online/UpdateCheck.h"
#include "UpdateCheckRun.h"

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
    const TCheckReport report = RunUpdateCheck(check);
    QCOMPARE(report.Build, 100);
    QCOMPARE(report.InfoFile, QString());

    TGetNews news(TMessagePort(), QString(), kNewsProduct, QString(), QStringLiteral("EN"));
    QCOMPARE(news.NewsUrl(), QString());
    news.start();
    QVERIFY(news.wait(5000));
    QCOMPARE(news.GetFirstNews().id, -1);
}

QTEST_GUILESS_MAIN(TestNoHostNoRequest)
#include "tst_nohostnorequest.moc"
