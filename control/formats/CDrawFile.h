// The job object of the native drawing and part files: the control's file members construct one
// for a single call and run one operation on it.
//
// How the members use it (BOOL results as the host sees them):
//   LoadFile(name)          -> DrawLoadSucceeded(LoadDrawing(name).m_Status); the control's
//                              drawing is not cleared first; redraw once afterwards.
//   SaveFile(name)          -> SaveDrawing(name) == NativeSaveStatus::Saved
//   GetFileVersion(...)     -> GetFileVersion(name, nVer, nRev, nMRev)
//   LoadPartFile(name)      -> LoadPartFile(name, false) == PartLoadStatus::Loaded
//   ReloadPartFile(name)    -> LoadPartFile(name, true) == PartLoadStatus::Loaded
//   SavePartFile(part, name)-> SavePartFile(part, name) == NativeSaveStatus::Saved
//   GetPartFileVersion(...) -> GetPartFileVersion(name, nVer, nRev, nMRev)
// File names are UTF-8 paths; part names are CP932. A save replaces the file only when the
// whole file was made: a failed or cancelled save leaves a previous file as it was.
#pragma once

#include "formats/NativeFileFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDrawDatabase;
class CDrawElement;
class CDrawSettings;
class CPartDefElement;

class CDrawFile {
public:
    // Files above this size are not read (a drawing of 2 GiB is not a drawing).
    static constexpr std::size_t MaxFileSize = 0x7FFFFFFF;

    // `control` receives the progress events (may be null); the drawing state and database
    // are the control's.
    CDrawFile(ControlFrameServices* control, CDrawDatabase& database, CDrawSettings& settings);
    virtual ~CDrawFile();
    CDrawFile(const CDrawFile&) = delete;
    CDrawFile& operator=(const CDrawFile&) = delete;

    // CannotWrite puts the system's reason into `error` when given.
    NativeSaveStatus SaveDrawing(const std::string& fileName, std::string* error = nullptr);
    // Reads the drawing file into the control's drawing state and appends its elements.
    DrawLoadResult LoadDrawing(const std::string& fileName);
    // True with the version of a native drawing file; false (outputs unchanged) otherwise.
    bool GetFileVersion(const std::string& fileName, std::int16_t& nVer, std::int16_t& nRev,
                        std::int16_t& nMRev);
    // Points every part instance inside the element at the live definition of its name. 1.
    int LinkPartRefs(CDrawElement& element);

    NativeSaveStatus SavePartFile(std::string_view partName, const std::string& fileName);
    PartLoadStatus LoadPartFile(const std::string& fileName, bool reload);
    bool GetPartFileVersion(const std::string& fileName, std::int16_t& nVer, std::int16_t& nRev,
                            std::int16_t& nMRev);
    // The newest live definition of the name (any case), else the newest deleted one; null.
    CPartDefElement* FindPartDefAny(std::string_view partName);

private:
    ControlFrameServices* m_control;
    CDrawDatabase& m_database;
    CDrawSettings& m_settings;
};
