// The native drawing and part files on the disk: whole-file reads, and saves that replace the
// file only once all of its bytes are made.
#include "formats/CDrawFile.h"

#include "formats/NativeDrawingFile.h"
#include "formats/NativePartFile.h"

#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

// The first `count` bytes of a regular file and its size; none when it cannot be read.
std::optional<std::uintmax_t> ReadHead(const std::string& fileName, std::size_t count,
                                       std::vector<std::uint8_t>& head) {
    std::error_code error;
    const std::filesystem::path path(fileName);
    // With an error code passed, a missing path or a directory gives false here instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    // A file shorter than `count` gives a shorter head rather than a failure, because the read
    // below asks for exactly this many bytes. A file that could not be opened is caught there too,
    // since its stream is already in the failed state.
    head.assign(std::min<std::uintmax_t>(count, size), 0);
    if (!file.read(reinterpret_cast<char*>(head.data()),
                   static_cast<std::streamsize>(head.size()))) {
        return std::nullopt;
    }
    return size;
}

// Called only once a version was found, which is what keeps the callers' outputs unchanged on
// failure.
void SetVersion(const NativeVersionInfo& info, std::int16_t& nVer, std::int16_t& nRev,
                std::int16_t& nMRev) {
    nVer = info.m_Ver;
    nRev = info.m_Rev;
    nMRev = info.m_MRev;
}

} // namespace

// The database and settings are held by reference and the control by plain pointer, so whatever is
// passed must outlive this object.
CDrawFile::CDrawFile(ControlFrameServices* control, CDrawDatabase& database,
                     CDrawSettings& settings)
    : m_control(control), m_database(database), m_settings(settings) {}

CDrawFile::~CDrawFile() = default;

// Any writer status other than Saved goes back as it is, with `error` untouched; CannotWrite from
// the last step means that replacing the file failed.
NativeSaveStatus CDrawFile::SaveDrawing(const std::string& fileName, std::string* error) {
    FileProgress progress(m_control);
    ByteWriter out;
    const NativeSaveStatus status = WriteNativeDrawing(m_database, m_settings, progress, out);
    if (status != NativeSaveStatus::Saved) {
        return status;
    }
    return files::ReplaceFileAtomically(std::filesystem::path(fileName), out.View(), error)
               ? NativeSaveStatus::Saved
               : NativeSaveStatus::CannotWrite;
}

DrawLoadResult CDrawFile::LoadDrawing(const std::string& fileName) {
    std::vector<std::uint8_t> data;
    if (files::ReadWholeFile(std::filesystem::path(fileName), MaxFileSize, data) !=
        files::ReadStatus::Read) {
        // The default result is returned before the drawing is touched or any progress object
        // exists.
        return DrawLoadResult{};
    }
    FileProgress progress(m_control);
    return ReadNativeDrawing(data, m_database, m_settings, progress);
}

bool CDrawFile::GetFileVersion(const std::string& fileName, std::int16_t& nVer, std::int16_t& nRev,
                               std::int16_t& nMRev) {
    std::vector<std::uint8_t> head;
    // Only the header is read, so asking a large drawing for its version stays cheap. The real
    // file size goes along separately, since the head alone cannot show it.
    const std::optional<std::uintmax_t> size = ReadHead(fileName, DrawFileHeaderSize, head);
    if (!size) {
        return false;
    }
    const std::optional<NativeVersionInfo> info = ReadDrawingFileVersion(head, *size);
    if (!info) {
        return false;
    }
    SetVersion(*info, nVer, nRev, nMRev);
    return true;
}

int CDrawFile::LinkPartRefs(CDrawElement& element) {
    m_database.LinkPartRefs(element);
    return 1;
}

// Works like SaveDrawing, but with no progress object and no text for a failed replacement.
NativeSaveStatus CDrawFile::SavePartFile(std::string_view partName, const std::string& fileName) {
    ByteWriter out;
    const NativeSaveStatus status = WriteNativePartFile(m_database, partName, out);
    if (status != NativeSaveStatus::Saved) {
        return status;
    }
    return files::ReplaceFileAtomically(std::filesystem::path(fileName), out.View())
               ? NativeSaveStatus::Saved
               : NativeSaveStatus::CannotWrite;
}

PartLoadStatus CDrawFile::LoadPartFile(const std::string& fileName, bool reload) {
    std::vector<std::uint8_t> data;
    if (files::ReadWholeFile(std::filesystem::path(fileName), MaxFileSize, data) !=
        files::ReadStatus::Read) {
        return PartLoadStatus::CannotRead;
    }
    // The name handed to the reader comes from the file's own name, without its folders.
    const std::string title = std::filesystem::path(fileName).filename().string();
    // Both guard objects live to the end of the function, and the reader's call in the return
    // statement runs before they are destroyed, so the whole read happens under them.
    DrawSettingsScope current(&m_settings);
    // Elements are not drawn one by one while they are added: the caller redraws once.
    DrawStateOverride<std::int32_t> locked(m_settings.m_DrawLock, 1);
    return ReadNativePartFile(data, m_database, PartNameFromFileTitle(title), reload);
}

bool CDrawFile::GetPartFileVersion(const std::string& fileName, std::int16_t& nVer,
                                   std::int16_t& nRev, std::int16_t& nMRev) {
    std::vector<std::uint8_t> head;
    // The leading tag is enough for a part file, where GetFileVersion needs the full drawing
    // header.
    const std::optional<std::uintmax_t> size = ReadHead(fileName, NativeTagSize, head);
    if (!size) {
        return false;
    }
    const std::optional<NativeVersionInfo> info = ReadPartFileVersion(head, *size);
    if (!info) {
        return false;
    }
    SetVersion(*info, nVer, nRev, nMRev);
    return true;
}

CPartDefElement* CDrawFile::FindPartDefAny(std::string_view partName) {
    // The leading :: picks the free function; without it the name would find this one-argument
    // member and the call would not compile.
    return ::FindPartDefAny(m_database, partName);
}
