#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Linux file names are bytes, not always UTF-8. A file that holds them is decoded so that each
// byte that is no part of valid UTF-8 becomes a lone surrogate U+DC80..U+DCFF, which encodes
// back to that same byte: text read and written again keeps every byte. Valid UTF-8 never
// decodes to such a surrogate, so nothing is ambiguous.
QString DecodeLossless(QByteArrayView bytes);
// Other lone surrogates, which have no bytes of their own, are written as U+FFFD.
QByteArray EncodeLossless(QStringView text);
