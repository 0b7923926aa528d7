/*
 * Resolves a path to an absolute one by walking it name by name, with the folder reached so far in
 * one string and the names still to walk in a list. Each symbolic link is checked against the
 * protected-symlinks rule, and its target's names go in front of the rest, starting from the root
 * when the target is absolute. A '..' just drops the last resolved name, which holds no links by
 * then.
 */
#include "platform/FollowLinks.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {
namespace {

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int MostLinks = 40;

QList<QByteArray> Names(const QByteArray& path) {
    QList<QByteArray> names = path.split('/');
    // Doubled or edge slashes give empty names; e.g. "/a//./b/" gives a and b.
    names.removeIf([](const QByteArray& name) { return name.isEmpty() || name == "."; });
    return names;
}

std::optional<QByteArray> WorkingFolder() {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return std::nullopt;
    QByteArray folder(cwd);
    std::free(cwd);
    return folder;
}

std::optional<QByteArray> LinkTarget(const QByteArray& link, off_t size) {
    // A link size of 0 falls back to PATH_MAX. readlink adds no NUL, so the array is cut to what
    // it read.
    QByteArray target(qsizetype(size > 0 ? size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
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

} // namespace

std::optional<QByteArray> FollowLinksSafely(const QByteArray& path, QString* reason) {
    auto fail = [reason](int code) -> std::optional<QByteArray> {
        *reason = qt_error_string(code);
        return std::nullopt;
    };
    QList<QByteArray> rest = Names(path);
    if (!path.startsWith('/')) {
        const std::optional<QByteArray> cwd = WorkingFolder();
        if (!cwd)
            return fail(errno);
        rest = Names(*cwd) + rest;
    }
    QByteArray resolved; // empty: the root folder
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray name = rest.takeFirst();
        if (name == "..") {
            // At the root this stays empty, so "/.." resolves to "/".
            resolved.truncate(std::max<qsizetype>(0, resolved.lastIndexOf('/')));
            continue;
        }
        const QByteArray candidate = resolved + '/' + name;
        struct stat st;
        if (::lstat(candidate.constData(), &st) != 0) {
            // Only a missing last name is allowed; a missing folder earlier in the path fails.
            if (errno == ENOENT && rest.isEmpty())
                return candidate;
            return fail(errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            resolved = candidate;
            continue;
        }
        struct stat folder;
        // Links are counted over the whole walk, not per name, so a link loop ends in ELOOP.
        if (++links > MostLinks)
            return fail(ELOOP);
        if (::stat(resolved.isEmpty() ? "/" : resolved.constData(), &folder) != 0)
            return fail(errno);
        if (!MayFollow(st, folder)) {
            *reason = QString::fromLatin1(UnsafeLinkReason);
            return std::nullopt;
        }
        const std::optional<QByteArray> target = LinkTarget(candidate, st.st_size);
        if (!target)
            return fail(errno);
        if (target->startsWith('/'))
            resolved.clear();
        // A relative target is walked from the link's own folder, which resolved still names.
        rest = Names(*target) + rest;
    }
    return resolved.isEmpty() ? QByteArray("/") : resolved;
}

} // namespace nx
