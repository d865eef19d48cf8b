// Every text the sources ask the language tables for is in the shipped English.ini, and German
// translates every English key.
#include "config/IniFile.h"
#include "config/MsgDlg.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

namespace {

using TKeys = QList<QPair<QString, QString>>;

// Collects every section and key pair passed to Translate as two QStringLiteral arguments in any
// .cpp or .h under src. It adds the caption key of each message-dialog button kind in the GUI
// section. Calls written any other way are not found.
TKeys KeysAskedBySources()
{
    TKeys keys;
    // Group 1 captures the section and group 2 the key; any whitespace around the arguments is
    // allowed.
    static const QRegularExpression call(QStringLiteral(
        R"re(Translate\(\s*QStringLiteral\("([^"]+)"\)\s*,\s*QStringLiteral\("([^"]+)"\))re"));
    QDirIterator it(QStringLiteral(TWINSCOUT_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Unreadable source files are skipped rather than failing the scan.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : call.globalMatch(text))
            keys.append({match.captured(1), match.captured(2)});
    }
    // Button captions are looked up by keys that CaptionKey computes, which the regex cannot see.
    for (int kind = 0; kind < kMsgDlgButtonKinds; ++kind)
        keys.append({"GUI", TTaskMessageDialog::CaptionKey(static_cast<TMsgDlgBtn>(kind))});
    return keys;
}

QString Languages()
{
    return QStringLiteral(TWINSCOUT_SOURCE_DIR "/resources/Languages/");
}

} // namespace

class TestTranslationKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void englishHasEveryKeyTheSourcesUse();
    void germanTranslatesEveryEnglishKey();
};

void TestTranslationKeys::englishHasEveryKeyTheSourcesUse()
{
    const TIniFile english(Languages() + "English.ini", false);
    QVERIFY(english.ReadOk());
    const TKeys keys = KeysAskedBySources();
    // Having more keys than the button kinds proves the source scan matched at least one call.
    QVERIFY(keys.size() > kMsgDlgButtonKinds); // the scan found the calls
    QStringList missing;
    // An empty value counts as missing, since Translate falls back from an empty text.
    for (const auto& [section, key] : keys) {
        if (english.ReadString(section, key, QString()).isEmpty())
            missing.append(section + "/" + key);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("missing in English.ini: " + missing.join(", ")));
}

// German must name itself Deutsch and list 0407, and it must translate each English key whose
// value is not empty.
void TestTranslationKeys::germanTranslatesEveryEnglishKey()
{
    const TIniFile english(Languages() + "English.ini", false);
    const TIniFile german(Languages() + "German.ini", false);
    QCOMPARE(german.ReadString("Lang", "NativeLanguage", ""), "Deutsch");
    QVERIFY(german.ReadString("Translation", "LangCode", "").split('|').contains("0407"));
    QStringList missing;
    for (const QString& section : english.ReadSections()) {
        for (const QString& key : english.ReadSection(section)) {
            if (!english.ReadString(section, key, "").isEmpty() &&
                german.ReadString(section, key, "").isEmpty())
                missing.append(section + "/" + key);
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable("missing in German.ini: " + missing.join(", ")));
}

QTEST_GUILESS_MAIN(TestTranslationKeys)
#include "tst_translationkeys.moc"
