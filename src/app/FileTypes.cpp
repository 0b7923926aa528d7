/*
 * The diet type is built once, on the first call, and that instance is returned after.
 */
#include "app/FileTypes.h"

namespace FileTypes {

const FileType& Diet() {
    static const FileType diet{QStringLiteral("Diet"), QStringLiteral(".nx2"),
                               QStringLiteral("KTVQ")};
    return diet;
}

} // namespace FileTypes
