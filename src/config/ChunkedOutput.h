#pragma once

#include <QByteArray>
#include <QIODevice>

// Collects text and hands it to a device in large pieces, so that a list of a million files
// never sits in memory whole. Without a device the text stays in Buffer().
class TChunkedOutput
{
public:
    explicit TChunkedOutput(QIODevice* device, qsizetype chunkSize = 256 * 1024)
        : fDevice(device), fChunkSize(chunkSize)
    {
    }

    TChunkedOutput& operator<<(const QByteArray& bytes);
    TChunkedOutput& operator<<(const char* text) { return *this << QByteArray(text); }
    TChunkedOutput& operator<<(qint64 value) { return *this << QByteArray::number(value); }
    // Hands what is buffered to the device; false once any write failed.
    bool Flush();
    QByteArray& Buffer() { return fBuffer; }

private:
    QIODevice* fDevice;
    qsizetype fChunkSize;
    QByteArray fBuffer;
    bool fFailed = false;
};
