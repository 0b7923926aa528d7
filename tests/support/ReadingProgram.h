#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QString>

#include <sys/wait.h>
#include <unistd.h>

namespace nx::test {

// Another copy of this program reading a database: a child process that connects as the
// program does, runs `sql`, and keeps its connection, with whatever locks it holds, until it is
// released. Started before this process connects to the file, so that the child knows of no
// connection of ours to it.
class ReadingProgram {
  public:
    ReadingProgram() = default;
    ReadingProgram(const ReadingProgram&) = delete;
    ReadingProgram& operator=(const ReadingProgram&) = delete;
    ~ReadingProgram() { release(); }

    // True once the child has read.
    bool start(const QString& path, const char* sql) {
        release();
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            SqliteDatabase db;
            char ok = db.Connect(path) && db.SQLSelect(sql) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            (void)!::read(done[0], &ok, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        if (pid_ < 0) {
            ::close(ready[0]);
            ::close(done[1]);
            return false;
        }
        done_ = done[1];
        char ok = '0';
        const bool read = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        return read;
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
