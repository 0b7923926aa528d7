#include "platform/files/SmbShare.h"

#include <algorithm>
#include <iterator>
#include <sys/statfs.h>

namespace nx {
namespace {

// The file system types statfs tells for SMB shares: the kernel's client for SMB1 (a vers=1.0
// mount) and for SMB2 and 3, and the old smbfs.
constexpr __fsword_t SmbFileSystems[] = {__fsword_t(0xFF534D42), __fsword_t(0xFE534D42),
                                         __fsword_t(0x517B)};

} // namespace

bool OnSmbShare(int fd) {
    struct statfs fs;
    return ::fstatfs(fd, &fs) == 0 &&
           std::find(std::begin(SmbFileSystems), std::end(SmbFileSystems), fs.f_type) !=
               std::end(SmbFileSystems);
}

} // namespace nx
