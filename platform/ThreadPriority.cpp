/*
 * Moves an existing std::thread to SCHED_FIFO at its highest priority through the native pthread
 * handle.
 */
#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

bool ThreadPriority::RequestTimeCritical(std::thread& thread) {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (param.sched_priority < 0) {
        return false;
    }
    return pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param) == 0;
}
