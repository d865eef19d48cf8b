/*
 * Binds digest-cache keys to statement parameters and reads keys and values back from result rows.
 * Unsigned device, inode, file-system and mount numbers go through AsStored and FromStored, which
 * keep their bits in SQLite's signed 64-bit integers. Ordering compares kind first, then the
 * signed Ordered tuple, so it agrees with how SQLite sorts the stored columns. TStatement owns one
 * prepared statement and is stepped once per Run.
 */
#include "DigestRows.h"

#include <cstring>

namespace digestrows {

// Equality uses the same signed tuple as KeyBefore, so two keys are the same exactly when neither
// sorts before the other.
bool SameKey(const TDigestKey& a, const TDigestKey& b)
{
    return Ordered(a) == Ordered(b);
}

bool StoredBefore(TDigestKind kindA, const TDigestKey& a, TDigestKind kindB, const TDigestKey& b)
{
    // For example, a Whole (0) key sorts before every Partial (1) key, whatever their sizes.
    return kindA != kindB ? kindA < kindB : KeyBefore(a, b);
}

TDigestKey KeyAt(sqlite3_stmt* row, int first)
{
    TDigestKey key;
    // FromStored undoes AsStored bit for bit: a device number of 2^63, stored as -2^63, comes back
    // as 2^63.
    key.Device = FromStored(sqlite3_column_int64(row, first));
    key.Inode = FromStored(sqlite3_column_int64(row, first + 1));
    key.Size = sqlite3_column_int64(row, first + 2);
    key.ModifiedNs = sqlite3_column_int64(row, first + 3);
    key.ChangedNs = sqlite3_column_int64(row, first + 4);
    key.BornNs = sqlite3_column_int64(row, first + 5);
    key.FileSystem = FromStored(sqlite3_column_int64(row, first + 6));
    key.Mount = FromStored(sqlite3_column_int64(row, first + 7));
    return key;
}

bool ReadValue(sqlite3_stmt* row, int first, TStoredValue& value)
{
    // Sample and SeenDay are filled before the digest is checked, so they are set even when false
    // is returned.
    value.Sample = static_cast<quint32>(sqlite3_column_int64(row, first + 1));
    value.SeenDay = sqlite3_column_int64(row, first + 2);
    const void* blob = sqlite3_column_blob(row, first);
    // A NULL column gives a null blob; it and any length other than 16 make the row unusable.
    if (!blob || sqlite3_column_bytes(row, first) != static_cast<int>(value.Digest.size()))
        return false;
    std::memcpy(value.Digest.data(), blob, value.Digest.size());
    return true;
}

TStatement::TStatement(sqlite3* db, const char* sql)
{
    // On failure the pointer is cleared so Valid() reports false; finalizing a null statement is a
    // no-op in SQLite.
    if (sqlite3_prepare_v2(db, sql, -1, &fStatement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(fStatement);
        fStatement = nullptr;
    }
}

void TStatement::BindKey(int first, TDigestKind kind, const TDigestKey& key) const
{
    // The kind takes parameter `first` and the key's fields the eight after it, so the SQL must
    // list its placeholders in this order.
    sqlite3_bind_int(fStatement, first, static_cast<int>(kind));
    sqlite3_bind_int64(fStatement, first + 1, AsStored(key.Device));
    sqlite3_bind_int64(fStatement, first + 2, AsStored(key.Inode));
    sqlite3_bind_int64(fStatement, first + 3, key.Size);
    sqlite3_bind_int64(fStatement, first + 4, key.ModifiedNs);
    sqlite3_bind_int64(fStatement, first + 5, key.ChangedNs);
    sqlite3_bind_int64(fStatement, first + 6, key.BornNs);
    sqlite3_bind_int64(fStatement, first + 7, AsStored(key.FileSystem));
    sqlite3_bind_int64(fStatement, first + 8, AsStored(key.Mount));
}

int TStatement::Run() const
{
    const int rc = sqlite3_step(fStatement);
    // Resetting right after the step lets the caller bind new values and run again; SQLite keeps
    // the old bindings until they are replaced.
    sqlite3_reset(fStatement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace digestrows

// SQLite compares the stored, signed values.
bool KeyBefore(const TDigestKey& a, const TDigestKey& b)
{
    // The comparison is lexicographic: sizes 10 and 20 decide at once, and only equal sizes go on
    // to compare the device.
    return digestrows::Ordered(a) < digestrows::Ordered(b);
}
