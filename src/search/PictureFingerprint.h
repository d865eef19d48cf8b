#pragma once

#include <bit>
#include <QByteArray>
#include <QStringList>

struct TPictureFingerprint
{
    quint64 Hash = 0;
    quint32 Width = 0; // pixels after the picture's orientation
    quint32 Height = 0;
};

// Fingerprints the picture in `content` through the picture library, loaded on first use.
// False when it is no picture the library can decode, or the library is missing.
bool FingerprintPicture(const QByteArray& content, TPictureFingerprint* print);

// The lower-case file name suffixes of the picture formats that can be decoded; empty when
// the picture library is missing.
QStringList PictureSuffixes();

// How many bits two fingerprints differ in.
inline int FingerprintDistance(quint64 a, quint64 b)
{
    return std::popcount(a ^ b);
}
