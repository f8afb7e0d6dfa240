// The scaling family: a frame's cost per object at growing counts of one kind, and the growth between counts.
#pragma once

namespace Bench::Scale {

// The table of the scaling benchmarks that ran: per-frame cost per object at each count, and the exponent of the
// growth of the whole frame's cost from one count to the next (1 is linear).
void PrintTable();

}  // namespace Bench::Scale
