// Running an outside program (a PDF page renderer) and waiting for its end without freezing
// the window: the program is started from an argument list, never through a shell, so blanks
// and shell characters in file names are passed as they are; the wait has a time-out and can
// be cancelled, and both end the program.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace process {

// Splits a configured command line into the program and its arguments: blanks separate words,
// a pair of double quotes keeps blanks inside one word (the quotes themselves are dropped).
std::vector<std::u16string> SplitCommandLine(const std::u16string& line);

enum class RunResult {
    Finished,      // the program ended by itself (whatever its exit code)
    FailedToStart, // no such program, or it could not be started
    TimedOut,      // still running at the time-out: it was ended
    Cancelled,     // the caller's cancel check said so: it was ended
};

struct RunOptions {
    bool wait = true; // false: start the program and return at once
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};
    // Called about every 100 ms while waiting; lets pending window messages run.
    std::function<void()> pump;
    // Asked about every 100 ms while waiting; true ends the program.
    std::function<bool()> cancelled;
};

// Starts `program` (a path, or a name looked up on the search path) with `arguments`, its window
// hidden (no console is attached), and with `wait` waits until it ends. `exitCode` receives
// the exit code when the result is Finished (-1 for a program ended by a signal). The
// program's standard input, output and error are the null device.
RunResult RunAndWait(const std::u16string& program, const std::vector<std::u16string>& arguments,
                     const RunOptions& options, int* exitCode = nullptr);

} // namespace process
