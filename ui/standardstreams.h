// SPDX-License-Identifier: MIT
// The standard streams made sure of before anything else opens a file.
#pragma once

// Opens /dev/null as each of standard input, output and error that the program was started
// without. Otherwise the next file opened takes its place: the X connection as standard error
// would receive Qt's warnings into the protocol stream, and the window would never appear.
void openClosedStandardStreams();
