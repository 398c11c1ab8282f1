// The fixture of the shared dialog tests: a command harness (its view form lends the line type
// names, its scripted seam answers the dialogs and fails the test on any slip), a private
// program folder for HATCH.INI, and a screenshot helper.
#pragma once

#include "harness/CommandHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class QWidget;

namespace dialogtest {

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    forms::ScriptedModalSeam& Seam() { return m_harness.Dialogs(); }
    takeofftest::CommandHarness& Harness() { return m_harness; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // Writes HATCH.INI into the program folder: the pattern names at the given keys, in CP932.
    void WriteHatchIni(const std::u16string& lines);

private:
    takeofftest::CommandHarness m_harness;
    std::filesystem::path m_folder;
};

// Esc pressed on the form, as the user types it.
void PressEsc(QWidget& form);

// Saves the widget, shown as it is, as <name>.png into $VT_SCREENSHOT_DIR; false (and nothing
// saved) when that variable is not set.
bool SaveScreenshot(QWidget& widget, const char* name);

} // namespace dialogtest
