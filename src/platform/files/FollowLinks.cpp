#include "platform/files/FollowLinks.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {
namespace {

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int MostLinks = 40;

QList<QByteArray> Names(const QByteArray& path) {
    QList<QByteArray> names = path.split('/');
    names.removeIf([](const QByteArray& name) { return name.isEmpty() || name == "."; });
    return names;
}

Descriptor OpenFolder(int at, const char* name) {
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<QByteArray> LinkTarget(int link, off_t size) {
    QByteArray target(qsizetype(size > 0 ? size : PATH_MAX), '\0');
    const ssize_t n = ::readlinkat(link, "", target.data(), size_t(target.size()));
    if (n < 0)
        return std::nullopt;
    target.truncate(n);
    return target;
}

// The kernel's protected-symlinks rule.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The names from the root to where the walk stands, as it steps and follows links.
class Walked {
  public:
    explicit Walked(const QByteArray& path) {
        if (path.startsWith('/'))
            return;
        char cwd[PATH_MAX];
        known_ = ::getcwd(cwd, sizeof cwd) != nullptr;
        if (known_)
            names_ = Names(cwd);
    }
    void fromRoot() { names_.clear(); }
    void into(const QByteArray& name) {
        if (name != "..")
            names_.append(name);
        else if (!names_.isEmpty())
            names_.removeLast();
    }
    QByteArray path() const { return known_ ? '/' + names_.join('/') : QByteArray(); }

  private:
    QList<QByteArray> names_;
    bool known_ = true;
};

} // namespace

std::optional<FileInFolder> FollowLinksSafely(const QByteArray& path, QString* reason) {
    auto fail = [reason](int code) -> std::optional<FileInFolder> {
        *reason = qt_error_string(code);
        return std::nullopt;
    };
    Descriptor folder = OpenFolder(AT_FDCWD, path.startsWith('/') ? "/" : ".");
    QList<QByteArray> rest = Names(path);
    Walked walked(path);
    int links = 0;
    while (folder.valid()) {
        if (rest.isEmpty())
            return FileInFolder{std::move(folder), ".", walked.path()};
        const QByteArray name = rest.takeFirst();
        Descriptor entry(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!entry.valid() || ::fstat(entry.get(), &st) != 0) {
            if (errno == ENOENT && rest.isEmpty())
                return FileInFolder{std::move(folder), name, walked.path()};
            return fail(errno);
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folderStat;
            if (++links > MostLinks)
                return fail(ELOOP);
            if (::fstat(folder.get(), &folderStat) != 0)
                return fail(errno);
            if (!MayFollow(st, folderStat)) {
                *reason = QString::fromLatin1(UnsafeLinkReason);
                return std::nullopt;
            }
            const std::optional<QByteArray> target = LinkTarget(entry.get(), st.st_size);
            if (!target)
                return fail(errno);
            if (target->startsWith('/')) {
                folder = OpenFolder(AT_FDCWD, "/");
                walked.fromRoot();
            }
            rest = Names(*target) + rest;
        } else if (rest.isEmpty()) {
            return FileInFolder{std::move(folder), name, walked.path()};
        } else if (!S_ISDIR(st.st_mode)) {
            return fail(ENOTDIR);
        } else {
            folder = std::move(entry);
            walked.into(name);
        }
    }
    return fail(errno);
}

} // namespace nx
