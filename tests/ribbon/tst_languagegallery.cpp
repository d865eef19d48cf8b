// The language gallery: its items and marks, and the change of language a pick makes.
#include "config/AppConfig.h"
#include "config/LanguageTables.h"
#include "ribbon/LanguageGallery.h"

#include <QtTest>

namespace {

// Collects the labels of checked items in list order; one entry per checked item shows how many
// carry the mark.
QStringList CheckedLabels(const QList<TLanguageGalleryItem>& items)
{
    QStringList labels;
    for (const TLanguageGalleryItem& item : items) {
        if (item.Checked)
            labels.append(item.Label);
    }
    return labels;
}

} // namespace

class TestLanguageGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marks_data();
    void marks();
    void aPickChangesTheLanguageAndTheMark();
    void anUnknownNameChangesNothing();
};

// Each list entry is "Label=BaseName", with the native name before '=' and the language file's
// base name after it. lang may hold either name.
void TestLanguageGallery::marks_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("checked");

    const QStringList two = {"English=English", "Deutsch=German"};
    QTest::newRow("English") << two << "English" << QStringList{"English"};
    // Either the base name or the native name finds the same item.
    QTest::newRow("German by its base name") << two << "German" << QStringList{"Deutsch"};
    QTest::newRow("German by its native name") << two << "Deutsch" << QStringList{"Deutsch"};
    // An empty or unknown language marks no item at all.
    QTest::newRow("no language yet") << two << "" << QStringList{};
    QTest::newRow("a language not installed") << two << "French" << QStringList{};
    // Both items share the label Deutsch, and exactly one of them is marked.
    QTest::newRow("two files of one native name")
        << QStringList{"Deutsch=German", "Deutsch=Swiss"} << "Swiss" << QStringList{"Deutsch"};
}

// Rebuilds each "Label=BaseName" entry from the items to check that the count and order match the
// input list.
void TestLanguageGallery::marks()
{
    QFETCH(QStringList, list);
    QFETCH(QString, lang);
    QFETCH(QStringList, checked);

    const QList<TLanguageGalleryItem> items = LanguageGalleryItems(list, lang);
    QCOMPARE(items.size(), list.size());
    QCOMPARE(CheckedLabels(items), checked);
    // Items keep the list's order.
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i].Label + "=" + items[i].BaseName, list[i]);
}

// Uses the real language files. Picking German must store its base name in config.Lang, switch the
// translations, and, once MarkPickedLanguage runs, move the mark.
void TestLanguageGallery::aPickChangesTheLanguageAndTheMark()
{
    TLanguageTables tables(QStringLiteral(TWINSCOUT_SOURCE_DIR "/resources/Languages/"));
    tables.SelectLanguageFile("English");
    const QStringList list = tables.ListLanguages();
    TAppConfig config;
    config.Lang = "English";
    QList<TLanguageGalleryItem> items = LanguageGalleryItems(list, config.Lang);
    QCOMPARE(CheckedLabels(items), QStringList{"English"});

    const qsizetype german = list.indexOf("Deutsch=German");
    QVERIFY(german >= 0);
    // ChangeLanguage gets the label "Deutsch" and resolves it through the list to the base name
    // "German".
    QVERIFY(ChangeLanguage(config, tables, list, items[german].Label));
    // ChangeLanguage does not change the mark; it moves only through this call with the picked
    // index.
    MarkPickedLanguage(items, german);
    QCOMPARE(config.Lang, "German");
    QCOMPARE(tables.Translate("Translation", "TabHome", "Home"), "Start");
    QCOMPARE(CheckedLabels(items), QStringList{"Deutsch"});
    // A new window shows the same mark.
    QCOMPARE(CheckedLabels(LanguageGalleryItems(list, config.Lang)), QStringList{"Deutsch"});

    // "English" is both label and base name, so switching back needs no lookup by label.
    QVERIFY(ChangeLanguage(config, tables, list, "English"));
    QCOMPARE(config.Lang, "English");
    QCOMPARE(tables.Translate("Translation", "TabHome", "Home"), "Home");
}

// An unknown name returns false and leaves config.Lang and the translations as they were.
void TestLanguageGallery::anUnknownNameChangesNothing()
{
    TLanguageTables tables(QStringLiteral(TWINSCOUT_SOURCE_DIR "/resources/Languages/"));
    tables.SelectLanguageFile("English");
    const QStringList list = {"English=English", "Deutsch=German", "Deutsch=Swiss"};
    TAppConfig config;
    config.Lang = "English";
    QVERIFY(!ChangeLanguage(config, tables, list, "Klingon"));
    QCOMPARE(config.Lang, "English");
    QCOMPARE(tables.Translate("Translation", "TabHome", "Home"), "Home");
    // Two files of one native name: the first is the one chosen.
    QCOMPARE(LanguageBaseName(list, "Deutsch"), "German");

    QList<TLanguageGalleryItem> items = LanguageGalleryItems(list, config.Lang);
    // Index 7 is past the three items, so the marks stay as LanguageGalleryItems set them.
    MarkPickedLanguage(items, 7);
    QCOMPARE(CheckedLabels(items), QStringList{"English"});
}

QTEST_GUILESS_MAIN(TestLanguageGallery)
#include "tst_languagegallery.moc"
