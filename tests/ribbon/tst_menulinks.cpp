// The web links of the application menu: which host each one uses, and host settings that must
// not turn into another address.
#include "config/AppConfig.h"
#include "ribbon/MenuLinks.h"

#include <QtTest>

class TestMenuLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void address_data();
    void address();
};

// Tag 1 is help, 2 is the forum and 3 is the website; any other tag gives an empty address. With
// regional set, help and website use RegionalHost, while the forum always uses ForumHost.
void TestMenuLinks::address_data()
{
    QTest::addColumn<QString>("host"); // WebsiteHost; the other two are fixed
    QTest::addColumn<bool>("regional");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("address");

    QTest::newRow("help") << "web.test" << false << 1 << "https://web.test/help/twinscout/";
    QTest::newRow("regional help") << "web.test" << true << 1 << "https://region.test/rd/tsc/help";
    QTest::newRow("forum") << "web.test" << false << 2 << "https://forum.test/";
    QTest::newRow("regional forum") << "web.test" << true << 2 << "https://forum.test/";
    QTest::newRow("website") << "web.test" << false << 3 << "https://web.test/";
    QTest::newRow("regional website") << "web.test" << true << 3 << "https://region.test/";
    QTest::newRow("unknown tag") << "web.test" << false << 4 << "";
    QTest::newRow("tag 0") << "web.test" << true << 0 << "";
    // A numeric port is kept, and surrounding whitespace is trimmed before the address is built.
    QTest::newRow("with port") << "web.test:8443" << false << 3 << "https://web.test:8443/";
    QTest::newRow("trimmed") << "  web.test\t" << false << 3 << "https://web.test/";
    // An empty or blank host gives an empty address instead of a link with no host.
    QTest::newRow("empty") << "" << false << 1 << "";
    QTest::newRow("blank") << "   " << false << 3 << "";
    // Anything beyond a host name and an optional numeric port makes the address empty. That
    // covers a path, scheme, user part, space, query, fragment, named port or angle brackets.
    QTest::newRow("path") << "web.test/evil" << false << 3 << "";
    QTest::newRow("scheme") << "file:///etc" << false << 3 << "";
    QTest::newRow("user") << "me@web.test" << false << 3 << "";
    QTest::newRow("inner space") << "web .test" << false << 3 << "";
    QTest::newRow("query") << "web.test?x=1" << false << 3 << "";
    QTest::newRow("fragment") << "web.test#top" << false << 3 << "";
    QTest::newRow("bad port") << "web.test:http" << false << 3 << "";
    QTest::newRow("not a host name") << "web<test>" << false << 3 << "";
}

// Only WebsiteHost varies; the forum and regional hosts are fixed so every row knows which host to
// expect.
void TestMenuLinks::address()
{
    QFETCH(QString, host);
    QFETCH(bool, regional);
    QFETCH(int, tag);
    QFETCH(QString, address);

    TAppConfig config;
    config.WebsiteHost = host;
    config.ForumHost = "forum.test";
    config.RegionalHost = "region.test";
    QCOMPARE(MenuLinkAddress(config, regional, tag), address);
}

QTEST_GUILESS_MAIN(TestMenuLinks)
#include "tst_menulinks.moc"
