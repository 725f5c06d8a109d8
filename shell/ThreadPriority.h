// The computer's thinking yields to the window: the window's thread gets a
// core first whenever it wakes, and the search still has its fair share of
// a busy machine, so that its answer (the same on any machine) comes soon.
#pragma once

namespace torvanel {

// Puts the calling thread in the batch class (SCHED_BATCH) on Linux: a
// thread that wakes preempts it, and it keeps the share of an ordinary
// thread. Elsewhere, a mild niceness. True when it was set.
bool LowerThisThreadPriority();

}  // namespace torvanel
