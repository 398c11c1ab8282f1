// The main window's test fixture: a temporary program folder seeded from the shipped data, a
// scripted modal seam, a fake clock, and a factory that records every command started.
#pragma once

#include "framework/Command.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class frmMain;

namespace mainwindowtest {

// What the recording factory saw.
struct Recording {
    std::vector<std::int16_t> Started;   // ids whose command was made, in order
    std::vector<std::int16_t> Cancelled; // ids whose command received a cancel event
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes every id from 1 to 200 create a recording command that waits for events (a
    // cancel ends it); `except` ids create nothing.
    void RecordAllCommands(const std::vector<std::int16_t>& except = {});
    // Makes the save (88) a recording command that finishes at once and, when `written`,
    // counts as a save of the drawing that worked; otherwise as one that did not happen.
    void RecordSaves(bool written);
    // A main window, loaded as the start-up does (without showing it).
    frmMain& LoadedWindow();
    // Queues the answer of the save question "保存確認": checks its text, presses OK (true)
    // or 保存しない, which goes on without saving.
    void AnswerSaveCheck(const std::u16string& text, bool ok);
    // Writes system.ini section "AutoSave".
    void WriteAutoSave(const std::u16string& save, const std::u16string& interval);

    std::filesystem::path Folder() const { return m_folder; }
    std::filesystem::path Shipped() const;

    forms::ScriptedModalSeam m_seam;
    std::shared_ptr<Recording> m_rec = std::make_shared<Recording>();
    QDateTime m_now;
    std::unique_ptr<frmMain> m_window;

private:
    std::unique_ptr<forms::ModalSeamGuard> m_guard;
    std::filesystem::path m_folder;
};

} // namespace mainwindowtest
