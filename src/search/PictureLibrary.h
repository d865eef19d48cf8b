#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

// The picture decoders (Qt Gui's image readers and their plugins) live in
// libtwinscout-pictures.so, loaded on the first picture a search reads, so that a scan of
// another mode never maps them. These are its entries.

// Fingerprints the picture in `content`: hash and pixel size after its orientation. False
// when it is not a picture the readers know.
extern "C" bool TwinscoutFingerprintPicture(const QByteArray& content, quint64* hash,
                                            quint32* width, quint32* height);
// The lower-case file name suffixes of the formats the readers know.
extern "C" void TwinscoutPictureSuffixes(QByteArrayList& suffixes);
