// Calls into libraries loaded on first use: the real library's functions when it is there,
// a harmless null or zero from every call when it is not.
#include "platform/LazyLibrary.h"
#include "removal/LazyZip.h"

#include <QtTest>

namespace {

constexpr char kMissing[] = "libtwinscout-no-such-library.so.0";

} // namespace

class TestLazyLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presentLibraryAnswers();
    void missingLibraryFailsQuietly();
};

void TestLazyLibrary::presentLibraryAnswers()
{
    QVERIFY(LazySymbol(TWINSCOUT_LIBZIP_SONAME, "zip_open"));
    QVERIFY(!LazySymbol(TWINSCOUT_LIBZIP_SONAME, "zip_no_such_function"));
    // Through the wrapper header, as the archive code calls it.
    QCOMPARE(QString::fromLatin1(zip_libzip_version()), LIBZIP_VERSION);
    int error = 0;
    QCOMPARE(zip_open("/nonexistent/folder/archive.zip", 0, &error), nullptr);
    QCOMPARE(error, ZIP_ER_NOENT);
}

void TestLazyLibrary::missingLibraryFailsQuietly()
{
    QCOMPARE(LazySymbol(kMissing, "zip_open"), nullptr);
    // The entry functions answer null, which the archive code takes as a failure; the shapes
    // stand for libzip's (the wrapper header has taken their names).
    using TOpen = void* (*)(const char*, int, int*);
    using TVersion = const char* (*)();
    using TBitmap = long long (*)(int, ...);
    int error = 0;
    QCOMPARE(LazyFunction<TOpen>(kMissing, "zip_open")("any.zip", 0, &error), nullptr);
    QCOMPARE(LazyFunction<TVersion>(kMissing, "zip_libzip_version")(), nullptr);
    QCOMPARE(LazyFunction<TBitmap>(kMissing, "zip_source_make_command_bitmap")(1, 2, -1), 0);
}

QTEST_MAIN(TestLazyLibrary)
#include "tst_lazylibrary.moc"
