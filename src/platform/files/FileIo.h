#pragma once

// The system calls the safe saves are built from: descriptors that close on every path and whole
// writes that never leave a file beginning like a complete one.
#include <QByteArray>

#include <dirent.h>
#include <sys/types.h>
#include <utility>

namespace nx {

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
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

// A listing of the folder a descriptor (O_PATH too) leads to, for readdir and closedir; nullptr
// where it can't be listed.
DIR* OpenListing(int folder);

bool WriteAllAt(int fd, const char* data, qsizetype size, off_t offset);

// Makes `to` hold `bytes` and puts it on the disk. The first bytes are written last, after the
// rest is on the disk, and a NUL stands in for them until then (with a `mark`, a NUL, the mark
// and a NUL): a write cut short (a crash, a power loss) never leaves a file that begins like a
// complete one, and the mark tells which write it was.
bool WriteContent(int to, const QByteArray& bytes, const QByteArray& mark = {});

// The same for the content of the file `from`, read in pieces.
bool CopyContent(int from, int to, const QByteArray& mark = {});

} // namespace nx
