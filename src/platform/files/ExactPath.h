#pragma once

#include "platform/files/FollowLinks.h"

#include <QByteArray>

namespace nx {

// The one path of a file, however it was reached: its folder's path without links, and every
// name in it spelled as its folder lists it, so a file named through a link, through the link's
// target, or in other letters' case on a file system that ignores case has the same exact path.
// A name whose folder can't be listed stays as it was given; "" where the folder's path is
// unknown.
QByteArray ExactPathOf(const FileInFolder& place);

// The name a folder lists for the file `name` finds there: `name` itself where it is listed,
// otherwise the entry of the same file whose name differs from it only in letters' case.
QByteArray ExactName(int folder, const QByteArray& name);

} // namespace nx
