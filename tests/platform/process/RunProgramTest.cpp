// Running an outside program: configured command lines split into words, arguments that reach
// the program exactly as given (no shell reads them), exit codes, programs that cannot start,
// and waits ended by a time-out or by the caller, after which the program is gone.
#include "platform/process/RunProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using process::RunResult;

std::u16string Wide(const QString& text) {
    return text.toStdU16String();
}

// Gives each test a temporary folder of its own, removed with the fixture, in which the scripts
// and the files they write live.
class RunProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // A folder whose name a shell would take apart.
        m_folder = m_dir.filePath(QString::fromUtf8("程序 $HOME; *"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    QString At(const QString& name) const { return m_folder + "/" + name; }

    // A /bin/sh script made executable, the program under test.
    QString Script(const QString& name, const QByteArray& body) const {
        // The file is closed before anyone runs it, because Linux refuses to execute a file that
        // is still open for writing. A failed open is reported with EXPECT_TRUE, as ASSERT_TRUE
        // cannot be used in a function that returns a value.
        const QString path = At(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        return path;
    }

    // A file that is missing gives an empty array, which IsGone turns into process id 0 and so
    // into a failed check.
    QByteArray Read(const QString& name) const {
        QFile file(At(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The process whose id a script wrote to `name` no longer exists.
    bool IsGone(const QString& name) const {
        // Signal 0 sends nothing and just asks whether the process exists. An id of 0 would
        // address the test's own process group, hence the pid > 0 test. An ended child that nobody
        // has waited for still exists, so ESRCH also shows that it was reaped.
        const int pid = Read(name).trimmed().toInt();
        return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

TEST(SplitCommandLine, BlanksSeparateAndQuotesKeepBlanks) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> words;
    };
    // Quotes group characters and are dropped, even in the middle of a word: a"b c"d gives "ab
    // cd". A pair with nothing inside still makes an empty word, an unclosed quote runs to the end
    // of the line, and backslashes stay ordinary characters.
    const Case cases[] = {
        {u"gs -dSAFER -r300 x.pdf", {u"gs", u"-dSAFER", u"-r300", u"x.pdf"}},
        {u"  gs \t a  ", {u"gs", u"a"}},
        {u"\"C:\\Program Files\\gs\\gs.exe\" -sOutputFile=\"a b%03d.jpg\" %1",
         {u"C:\\Program Files\\gs\\gs.exe", u"-sOutputFile=a b%03d.jpg", u"%1"}},
        {u"a \"\" b", {u"a", u"", u"b"}},
        {u"a\"b c\"d", {u"ab cd"}},
        {u"\"unclosed word", {u"unclosed word"}},
        {u"", {}},
        {u"   ", {}},
        {u"図面 変換", {u"図面", u"変換"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process::SplitCommandLine(c.line), c.words);
    }
}

TEST_F(RunProgramTest, ArgumentsArriveUntouchedAndTheExitCodeIsGiven) {
    // The script ends each argument with a zero byte, which no argument can contain, so blanks and
    // empty arguments stay distinguishable. It finds its output folder through $0.
    const QString program =
        Script("echo args", "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname "
                            "\"$0\")/args.out\"\nexit 3\n");
    const std::vector<std::u16string> args = {
        u"a b",  u"\"quoted\"", u"$HOME", u"x; touch pwned", u"*",          u"%1",
        u"it's", u"`id`",       u"",      u"図面 (1).pdf",   u"back\\slash"};
    int exitCode = 0;
    ASSERT_EQ(process::RunAndWait(Wide(program), args, {}, &exitCode), RunResult::Finished);
    EXPECT_EQ(exitCode, 3);
    QByteArray expected;
    // Builds the same form the script writes: UTF-8 text and a zero byte, so the empty argument is
    // a lone zero byte.
    for (const std::u16string& a : args) {
        expected += QString::fromStdU16String(a).toUtf8() + '\0';
    }
    EXPECT_EQ(Read("args.out"), expected);
    EXPECT_FALSE(QFile::exists(At("pwned")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("pwned")));
}

TEST_F(RunProgramTest, ProgramsThatCannotStartAreReported) {
    // The content is a working script, but the file never gets the execute permission, so that
    // alone keeps it from starting.
    const QString notExecutable = At("plain file");
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    const std::u16string programs[] = {Wide(At("missing program")), Wide(notExecutable),
                                       u"no-such-program-on-the-path", u""};
    for (const std::u16string& program : programs) {
        // 77 is a marker: it must still be there afterwards, because a program that never started
        // has no exit code to store.
        int exitCode = 77;
        EXPECT_EQ(process::RunAndWait(program, {}, {}, &exitCode), RunResult::FailedToStart);
        EXPECT_EQ(exitCode, 77);
    }
    // A failed start must be reported even when the caller does not wait for the program.
    process::RunOptions detached;
    detached.wait = false;
    EXPECT_EQ(process::RunAndWait(Wide(At("missing program")), {}, detached),
              RunResult::FailedToStart);
}

TEST_F(RunProgramTest, TimeOutAndCancelEndTheProgram) {
    // The script becomes the sleep, so the id it writes is the program to be ended; the
    // stubborn one ignores the polite end and must be killed.
    const QString sleeper = Script("sleeper", "echo $$ > \"$1\"\nexec sleep 30\n");
    const QString stubborn =
        Script("stubborn", "trap '' TERM\necho $$ > \"$1\"\nwhile :; do sleep 0.05; done\n");

    struct Case {
        const char* what;
        QString program;
        bool cancel;
        RunResult result;
    };
    const Case cases[] = {
        {"time-out", sleeper, false, RunResult::TimedOut},
        {"cancel", sleeper, true, RunResult::Cancelled},
        {"time-out of a program that ignores the polite end", stubborn, false, RunResult::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name. A leftover id from the case before belongs to a process
        // already gone and would let IsGone pass wrongly.
        QFile::remove(At("pid"));
        int pumps = 0;
        process::RunOptions options;
        // In the cancel case the time-out is far off, so cancelling is what ends the wait.
        options.timeout = c.cancel ? 60s : 500ms;
        options.pump = [&] { ++pumps; };
        // Shares the counter with pump, so the request to cancel comes after three rounds of
        // waiting and not before the program has started.
        options.cancelled = [&] { return c.cancel && pumps >= 3; };
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(process::RunAndWait(Wide(c.program), {Wide(At("pid"))}, options), c.result);
        // Ten seconds lie well below both the 30-second sleep and the 60-second time-out, so
        // passing means the program was ended and did not simply run out.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_GE(pumps, 3);
        EXPECT_TRUE(IsGone("pid"));
    }
}

TEST_F(RunProgramTest, WithoutWaitingTheCallReturnsWhileTheProgramRuns) {
    // The pause before the script writes gives the test time to see that the file is not there yet
    // when the call returns.
    const QString program = Script("late", "sleep 0.3\necho done > \"$1\"\n");
    process::RunOptions options;
    options.wait = false;
    ASSERT_EQ(process::RunAndWait(Wide(program), {Wide(At("late.out"))}, options),
              RunResult::Finished);
    EXPECT_FALSE(QFile::exists(At("late.out")));
    // Polls for up to 100 * 50 ms = 5 seconds and stops as soon as the file appears, so a slow
    // machine has time without delaying a fast one.
    for (int i = 0; i < 100 && !QFile::exists(At("late.out")); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(Read("late.out"), "done\n");
}
