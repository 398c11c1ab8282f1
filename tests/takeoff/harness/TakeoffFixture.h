// A takeoff program ready for a feature's end-to-end test, on top of the command harness: a
// program folder of its own in a fresh temporary folder holding a small master catalogue
// (RLMMst.DAT, also in the drawing's data folder, where the program reads it) and a small
// member master (RLMST.DAT), a named drawing at 1:100 with its layer table and 2 decimals for
// areas and lengths, the catalogue loaded, the formula store and the room item lookup
// installed, and the module state of a freshly started program.
//
//     TakeoffFixture f;                        // drawing "図面1" in f.DataFolderPath()
//     f.Harness().Start(91);                   // the automatic takeoff
//     TakeoffFile out;
//     ASSERT_TRUE(out.Read(f.TakeoffFilePath()));
//
// Everything it changed is put back when it goes: the program folder setting, the drawing
// names, the catalogue, the installed lookups; the temporary folder is removed.
#pragma once

#include "harness/CommandHarness.h"
#include "harness/PlanBuilder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class VelmoraDocumentControl;

namespace takeofftest {

class TakeoffFixture {
public:
    struct Options {
        std::u16string DrawingName = u"図面1";
        // Decimals of areas and lengths, of totals and of formula terms (2 to 4).
        std::int16_t Decimals = 2;
        // The lines of RLMMst.DAT and RLMST.DAT, written in code page 932 with CR LF.
        std::vector<std::u16string> CatalogRows = DefaultCatalogRows();
        std::vector<std::u16string> MasterLines = DefaultMasterLines();
    };

    TakeoffFixture();
    explicit TakeoffFixture(Options options);
    ~TakeoffFixture();
    TakeoffFixture(const TakeoffFixture&) = delete;
    TakeoffFixture& operator=(const TakeoffFixture&) = delete;

    CommandHarness& Harness() { return m_harness; }
    // Rooms entered through the room-definition commands (see PlanBuilder).
    PlanBuilder& Plan() { return m_plan; }
    // The document the commands work on (the view form's, the current document).
    VelmoraDocumentControl& Document();

    const std::filesystem::path& ProgramFolderPath() const { return m_program; }
    // The drawing's folder: where its file, its catalogue and its takeoff output file live.
    const std::filesystem::path& DataFolderPath() const { return m_data; }
    const std::u16string& DrawingName() const { return m_options.DrawingName; }
    // The data folder's drawing file (name + ".QDX") and takeoff output file.
    std::filesystem::path DrawingFilePath() const;
    std::filesystem::path TakeoffFilePath() const;
    // Leaves this drawing out of the TOLVANE_AUDIT_ALL sweep, for a test that builds a broken
    // drawing on purpose (a tampered record, a corrupt file, outline lines with no room); the
    // sweep names the test and the reason instead of its findings.
    void LeaveOutOfAuditSweep(std::string reason) { m_sweepExemption = std::move(reason); }
    // Writes a further file into the program folder.
    void WriteProgramFile(const std::u16string& name, const std::string& bytes) const;

    // A catalogue of two finish categories, two storeys, three room names, five parts (floor,
    // skirting, wall, ceiling, fixtures) with one finish each (area, length, wall area, area,
    // count), the part kinds and one fitting.
    static std::vector<std::u16string> DefaultCatalogRows();
    // One master, "事務室", holding the five finishes of the catalogue, all chosen.
    static std::vector<std::u16string> DefaultMasterLines();
    // The catalogue and the member master as the program ships them (data/).
    static Options ShippedOptions();
    // Every file of the shipped data folder over the program folder's own, less those named in
    // `missing`, which are removed: the program folder as the program installs it.
    void InstallShippedFiles(const std::vector<std::string>& missing = {}) const;
    // The lines in code page 932, each ended by CR LF.
    static std::string Cp932Lines(const std::vector<std::u16string>& lines);

private:
    void ResetProgramState();

    CommandHarness m_harness;
    PlanBuilder m_plan{m_harness};
    Options m_options;
    std::filesystem::path m_root;
    std::filesystem::path m_program;
    std::filesystem::path m_data;
    std::string m_sweepExemption;
};

} // namespace takeofftest
