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
#if defined(SCHED_IDLE)
    // The idle class runs only where no ordinary thread wants the core, and
    // an ordinary thread that wakes preempts it at once. Lowering needs no
    // privilege.
    sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0) return true;
#endif
#if defined(SYS_gettid)
    // On Linux the niceness belongs to each thread, named by its own id.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19) == 0;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace torvanel
