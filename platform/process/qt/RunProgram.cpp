// Running an outside program over QProcess: the program and its arguments go to the operating
// system as a list (execve), so no shell ever reads a file name, and the wait is a loop of short
// waits that lets the window breathe and can be ended by a time-out or the caller.
#include "platform/process/RunProgram.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace process {

namespace {

// How long a program may take to answer a polite end before it is killed.
constexpr int kTerminateGraceMs = 2000;
constexpr int kStepMs = 100;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Ends a running program: first asked politely, then killed; waits for it to be gone so that
// no half-written page is still being written when the caller clears its folder.
void EndProgram(QProcess& program) {
    program.terminate();
    if (program.waitForFinished(kTerminateGraceMs)) {
        return;
    }
    program.kill();
    program.waitForFinished(-1);
}

} // namespace

std::vector<std::u16string> SplitCommandLine(const std::u16string& line) {
    std::vector<std::u16string> words;
    std::u16string word;
    bool inWord = false; // a word has begun (a pair of quotes alone makes an empty word)
    bool quoted = false;
    for (const char16_t c : line) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (IsBlank(c) && !quoted) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

RunResult RunAndWait(const std::u16string& program, const std::vector<std::u16string>& arguments,
                     const RunOptions& options, int* exitCode) {
    if (program.empty()) {
        return RunResult::FailedToStart;
    }
    const QString name = QString::fromStdU16String(program);
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::u16string& a : arguments) {
        args.push_back(QString::fromStdU16String(a));
    }

    if (!options.wait) {
        // Detached: the program outlives this call and is not ours to end.
        return QProcess::startDetached(name, args) ? RunResult::Finished : RunResult::FailedToStart;
    }

    QProcess child;
    // Nothing to read and nothing to keep: a chatty converter can neither block on a full pipe
    // nor fill memory with its messages.
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(name, args, QIODevice::NotOpen);
    if (!child.waitForStarted(-1)) {
        return RunResult::FailedToStart;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + options.timeout;
    for (;;) {
        if (child.waitForFinished(kStepMs) || child.state() == QProcess::NotRunning) {
            break;
        }
        if (options.pump) {
            options.pump();
        }
        if (options.cancelled && options.cancelled()) {
            EndProgram(child);
            return RunResult::Cancelled;
        }
        if (Clock::now() >= deadline) {
            EndProgram(child);
            return RunResult::TimedOut;
        }
    }
    if (exitCode != nullptr) {
        // A program ended by a signal has no exit code of its own.
        *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }
    return RunResult::Finished;
}

} // namespace process
