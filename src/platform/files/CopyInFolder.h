#pragma once

#include "platform/files/FileIo.h"

#include <QByteArray>

#include <sys/types.h>

namespace nx {

// A new file in a folder that takes a name only once it is complete, so a crash or a kill while
// it is written leaves nothing in the folder. Where the file system allows it, and /proc can name
// it then, the file has no name at all until then (O_TMPFILE); elsewhere it has a short name of
// its own (".nutrofex-" and eight letters), removed again unless the file took its place. A kill
// can leave such a name behind, or, for the instant between naming an unnamed file and renaming
// it, a complete copy: the copy holds its lock while it exists, so the next save into the folder
// can tell one left behind from one in use, and removes it.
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

// Removes the copies saves into the folder left behind: the user's own, by their name, no longer
// in use. Nothing happens where the folder can't be listed.
void RemoveAbandonedCopies(int folder);

// `count` letters and digits picked at random, for names nobody else uses.
QByteArray RandomLetters(int count);

// Whether `text` is `count` letters and digits, as RandomLetters gives them.
bool AreRandomLetters(QByteArrayView text, int count);

} // namespace nx
