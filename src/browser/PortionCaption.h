#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QString>

namespace nx {

// The portions text of the food details from the food's CSM rows. When the first row's DeeBee is
// "NZFfL" that row alone gives up to two portions (Portion1/Weight1 and Portion2/Weight2, each
// only when its description is not empty); otherwise each row gives one (Portion1/Weight1),
// the first only when its description is not empty, at most seven rows. Each entry reads
// "<portion> = <weight> gm"; entries are joined by "; ". Texts are shown as stored.
QString PortionCaption(const RecordSet& measures);

} // namespace nx
