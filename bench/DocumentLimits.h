#pragma once

#include "BenchModals.h"

#include <QString>

class Nutrofex;

namespace nx::bench {

// Documents at and past each limit of a diet, each opened through the real window in a process
// of its own (this program, started with `--document-limit=<file>`): the time Open Diet takes
// and the peak memory, and at the row limit the time and peak memory of each analysis shown.
// Prints the table; false when a case went otherwise than planned.
bool RunDocumentLimits(const QString& folder);

// The child's side: opens `path` and prints what it measured.
int OpenDocumentAtALimit(Nutrofex& window, BenchModals& modals, const QString& path);

} // namespace nx::bench
