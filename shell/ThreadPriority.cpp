#include "shell/ThreadPriority.h"

#if defined(__unix__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace torvanel {

bool LowerThisThreadPriority() {
#if defined(__unix__)
#if defined(SCHED_BATCH)
    // The batch class is never favoured at a wake-up, so the window's thread
    // goes first; unlike the idle class, it keeps an ordinary thread's share
    // of a busy machine (the idle class waited there 76 s for a turn that a
    // quiet machine thinks out in 0.3 s). Needs no privilege.
    sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_BATCH, &none) == 0) return true;
#endif
#if defined(SYS_gettid)
    // On Linux the niceness belongs to each thread, named by its own id.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5) == 0;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace torvanel
