#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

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
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            sqlite3* db = nullptr;
            char ok = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                                  SQLITE_OK &&
                              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                          ? '1'
                          : '0';
            (void)!::write(ready[1], &ok, 1);
            if (later) {
                ::usleep(useconds_t(laterMs) * 1000);
                sqlite3_exec(db, later, nullptr, nullptr, nullptr);
            }
            (void)!::read(done[0], &ok, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char ok = '0';
        const bool started = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        return started;
    }

    void release() {
        if (pid_ > 0) {
            ::close(done_);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int done_ = -1;
};

} // namespace nx::test
