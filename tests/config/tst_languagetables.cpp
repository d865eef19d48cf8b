// Language files: the lookup with its fallbacks, the language list, detection from the locale
// and the font settings.
#include "config/LanguageTables.h"
#include "FixtureTree.h"

namespace {

// Encodes text as UTF-16 little-endian with a leading byte-order mark, the form most fixture
// language files are written in. Each QChar is one 16-bit unit, so characters outside the BMP pass
// through as their two surrogate units.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        // Low byte first: "ä" (U+00E4) becomes E4 00.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Writes four language files. English is the fallback. German has its own texts, font settings and
// an emptied key. Plain is UTF-8 without a [Lang] section. Broken cannot be decoded by the tables.
void WriteLanguages(const TFixtureTree& tree)
{
    // English lists two language codes and holds the keys German lacks or empties, so the fallback
    // rows have something to find.
    tree.Write("Languages/English.ini",
               Utf16("[Lang]\r\nNativeLanguage=English\r\n[Translation]\r\nLangCode=0409|0809\r\n"
                     "[Message]\r\nOnlyEnglish=From English\r\nBoth=English both\r\n"
                     "Emptied=English text\r\n"));
    // The LangCode list ends in "|", leaving an empty last entry. DefaultFont appears in both
    // [Lang] and [Translation] with different values.
    tree.Write(
        "Languages/German.ini",
        Utf16(QStringLiteral("[Lang]\r\nNativeLanguage=Deutsch\r\nDefaultFont=DejaVu Sans\r\n"
                             "[Translation]\r\nLangCode=0407|0c07|\r\nDefaultFont=Ignored\r\n"
                             "DefaultFontSize=10\r\nDefaultCharSet=EASTEUROPE_CHARSET\r\n"
                             "[Message]\r\nBoth=Beide \u00e4\r\nEmptied=\r\n")));
    // With no [Lang] section there is no native name, so this file shows under its file name in
    // the language list.
    tree.Write("Languages/Plain.ini", "[Message]\nBoth=plain\n"); // UTF-8, no native name
    // UTF-16 without its byte-order mark: unreadable as either encoding the tables accept.
    QByteArray noBom = Utf16("[Message]\r\nBoth=broken\r\n").mid(2);
    tree.Write("Languages/Broken.ini", noBom);
}

} // namespace

class TestLanguageTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translate_data();
    void translate();
    void missingFilesFallBack();
    void languageList();
    void detectLanguage_data();
    void detectLanguage();
    void strangeLanguageFiles_data();
    void strangeLanguageFiles();
    void windowsLanguageId_data();
    void windowsLanguageId();
    void uiLanguageFromEnvironment();
    void fontSettings();
};

// Each row names the selected language, the key looked up and the text expected. The section is
// passed as lower-case "message" while the files say "Message", so every row also shows that
// section case is ignored.
void TestLanguageTables::translate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("own text") << "German"
                              << "Both" << QStringLiteral("Beide \u00e4");
    QTest::newRow("missing: English") << "German"
                                      << "OnlyEnglish"
                                      << "From English";
    // German's "Emptied=" is present but empty, and an empty text falls back to English just like
    // a missing one.
    QTest::newRow("empty: English") << "German"
                                    << "Emptied"
                                    << "English text";
    // Neither German nor English has the key, so the default passed to Translate comes back.
    QTest::newRow("nowhere: built-in") << "German"
                                       << "Nowhere"
                                       << "built-in";
    QTest::newRow("key case ignored") << "German"
                                      << "BOTH" << QStringLiteral("Beide \u00e4");
    QTest::newRow("UTF-8 file") << "Plain"
                                << "Both"
                                << "plain";
    // A language with no file behaves like English, not like the built-in texts.
    QTest::newRow("unknown language: English") << "Klingon"
                                               << "Both"
                                               << "English both";
    // Broken.ini is unreadable, so its "broken" text never shows and English answers.
    QTest::newRow("wrong encoding: English") << "Broken"
                                             << "Both"
                                             << "English both";
}

