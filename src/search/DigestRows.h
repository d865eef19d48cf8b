#pragma once

#include "DigestCache.h"

#include <sqlite3.h>
#include <tuple>

// How the digest cache's keys and values are bound to and read from its table's rows; for the
// cache alone.
namespace digestrows {

// SQLite stores signed 64-bit integers; device and inode numbers keep their bits.
inline qint64 AsStored(quint64 value)
{
    return static_cast<qint64>(value);
}

inline quint64 FromStored(qint64 value)
{
    return static_cast<quint64>(value);
}

// The key's fields in the table's order, as SQLite compares them: signed.
inline auto Ordered(const TDigestKey& key)
{
    return std::tuple(key.Size, AsStored(key.Device), AsStored(key.Inode), key.ModifiedNs,
                      key.ChangedNs, key.BornNs, AsStored(key.FileSystem), AsStored(key.Mount));
}

bool SameKey(const TDigestKey& a, const TDigestKey& b);
// The table's own order: writes in it touch each page once instead of at random.
bool StoredBefore(TDigestKind kindA, const TDigestKey& a, TDigestKind kindB, const TDigestKey& b);

// What a row holds beside its key.
struct TStoredValue
{
    TDigestBytes Digest{};
    quint32 Sample = 0;
    qint64 SeenDay = 0;
};

// The key in the eight columns from `first` on, in the table's order.
TDigestKey KeyAt(sqlite3_stmt* row, int first);
// Digest, sample and last-seen day from `first` on; false when the digest is not 16 bytes.
bool ReadValue(sqlite3_stmt* row, int first, TStoredValue& value);

// A prepared statement that finalizes itself.
class TStatement
{
public:
    TStatement(sqlite3* db, const char* sql);
    ~TStatement() { sqlite3_finalize(fStatement); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    bool Valid() const { return fStatement != nullptr; }
    sqlite3_stmt* Get() const { return fStatement; }
    // The kind and the key's eight fields to the parameters from `first` on.
    void BindKey(int first, TDigestKind kind, const TDigestKey& key) const;
    // One step of a statement that returns no rows, reset for the next use; SQLITE_OK when
    // it went through.
    int Run() const;

private:
    sqlite3_stmt* fStatement = nullptr;
};

} // namespace digestrows
