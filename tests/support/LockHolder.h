#pragma once

#include "FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nx::test {

// Another program that holds the lock every save of a file takes. With `holdMs`, it reads the
// file after that long and then lets go; without, it holds the lock until it is ended. With
// `replacement`, it saves that by rename over the file before it lets go, as a save does.
class LockHolder {
  public:
    bool start(const QString& path, int holdMs, const QByteArray& replacement = QByteArray()) {
        int channel[2];
        if (::pipe(channel) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            const int fd = ::open(name.constData(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!::write(channel[1], &ok, 1);
            if (holdMs <= 0)
                for (;;)
                    ::pause();
            QThread::msleep(holdMs);
            const QByteArray seen = Bytes(path);
            const QString copy = path + QStringLiteral(".other");
            if (!replacement.isEmpty() &&
                !(WriteBytes(copy, replacement) &&
                  ::rename(QFile::encodeName(copy).constData(), name.constData()) == 0))
                ::_exit(1);
            (void)!::write(channel[1], seen.constData(), size_t(seen.size()));
            ::_exit(0);
        }
        ::close(channel[1]);
        out_ = channel[0];
        char ok = '0';
        return pid_ > 0 && ::read(out_, &ok, 1) == 1 && ok == '1';
    }
    // What the file held when the holder let go.
    QByteArray seenBeforeLettingGo() {
        QByteArray seen;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, n);
        return seen;
    }
    ~LockHolder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

} // namespace nx::test
