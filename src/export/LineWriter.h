#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Collects UTF-8 lines ended by CR LF and hands them to the device in large pieces, so that
// hundreds of thousands of rows do not each cost a write.
class TLineWriter
{
public:
    explicit TLineWriter(QIODevice& out);
    void Line(const QString& text);
    // False when any write failed.
    bool Finish();

private:
    void Flush();

    QIODevice& fOut;
    QByteArray fBuffer;
    bool fOk = true;
};
