#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <functional>

#include <cerrno>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nx::test {

// Another process that opens a database for writing, runs `sql` and keeps its connection, with
// whatever locks the statement took, until it is released. With `later`, it runs that too
// `laterMs` milliseconds after it reported itself ready (a COMMIT that lets a lock go, say).
class OtherProgram {
  public:
    OtherProgram() = default;
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram() { release(); }

    bool start(const QString& path, const char* sql, const char* later = nullptr, int laterMs = 0) {
        return run(path, sql, [later, laterMs](sqlite3* db, int, int) {
            if (later) {
                ::usleep(useconds_t(laterMs) * 1000);
                sqlite3_exec(db, later, nullptr, nullptr, nullptr);
            }
        });
    }

    // Like start, but runs `later` `laterMs` milliseconds after letGo() rather than after it was
    // ready, so a lock is held for a time from a moment the test chooses, however late that comes
    // on a busy machine. Without `later`, or never let go, it holds until it is released.
    bool startHolding(const QString& path, const char* sql, const char* later, int laterMs) {
        return run(path, sql, [later, laterMs](sqlite3* db, int released, int go) {
            pollfd wait[2]{{go, POLLIN, 0}, {released, POLLIN, 0}};
            while (::poll(wait, 2, -1) < 0 && errno == EINTR) {
            }
            if (later && (wait[0].revents & POLLIN)) {
                ::usleep(useconds_t(laterMs) * 1000);
                sqlite3_exec(db, later, nullptr, nullptr, nullptr);
            }
        });
    }
    void letGo() {
        if (pid_ > 0)
            (void)!::write(go_, "g", 1);
    }

    // Runs `sql`, then each of `rounds` in turn and over again, as fast as it can, until it is
    // released.
    bool startRepeating(const QString& path, const char* sql, const QList<QByteArray>& rounds) {
        return run(path, sql, [rounds](sqlite3* db, int released, int) {
            pollfd done{released, POLLIN, 0};
            for (qsizetype i = 0; ::poll(&done, 1, 0) == 0; i = (i + 1) % rounds.size())
                sqlite3_exec(db, rounds[i].constData(), nullptr, nullptr, nullptr);
        });
    }

    void release() {
        if (pid_ > 0) {
            ::close(done_);
            ::close(go_);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    // Forks the other process; once `sql` ran, it reports, runs `then` with the descriptors
    // that tell it it is released and that it is let go, and waits to be released.
    bool run(const QString& path, const char* sql,
             const std::function<void(sqlite3*, int, int)>& then) {
        release();
        int ready[2], done[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0 || ::pipe(go) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            ::close(go[1]);
            sqlite3* db = nullptr;
            char ok = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                                  SQLITE_OK &&
                              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                          ? '1'
                          : '0';
            (void)!::write(ready[1], &ok, 1);
            then(db, done[0], go[0]);
            (void)!::read(done[0], &ok, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        ::close(go[0]);
        done_ = done[1];
        go_ = go[1];
        char ok = '0';
        const bool started = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        return started;
    }

    pid_t pid_ = -1;
    int done_ = -1;
    int go_ = -1;
};

} // namespace nx::test
