#pragma once

#include "DuplicateFile.h"
#include "FileDigest.h"

#include <QByteArray>

// Files up to this size are read whole when sampled, so that a twin needs no second read.
constexpr qint64 kWholeReadSize = 16 * 1024;

// A candidate of the whole-content mode to sample: its fingerprint comes back, and with
// `Keep` set, a small file's whole content.
struct TSampleJob
{
    PDuplicateFile File = nullptr;
    QByteArray* Keep = nullptr;
    quint32 Fingerprint = 0;
};

// A small file is read whole, a larger one only at its start and its end; the fingerprint is
// the one ContentSample gives of what was read. A file that cannot be opened or read is
// marked unreadable. Many files go to the kernel at once where the thread has a ring; the
// result is the same as reading them one by one.
void SampleFiles(TSampleJob* jobs, size_t count, TDigestContext& context);

// A candidate of the partial mode: `Input` receives what its partial digest covers.
struct TPartialJob
{
    PDuplicateFile File = nullptr;
    QByteArray Input;
};

// Reads the partial digest's input of each file, taken where the file ends when it is read;
// a file that cannot be read is marked unreadable.
void ReadPartialInputs(TPartialJob* jobs, size_t count, TDigestContext& context);
