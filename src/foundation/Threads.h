#pragma once

#include <functional>

// How many threads side-by-side work may use: the machine's cores, at most 8.
int WorkerThreads();

// Runs Work(0) .. Work(Count - 1) side by side: Work(0) on this thread, the
// others on threads of their own while the system hands them out and on this
// thread after Work(0) once it does not. Returns when all are done; the first
// exception any of them threw is thrown again here.
void RunSideBySide(int Count, const std::function<void(int)>& Work);
