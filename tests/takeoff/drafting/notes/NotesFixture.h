// What the comment, note, legend, hatch and formula text tests share: the drafting harness on a
// drawing at 1:100, a program folder of its own holding a system.ini with settings of other
// sections and a HATCH.INI with three patterns, and small builders of annotation strings,
// hatches and records on named layers.
#pragma once

#include "../DraftingFixture.h"

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class DocumentControl;

namespace notestest {

class NotesTest : public draftingtest::DraftingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    DocumentControl& Doc();
    std::u16string SystemIni() const;
    // The value of a key of system.ini, as the program reads it.
    std::u16string Ini(const std::u16string& section, const std::u16string& key) const;

    // An annotation string of one or more points on the named layer.
    std::int32_t StringOn(const std::u16string& layer, const std::vector<double>& xs,
                          const std::vector<double>& ys, const std::u16string& text);
    // A hatch with the control's current hatch settings inside the polygon, on the layer.
    std::int32_t HatchOn(const std::u16string& layer, const std::vector<double>& xs,
                         const std::vector<double>& ys);
    // Writes Int 0 (room record number) and, when not 0, Int 97 (the first row's detail number).
    void SetRecord(std::int32_t element, std::int16_t record, std::int16_t detail = 0);
    void WriteBytes(std::int32_t element, std::int32_t position, const UserAreaBytes& bytes);
    std::vector<std::uint8_t> UserData(std::int32_t element);
    // The element's colour and visibility.
    std::int16_t ColorOf(std::int32_t element);
    bool IsVisible(std::int32_t element);
    // Numbers of the live elements, optionally of one type.
    std::vector<std::int32_t> Numbers(std::int32_t type = 0);

    std::filesystem::path m_folder;
};

} // namespace notestest
