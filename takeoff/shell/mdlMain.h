// The program's start: the program folder made ready from the shipped data on first start
// (with a small sample drawing the program draws itself), the single-instance check, the
// main window loaded and shown, the first prompt and the master catalogue; and the close's
// clean-up of takeoff output files whose drawing is gone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class frmMain;

namespace mdlMain {

// Copies every file of `shipped` that the program folder lacks (existing files are never
// overwritten) and draws the sample drawing when it is missing. False when the program
// folder cannot be made.
bool SeedProgramFolder(const std::filesystem::path& shipped);
// The sample drawing in the program folder: Sample/SAMPLE.QDX.
std::filesystem::path SampleDrawingPath();
// Draws a small plan (outer walls, two rooms, a door opening) and saves it; false when the
// file could not be written.
bool MakeSampleDrawing(const std::filesystem::path& path);

// Start-up up to the shown main window; null when another instance runs (the warning has
// been shown). The window is owned by the caller.
frmMain* StartUp(const std::filesystem::path& shipped,
                 const std::vector<std::u16string>& arguments);

// The whole program: start-up, then the message loop until the main window has closed.
int Main(int argc, char** argv, const std::filesystem::path& shipped);

// Deletes the takeoff output files "RLMData<name>.dat" of `folder` whose drawing
// "<name>.QDX" no longer exists there; every other file stays. The deleted files.
std::vector<std::filesystem::path> DeleteOrphanedTakeoffFiles(const std::filesystem::path& folder);

} // namespace mdlMain
