#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace nx::test {

// Runs `body` in a child process; gives what it returns, or why the child failed (ended by a
// signal: "<child failed, status N>").
inline QString InChild(const std::function<QString()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("<no fork>");
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray out = body().toUtf8();
        const ssize_t written = ::write(channel[1], out.constData(), size_t(out.size()));
        ::_exit(written == out.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed, status %1>").arg(status);
    return QString::fromUtf8(out);
}

} // namespace nx::test
