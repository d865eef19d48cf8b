#include "LineWriter.h"

#include "config/LosslessUtf8.h"

#include <QIODevice>

namespace {
constexpr qsizetype kFlushSize = 256 * 1024;
}

TLineWriter::TLineWriter(QIODevice& out) : fOut(out)
{
    fBuffer.reserve(kFlushSize + 4096);
}

void TLineWriter::Line(const QString& text)
{
    // A name that is not valid UTF-8 keeps its own bytes, so a script finds the file.
    fBuffer += EncodeLossless(text);
    fBuffer += "\r\n";
    if (fBuffer.size() >= kFlushSize)
        Flush();
}

bool TLineWriter::Finish()
{
    Flush();
    return fOk;
}

void TLineWriter::Flush()
{
    if (fOk && !fBuffer.isEmpty() && fOut.write(fBuffer) != fBuffer.size())
        fOk = false;
    fBuffer.clear();
}
