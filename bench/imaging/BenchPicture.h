#pragma once
// What the imaging benchmarks share: one generated picture and a way to time
// an operation of the table on it.
#include "imaging/Operations.h"

namespace lumora::bench {

// A 6000 x 4000 RGB picture (smooth shapes, edges and noise), made the same
// way on every run so run.sh can hand the peer programs the same pixels.
const QImage &benchPicture();

// Registers a benchmark called `name` that times applyOperation(id, ...) on
// benchPicture(). Meant for namespace-scope initialisers:
//   const bool registered = (registerOperation(...), ...);
bool registerOperation(const char *name, const char *id, const imaging::OperationParams &params);

} // namespace lumora::bench
