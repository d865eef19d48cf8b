// The core's side of the picture library: Qt Gui and its image plugins cost every start of the
// command line their libraries, though only a picture search needs them.
#include "PictureFingerprint.h"

#include "app/PrivateLibrary.h"
#include "PictureLibrary.h"

namespace {

struct TPictureEntries
{
    decltype(&TwinscoutFingerprintPicture) Fingerprint = nullptr;
    decltype(&TwinscoutPictureSuffixes) Suffixes = nullptr;
};

// Loaded once, by whichever thread comes first.
const TPictureEntries& PictureEntries()
{
    static const TPictureEntries entries = [] {
        const QStringList candidates =
            PrivateLibraryCandidates(QStringLiteral("libtwinscout-pictures.so"));
        TPictureEntries found;
        found.Fingerprint = reinterpret_cast<decltype(&TwinscoutFingerprintPicture)>(
            ResolvePrivateLibrary(candidates, "TwinscoutFingerprintPicture"));
        found.Suffixes = reinterpret_cast<decltype(&TwinscoutPictureSuffixes)>(
            ResolvePrivateLibrary(candidates, "TwinscoutPictureSuffixes"));
        return found;
    }();
    return entries;
}

} // namespace

bool FingerprintPicture(const QByteArray& content, TPictureFingerprint* print)
{
    const auto fingerprint = PictureEntries().Fingerprint;
    return fingerprint && fingerprint(content, &print->Hash, &print->Width, &print->Height);
}

QStringList PictureSuffixes()
{
    QStringList names;
    if (const auto suffixes = PictureEntries().Suffixes) {
        QByteArrayList found;
        suffixes(found);
        for (const QByteArray& suffix : found)
            names.append(QString::fromLatin1(suffix));
    }
    return names;
}