void TestLanguageTables::translate()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, text);
    TFixtureTree tree;
    WriteLanguages(tree);
    // Each row builds a fresh tree and tables, so no row sees another row's selection.
    TLanguageTables tables(tree.Path("Languages"));
    tables.SelectLanguageFile(language);
    // Translate takes the section, the key and the built-in default, in that order.
    QCOMPARE(tables.Translate("message", key, "built-in"), text);
}

// Without English.ini the chain goes straight from the selected language to the built-in text. A
// folder that does not exist also gives the default font.
void TestLanguageTables::missingFilesFallBack()
{
    TFixtureTree tree;
    tree.Write("Languages/German.ini", Utf16("[Message]\r\nBoth=Beide\r\n"));
    TLanguageTables tables(tree.Path("Languages"));
    tables.SelectLanguageFile("German");
    // No English.ini: texts the language lacks show their built-in defaults.
    QCOMPARE(tables.Translate("Message", "Both", "x"), "Beide");
    QCOMPARE(tables.Translate("Message", "Other", "built-in"), "built-in");
    // This folder is never created, so no language file exists at all.
    TLanguageTables empty(tree.Path("none"));
    empty.SelectLanguageFile("German");
    QCOMPARE(empty.Translate("Message", "Both", "built-in"), "built-in");
    // Tahoma at size 8 are what the tables report when no file supplies a font.
    QCOMPARE(empty.LanguageFontName(), "Tahoma");
    QCOMPARE(empty.LanguageFontSize(), 8);
}

// Each entry is "native name=file name". The list is sorted before comparing, so its order is not
// checked.
void TestLanguageTables::languageList()
{
    TFixtureTree tree;
    WriteLanguages(tree);
    const TLanguageTables tables(tree.Path("Languages"));
    QStringList list = tables.ListLanguages();
    list.sort();
    // Plain and Broken have no readable native name and show their file name on both sides.
    QCOMPARE(list,
             QStringList({"Broken=Broken", "Deutsch=German", "English=English", "Plain=Plain"}));
    QCOMPARE(tables.NativeLanguageName("German"), "Deutsch");
    // A language without a file gives its own name back.
    QCOMPARE(tables.NativeLanguageName("Missing"), "Missing");
}

// The code is a four-digit hexadecimal language ID, matched against each file's LangCode list.
void TestLanguageTables::detectLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "0407"
                            << "German";
    QTest::newRow("case of hexadecimal digits ignored") << "0C07"
                                                        << "German";
    // English.ini lists 0409|0809, so an entry after the first matches too.
    QTest::newRow("English") << "0809"
                             << "English";
    // No file lists 0411, so detection settles on English.
    QTest::newRow("no file serves it") << "0411"
                                       << "English";
}

void TestLanguageTables::detectLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, language);
    TFixtureTree tree;
    WriteLanguages(tree);
    const TLanguageTables tables(tree.Path("Languages"));
    QCOMPARE(tables.DetectLanguage(code), language);
}

// Three kinds of language file that a naive read would block on or read for too long.
void TestLanguageTables::strangeLanguageFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("over the size cap") << "large";
}

// A language file that is no regular file or is too large counts as unreadable: detection
// settles on English and the texts come from English, without blocking or an endless read.
void TestLanguageTables::strangeLanguageFiles()
{
    QFETCH(QString, kind);
    TFixtureTree tree;
    tree.Write("Languages/English.ini", Utf16("[Translation]\r\nLangCode=0409\r\n"
                                              "[Message]\r\nBoth=English both\r\n"));
    const QByteArray native = QFile::encodeName(tree.Path("Languages/Strange.ini"));
    if (kind == "zero") {
        // A link to /dev/zero never reaches an end when read.
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    } else if (kind == "fifo") {
        // Opening a FIFO for reading blocks until a writer appears.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else {
        // Valid content is followed by a comment of kMaxFileSize bytes, so the file is over the
        // cap even though its head claims 0407 for "Riesig".
        tree.Write("Languages/Strange.ini",
                   "[Lang]\nNativeLanguage=Riesig\n[Translation]\nLangCode=0407\n"
                   "[Message]\nBoth=riesig\n;" +
                       QByteArray(TIniFile::kMaxFileSize, 'x'));
    }
    TLanguageTables tables(tree.Path("Languages"));
    // Strange.ini is never parsed, so its 0407 finds no file and detection falls to English.
    QCOMPARE(tables.DetectLanguage("0407"), "English");
    QCOMPARE(tables.NativeLanguageName("Strange"), "Strange");
    tables.SelectLanguageFile("Strange");
    QCOMPARE(tables.Translate("Message", "Both", "built-in"), "English both");
}

