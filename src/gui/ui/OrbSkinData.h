#pragma once

#include <QByteArray>
#include <QImage>

// A skin picture in its stored form: the size of the picture stream (4 bytes, little-endian),
// then a zlib stream of a 32-bit bitmap file (B, G, R, A; rows top-down or bottom-up).
// Anything else, or a stream that does not hold what its size says, gives a null image.
QImage DecodeSkinBitmap(const QByteArray& stored);
