/*
 * Captures a file's owner, group, permission bits, access and modification times, and extended
 * attributes from an open descriptor. It can put them back on another descriptor and convert them
 * to and from JSON. Read fills the fields through fstat and the xattr calls. ApplyTo writes them
 * in an order where a later step does not undo an earlier one. ToJson and FromJson carry the same
 * fields, with attribute names and values in Base64 and the nanosecond times as decimal text.
 */
#include "FileMetadata.h"

#include <cerrno>
#include <QJsonArray>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

qint64 Nanoseconds(const timespec& time)
{
    // For example, 1 s and 5 ns give 1000000005.
    return static_cast<qint64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

timespec Timespec(qint64 ns)
{
    timespec time{};
    // Division truncates toward zero, so a negative count leaves a negative remainder, and a
    // second is borrowed: -1 ns first gives 0 s and -1 ns, which becomes -1 s and 999999999 ns.
    time.tv_sec = static_cast<time_t>(ns / 1000000000);
    time.tv_nsec = static_cast<long>(ns % 1000000000);
    if (time.tv_nsec < 0) {
        time.tv_nsec += 1000000000;
        --time.tv_sec;
    }
    return time;
}

// The whole of a list or value call that reports the size it needs; sizes may grow between
// the calls, so it asks again then.
template <typename TCall> bool ReadSized(TCall call, QByteArray* out, int* error)
{
    // Each attempt asks for the size with a null buffer, then reads. ERANGE means the data grew in
    // between, so the loop tries again. After four such attempts it gives up with ERANGE.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            *error = errno;
            return false;
        }
        out->resize(size);
        const ssize_t got = call(out->data(), size_t(size));
        if (got >= 0) {
            // The second call may return less than the size it first reported, so the buffer
            // shrinks to what was read.
            out->resize(got);
            return true;
        }
        if (errno != ERANGE) {
            *error = errno;
            return false;
        }
    }
    *error = ERANGE;
    return false;
}

} // namespace

bool TFileMetadata::Read(int fd, int* error)
{
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0) {
        *error = errno;
        return false;
    }
    Owner = info.st_uid;
    Group = info.st_gid;
    // The mask keeps the permission bits together with the setuid, setgid and sticky bits, and
    // drops the file type.
    Mode = info.st_mode & 07777;
    AccessedNs = Nanoseconds(info.st_atim);
    ModifiedNs = Nanoseconds(info.st_mtim);
    Attributes.clear();
    QByteArray names;
    if (!ReadSized([fd](char* buffer, size_t size) { return flistxattr(fd, buffer, size); }, &names,
                   error)) {
        // A file system without extended attributes has none to keep.
        if (*error != ENOTSUP)
            return false;
        names.clear();
    }
    // flistxattr ends every name with a NUL, so the split yields a trailing empty piece, which is
    // skipped.
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (!ReadSized(
                [fd, &name](char* buffer, size_t size) {
                    return fgetxattr(fd, name.constData(), buffer, size);
                },
                &value, error)) {
            if (*error == ENODATA)
                continue; // removed meanwhile
            return false;
        }
        Attributes.append({name, value});
    }
    return true;
}

bool TFileMetadata::ApplyTo(int fd, int* error) const
{
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0) {
        *error = errno;
        return false;
    }
    // Only a change needs the right to make it; chown also drops set-id bits, so mode after.
    if ((info.st_uid != Owner || info.st_gid != Group) && fchown(fd, Owner, Group) != 0) {
        *error = errno;
        return false;
    }
    // fchmod always runs, so set-id bits that fchown cleared are restored from Mode.
    if (fchmod(fd, Mode) != 0) {
        *error = errno;
        return false;
    }
    for (const auto& [name, value] : Attributes) {
        // With flags 0, each attribute is created or replaced. The first one that fails stops the
        // apply, and any after it are not set.
        if (fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            *error = errno;
            return false;
        }
    }
    // futimens takes the access time first and the modification time second.
    const timespec times[2] = {Timespec(AccessedNs), Timespec(ModifiedNs)};
    if (futimens(fd, times) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

QJsonObject TFileMetadata::ToJson() const
{
    // Attribute names and values are raw bytes, so both are stored as Base64 text.
    QJsonArray attributes;
    for (const auto& [name, value] : Attributes)
        attributes.append(
            QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name.toBase64())},
                        {QStringLiteral("value"), QString::fromLatin1(value.toBase64())}});
    // Nanosecond times as text: a JSON number loses them past 2^53.
    return {{QStringLiteral("owner"), qint64(Owner)},
            {QStringLiteral("group"), qint64(Group)},
            {QStringLiteral("mode"), qint64(Mode)},
            {QStringLiteral("accessed"), QString::number(AccessedNs)},
            {QStringLiteral("modified"), QString::number(ModifiedNs)},
            {QStringLiteral("attributes"), attributes}};
}

TFileMetadata TFileMetadata::FromJson(const QJsonObject& object)
{
    TFileMetadata metadata;
    // A missing key gives 0 here. The times go through toString and toLongLong, so missing or
    // non-numeric text also gives 0.
    metadata.Owner = static_cast<uid_t>(object.value(QStringLiteral("owner")).toInteger());
    metadata.Group = static_cast<gid_t>(object.value(QStringLiteral("group")).toInteger());
    // The mode is masked again, so a value from JSON can never carry file-type bits.
    metadata.Mode = static_cast<mode_t>(object.value(QStringLiteral("mode")).toInteger() & 07777);
    metadata.AccessedNs = object.value(QStringLiteral("accessed")).toString().toLongLong();
    metadata.ModifiedNs = object.value(QStringLiteral("modified")).toString().toLongLong();
    for (const QJsonValue entry : object.value(QStringLiteral("attributes")).toArray()) {
        const QJsonObject attribute = entry.toObject();
        metadata.Attributes.append(
            {QByteArray::fromBase64(attribute.value(QStringLiteral("name")).toString().toLatin1()),
             QByteArray::fromBase64(
                 attribute.value(QStringLiteral("value")).toString().toLatin1())});
    }
    return metadata;
}
