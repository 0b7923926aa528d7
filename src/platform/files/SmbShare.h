#pragma once

namespace nx {

// Whether an open file or folder is on an SMB share, which differs from other file systems where
// a save meets it: its server refuses to rename over a file anyone holds open (and the Linux
// client then deletes that file), and its client reports a lock another holds as EACCES.
bool OnSmbShare(int fd);

} // namespace nx
