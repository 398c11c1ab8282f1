// The folder the drawing file dialogs open in. While a drawing is bound it is the drawing's
// data folder; before any drawing was opened or saved in this run it is the data folder used
// last, which system.ini keeps from one run to the next, else the sample drawings of the
// program folder: never the folder the program happened to be started from.
#pragma once

#include <string>

namespace drawingfile {

// The data folder without a separator at its end when it exists; else the data folder kept
// from an earlier run when that exists; else the program folder's "Sample" folder.
std::u16string DialogStartFolder();

// Keeps a data folder for the next run ([Folder] LastDataFolder of system.ini). A folder that
// the file cannot hold as written (characters outside code page 932, more than 255 bytes)
// leaves the kept one as it was.
void RememberDataFolder(const std::u16string& folder);

// The data folder kept from an earlier run; empty when there is none.
std::u16string RememberedDataFolder();

} // namespace drawingfile
