// The program folder: where system.ini, HATCH.INI, the masters and the mark parts live. It is
// $TOLVANE_HOME, else $XDG_DATA_HOME/tolvane, else ~/.local/share/tolvane; tests set it.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path ProgramFolder();
// Empty puts back the folder the environment names.
void SetProgramFolder(const std::filesystem::path& folder);
// The file of that name in the program folder.
std::filesystem::path ProgramFile(const std::u16string& name);
// The path form the INI routines take.
std::u16string WidePath(const std::filesystem::path& path);
