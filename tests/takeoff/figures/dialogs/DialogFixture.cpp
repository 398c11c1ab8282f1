// The shared dialog fixture: the harness, the program folder and screenshots.
#include "DialogFixture.h"

#include "harness/TestFiles.h"

#include "document/ProgramFolder.h"

#include "platform/text/Cp932.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace dialogtest {

DialogTest::DialogTest() {
    static std::atomic<int> counter{0};
    m_folder = std::filesystem::temp_directory_path() /
               ("tolvane-dialogs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    SetProgramFolder(m_folder);
}

DialogTest::~DialogTest() {
    SetProgramFolder({});
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

void DialogTest::WriteHatchIni(const std::u16string& lines) {
    harness::WriteFile(m_folder / "HATCH.INI",
                       cp932::FromWide(u"[ハッチングパターン名]\r\n" + lines));
}

void PressEsc(QWidget& form) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &esc);
}

bool SaveScreenshot(QWidget& widget, const char* name) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    if (dir == nullptr) {
        return false;
    }
    return widget.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') +
                              QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace dialogtest
