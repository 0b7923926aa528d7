#include "platform/files/FileIdentity.h"

#include <QList>

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace nx {
namespace {

// The kernel removes it on every write and change of owner, so it is given last.
constexpr char CapabilityAttribute[] = "security.capability";

// The names in a list that listxattr gives; a file system without extended attributes has none.
template <typename List> std::optional<QList<QByteArray>> AttributeNames(List list) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, '\0');
        const ssize_t n = list(names.data(), size_t(size));
        if (n < 0 && errno == ERANGE) // grew in between
            continue;
        if (n < 0)
            return std::nullopt;
        names.truncate(n);
        QList<QByteArray> split = names.split('\0');
        split.removeAll(QByteArray());
        return split;
    }
}

std::optional<QList<QByteArray>> AttributeNamesOf(int file) {
    return AttributeNames(
        [file](char* list, size_t size) { return ::flistxattr(file, list, size); });
}

std::optional<QByteArray> AttributeValue(int file, const QByteArray& name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(file, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t n = ::fgetxattr(file, name.constData(), value.data(), size_t(size));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return std::nullopt;
        value.truncate(n);
        return value;
    }
}

bool CopyExtendedAttributes(int original, int copy) {
    auto wanted = AttributeNamesOf(original);
    const auto present = AttributeNamesOf(copy);
    if (!wanted || !present)
        return false;
    wanted->removeAll(QByteArray(CapabilityAttribute));
    for (const QByteArray& name : *present)
        if (!wanted->contains(name) && ::fremovexattr(copy, name.constData()) != 0)
            return false;
    for (const QByteArray& name : *wanted) {
        const std::optional<QByteArray> value = AttributeValue(original, name);
        if (!value ||
            ::fsetxattr(copy, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool GiveOwnerAndAttributes(int copy, int original, const struct stat& old) {
    // The owner first, since a change of owner clears what depends on it; the ACL before the
    // mode, which is set later and is what the file's ACL agrees with.
    return ::fchown(copy, old.st_uid, old.st_gid) == 0 && CopyExtendedAttributes(original, copy);
}

std::optional<WriteClearedRights> ReadWriteClearedRights(int file, const struct stat& st) {
    WriteClearedRights rights;
    rights.mode = st.st_mode & 07777;
    const auto names = AttributeNamesOf(file);
    if (!names)
        return std::nullopt;
    if (names->contains(QByteArray(CapabilityAttribute))) {
        rights.capability = AttributeValue(file, CapabilityAttribute);
        if (!rights.capability)
            return std::nullopt;
    }
    return rights;
}

bool SetWriteClearedRights(int file, const WriteClearedRights& rights) {
    struct stat now;
    if (::fstat(file, &now) != 0 ||
        ((now.st_mode & 07777) != rights.mode && ::fchmod(file, rights.mode) != 0))
        return false;
    const QByteArray& value = rights.capability.value_or(QByteArray());
    return !rights.capability ||
           ::fsetxattr(file, CapabilityAttribute, value.constData(), size_t(value.size()), 0) == 0;
}

bool HasOwnerAndMode(int copy, const struct stat& old) {
    // The kernel quietly drops a setgid bit for a group the user is not in; it drops it just the
    // same from the file itself on the user's first write, so that is no reason to keep it.
    struct stat now;
    return ::fstat(copy, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           ((now.st_mode ^ old.st_mode) & 07777 & ~S_ISGID) == 0;
}

} // namespace nx
