#include "LineWriter.h"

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
    fBuffer += text.toUtf8();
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
