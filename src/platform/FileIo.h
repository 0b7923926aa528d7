#pragma once

// The system calls the safe saves are built from: descriptors that close on every path, whole
// writes, and temporary files beside the file they will replace.
#include <QByteArray>

#include <sys/types.h>
#include <utility>

namespace nx {

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    int release() { return std::exchange(fd_, -1); }
    bool close();

  private:
    int fd_;
};

// A file created beside `target` under a name nobody else uses, removed again unless it was
// renamed over the target.
class TemporaryBeside {
  public:
    TemporaryBeside(const QByteArray& target, mode_t mode);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }
    // Takes the target's place; errno tells why when it fails.
    bool renameOver();

  private:
    QByteArray target_;
    QByteArray name_;
    Descriptor fd_;
    bool created_ = false;
    bool renamed_ = false;
};

bool WriteAllAt(int fd, const char* data, qsizetype size, off_t offset);

// Makes `to` hold `bytes` and puts it on the disk. The first byte is written last, after the rest
// is on the disk, and a NUL stands in for it until then: a write cut short (a crash, a power
// loss) never leaves a file that begins like a complete one.
bool WriteContent(int to, const QByteArray& bytes);

// The same for the content of the file `from`, read in pieces.
bool CopyContent(int from, int to);

} // namespace nx
