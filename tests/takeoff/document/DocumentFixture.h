// A drawing control on a hidden view form, set as the document routines' current control,
// with the program folder in a fresh temporary folder; module state reset around each test.
#pragma once

#include "harness/CommandHarness.h"

#include "document/VelmoraDocumentControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace documenttest {

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A line on that layer; its element number.
    std::int32_t AddLineOnLayer(std::int16_t layer);
    // Writes bytes as a file in the program folder.
    void WriteProgramFile(const std::string& name, const std::string& bytes);
    std::filesystem::path Folder() const { return m_folder; }

    takeofftest::CommandHarness m_harness;
    VelmoraDocumentControl m_doc{m_harness.Velmora()};

private:
    std::filesystem::path m_folder;
};

// Bytes of a text in code page 932.
std::string Cp932(const std::u16string& text);

} // namespace documenttest
