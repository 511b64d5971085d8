// SPDX-License-Identifier: MIT
#include "writesignals.h"

#include "flame/textfile.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace {

#ifndef _WIN32
// The write that raised the signal fails with EPIPE or EFBIG, which says it all.
void ignoreSignal(int)
{
}
#endif

} // namespace

void keepWriteSignalsFromEndingProgram()
{
#ifndef _WIN32
    // A handler, not SIG_IGN: a program started from this one would inherit an ignored signal,
    // where a handler goes back to the default at its start. SA_RESTART: a call that the signal
    // interrupts goes on as if it had not come.
    struct sigaction action = {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGPIPE, SIGXFSZ})
        ::sigaction(signal, &action, nullptr);
#endif
    flame::programHandlesWriteSignals();
}
