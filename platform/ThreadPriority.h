#pragma once

#include <thread>

// Asks for the highest real-time priority for a worker thread. Without the privilege the thread
// silently keeps its normal priority; the result only tells whether the request was granted.
class ThreadPriority {
public:
    static bool RequestTimeCritical(std::thread& thread);
};
