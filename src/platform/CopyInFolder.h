#pragma once

#include "platform/FileIo.h"

#include <QByteArray>

#include <sys/types.h>

namespace nx {

// A new file in a folder that takes a name only once it is complete, so a crash or a kill while
// it is written leaves nothing in the folder. Where the file system allows it the file has no
// name at all until then (O_TMPFILE); elsewhere it has a short name of its own, removed again
// unless the file took its place.
class CopyInFolder {
  public:
    CopyInFolder(int folder, mode_t mode);
    ~CopyInFolder();
    CopyInFolder(const CopyInFolder&) = delete;
    CopyInFolder& operator=(const CopyInFolder&) = delete;
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    // Puts the copy on the disk and gives it `name` in its folder, replacing any file of that
    // name at once; errno tells why when it fails. The descriptor stays open.
    bool replace(const QByteArray& name);

  private:
    bool nameItself();

    int folder_;
    Descriptor fd_;
    QByteArray ownName_; // the copy's own name while it has one
};

// `count` letters and digits picked at random, for names nobody else uses.
QByteArray RandomLetters(int count);

} // namespace nx
