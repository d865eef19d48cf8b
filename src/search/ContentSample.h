#pragma once

#include <cstddef>
#include <QtGlobal>

// A 32-bit fingerprint of what the whole-content mode reads of a file before it digests it: all
// of a small file, the first and last bytes of a larger one. Equal bytes give equal
// fingerprints. It is kept in the digest cache beside the digest and compared with fingerprints
// made in later runs, so it depends on the bytes alone: the same in every run, build and
// machine.
quint32 ContentSample(const char* data, size_t size);
