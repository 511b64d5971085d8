// SPDX-License-Identifier: MIT
// SIGPIPE and SIGXFSZ kept from ending the program: the write that raised one fails instead.
#pragma once

// Gives SIGPIPE (a pipe whose reader has gone) and SIGXFSZ (past the file-size limit) a handler
// that does nothing, so that the write that raised one fails with an error the letter's writer
// reports, and tells the writer so, which then need not block them around each write.
void keepWriteSignalsFromEndingProgram();
