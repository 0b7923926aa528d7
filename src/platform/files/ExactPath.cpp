#include "platform/files/ExactPath.h"

#include <QList>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// As a file system that ignores case compares names; only the inode tells whether it does.
bool SameIgnoringCase(const QByteArray& a, const QByteArray& b) {
    return QString::compare(QString::fromUtf8(a), QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray ExactName(int folder, const QByteArray& name) {
    DIR* dir = OpenListing(folder);
    if (!dir)
        return name;
    QList<QByteArray> likeIt;
    bool listedAsGiven = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName == name) {
            listedAsGiven = true;
            break;
        }
        if (SameIgnoringCase(entryName, name))
            likeIt << entryName;
    }
    ::closedir(dir);
    struct stat given, st;
    if (listedAsGiven || likeIt.isEmpty() ||
        ::fstatat(folder, name.constData(), &given, AT_SYMLINK_NOFOLLOW) != 0)
        return name;
    for (const QByteArray& other : likeIt)
        if (::fstatat(folder, other.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(st, given))
            return other;
    return name;
}

QByteArray ExactPathOf(const FileInFolder& place) {
    if (place.folderPath.isEmpty())
        return {};
    QByteArray exact;
    Descriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& name : place.folderPath.split('/')) {
        if (name.isEmpty())
            continue;
        const QByteArray spelled = folder.valid() ? ExactName(folder.get(), name) : name;
        exact += '/' + spelled;
        if (folder.valid())
            folder.reset(::openat(folder.get(), spelled.constData(),
                                  O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return exact + '/' + ExactName(place.folder.get(), place.name);
}

} // namespace nx
