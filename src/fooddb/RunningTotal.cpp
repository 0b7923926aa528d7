#include "fooddb/RunningTotal.h"

#include "platform/TextNumber.h"

namespace nx {

QString RunningTotal::text(const QString& pattern) const {
    return Format(sum, pattern);
}

QString RunningTotal::textOr(const QString& pattern, const QString& unchanged) const {
    return any ? text(pattern) : unchanged;
}

} // namespace nx
