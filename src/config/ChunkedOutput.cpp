/*
 * Buffers bytes and writes them to the device once more than the chunk size is held; a failed
 * write stays recorded.
 */
#include "ChunkedOutput.h"

TChunkedOutput& TChunkedOutput::operator<<(const QByteArray& bytes)
{
    fBuffer += bytes;
    if (fDevice && fBuffer.size() > fChunkSize)
        Flush();
    return *this;
}

bool TChunkedOutput::Flush()
{
    if (!fDevice)
        return true;
    if (!fBuffer.isEmpty()) {
        fFailed = fFailed || fDevice->write(fBuffer) != fBuffer.size();
        fBuffer.clear();
    }
    return !fFailed;
}
