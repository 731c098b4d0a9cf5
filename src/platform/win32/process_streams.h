// The Windows process around the program: its arguments, the console of the program that
// started it, and its standard handles. The program is a GUI one, so it has no console of
// its own; a command started from a console writes to that console.
// Threads: the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ardvix::platform::win32 {

// The arguments after the program's name, from the UTF-16 command line, as UTF-8.
std::vector<std::string> ProgramArguments();

// True when the program was given a standard input (a pipe, a file or a console handle).
bool StandardInputInherited();

// Attaches to the console of the parent process, when it has one; true if it did.
bool AttachParentConsole();

// Points the C library's stdout and stderr at the attached console (the help and version
// texts are written with the C library).
void UseConsoleForCStreams();

// Writes text to the standard output or error: a console gets it as UTF-16 (Hangul shows
// whatever the console's code page), a pipe or a file the UTF-8 bytes. With no handle but an
// attached console, the console itself.
void WriteStandardOutput(const std::string& text, bool attached);
void WriteStandardError(const std::string& text, bool attached);

// One line of the standard input without its line end; nullopt at its end.
std::optional<std::string> ReadStandardLine();

}  // namespace ardvix::platform::win32
