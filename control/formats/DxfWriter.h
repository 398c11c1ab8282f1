// Writing a drawing as a release-12 DXF file: the entry point of the control's DXF export.
//
// The file is assembled in memory and then put in place of the target through a temporary
// file beside it, so a save that fails (missing folder, refused file, full disk) reports the
// failure and leaves an earlier file of that name untouched.
#pragma once

#include <string>

class CDrawDatabase;
class CDrawSettings;
class DxfReadHost;

// Writes the live elements of `database` (part definitions as blocks) to `path`, a UTF-8
// path, with the view, layer table and DXF export tables of `settings`. True when the file was
// written, or when the drawing holds no live element (no file is then created or changed);
// false, with `error` saying why when given, when the file could not be written. `host`
// receives the progress percentages of the element loop and may cancel it; a cancelled save
// still writes the elements done so far as a complete file.
bool DxfSave(CDrawDatabase& database, CDrawSettings& settings, const std::string& path,
             DxfReadHost* host = nullptr, std::string* error = nullptr);