// Rows map a POSIX locale name to a Windows language ID in four uppercase hex digits. The codeset
// and the @modifier are ignored, and the C locale gives no ID.
void TestLanguageTables::windowsLanguageId_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("id");
    QTest::newRow("de_DE") << "de_DE.UTF-8"
                           << "0407";
    QTest::newRow("en_US") << "en_US.UTF-8"
                           << "0409";
    QTest::newRow("zh_CN") << "zh_CN.GB18030"
                           << "0804";
    QTest::newRow("de_AT with modifier") << "de_AT@euro"
                                         << "0C07";
    QTest::newRow("language only") << "fr"
                                   << "040C";
    // German in Belgium has no entry of its own, so the ID of German itself is used.
    QTest::newRow("unknown territory: the language's own") << "de_BE.UTF-8"
                                                           << "0407";
    QTest::newRow("C locale") << "C.UTF-8"
                              << "";
}

void TestLanguageTables::windowsLanguageId()
{
    QFETCH(QString, locale);
    QFETCH(QString, id);
    QCOMPARE(WindowsLanguageId(locale), id);
}

// Clears the four locale variables so the host's settings cannot leak in. It then sets them from
// lowest to highest precedence, checking each time that the new one wins. All four are restored at
// the end, unset if they were unset.
void TestLanguageTables::uiLanguageFromEnvironment()
{
    const QByteArray names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i) {
        saved[i] = qgetenv(names[i]);
        qunsetenv(names[i]);
    }
    // With nothing set the result is English's 0409.
    QCOMPARE(UiLanguageCode(), "0409");
    qputenv("LANG", "de_DE.UTF-8");
    QCOMPARE(UiLanguageCode(), "0407");
    // LC_MESSAGES overrides LANG.
    qputenv("LC_MESSAGES", "ja_JP.UTF-8");
    QCOMPARE(UiLanguageCode(), "0411");
    // LANGUAGE is a colon-separated list; its first entry, pt_BR, decides.
    qputenv("LANGUAGE", "pt_BR:pt");
    QCOMPARE(UiLanguageCode(), "0416");
    // A C entry in LANGUAGE yields 0409, not the Japanese ID still set in LC_MESSAGES.
    qputenv("LANGUAGE", "C");
    QCOMPARE(UiLanguageCode(), "0409");
    for (int i = 0; i < 4; ++i) {
        // isNull tells an unset variable from one that was set to empty.
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

// German.ini sets DefaultFont in both sections and the [Lang] value is the one used. Size and
// charset come from [Translation].
void TestLanguageTables::fontSettings()
{
    TFixtureTree tree;
    WriteLanguages(tree);
    TLanguageTables tables(tree.Path("Languages"));
    tables.SelectLanguageFile("German");
    QCOMPARE(tables.LanguageFontName(), "DejaVu Sans"); // "Lang" wins over "Translation"
    QCOMPARE(tables.LanguageFontSize(), 10);
    QCOMPARE(tables.LanguageCharset(), "EASTEUROPE_CHARSET");
    // English sets no font, so the defaults return: Tahoma and ANSI_CHARSET.
    tables.SelectLanguageFile("English");
    QCOMPARE(tables.LanguageFontName(), "Tahoma");
    QCOMPARE(tables.LanguageCharset(), "ANSI_CHARSET");
}

QTEST_GUILESS_MAIN(TestLanguageTables)
#include "tst_languagetables.moc"
