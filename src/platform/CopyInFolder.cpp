#include "platform/CopyInFolder.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace nx {
namespace {

constexpr int MostAttempts = 100;

// O_TMPFILE is missing from the kernel (EISDIR) or from the file system (EOPNOTSUPP).
bool NoUnnamedFiles(int code) {
    return code == EOPNOTSUPP || code == EISDIR || code == EINVAL;
}

// Short, so any name the folder takes can still be given to the file it replaces.
QByteArray ShortUniqueName() {
    return ".nutrofex-" + RandomLetters(8);
}

} // namespace

QByteArray RandomLetters(int count) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(count, '\0');
    for (char& c : random)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return random;
}

CopyInFolder::CopyInFolder(int folder, mode_t mode) : folder_(folder) {
    fd_.reset(::openat(folder, ".", O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, mode));
    if (fd_.valid() || !NoUnnamedFiles(errno))
        return;
    for (int attempt = 0; attempt < MostAttempts && !fd_.valid(); ++attempt) {
        const QByteArray name = ShortUniqueName();
        fd_.reset(::openat(folder, name.constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
        if (fd_.valid())
            ownName_ = name;
        else if (errno != EEXIST)
            break;
    }
}

CopyInFolder::~CopyInFolder() {
    if (ownName_.isEmpty())
        return;
    const int code = errno;
    ::unlinkat(folder_, ownName_.constData(), 0);
    errno = code;
}

// An unnamed file is linked in through /proc: linkat with AT_EMPTY_PATH would need a privilege.
bool CopyInFolder::nameItself() {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
    for (int attempt = 0; attempt < MostAttempts; ++attempt) {
        const QByteArray name = ShortUniqueName();
        if (::linkat(AT_FDCWD, self.constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            ownName_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CopyInFolder::replace(const QByteArray& name) {
    if (::fsync(fd_.get()) != 0 || (ownName_.isEmpty() && !nameItself()))
        return false;
    if (::renameat(folder_, ownName_.constData(), folder_, name.constData()) != 0)
        return false;
    ownName_.clear();
    return true;
}

} // namespace nx
