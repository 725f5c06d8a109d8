// The computer's thinking runs below everything else, so that the window's
// thread always gets a core at once when it has work.
#pragma once

namespace torvanel {

// Lowers the calling thread to the lowest priority the system offers: on
// Linux the idle class (SCHED_IDLE), else the highest niceness. True when it
// was lowered.
bool LowerThisThreadPriority();

}  // namespace torvanel
