// The master catalogue: RLMMst.DAT of the data folder (else the program folder's) read into
// g_sCatalogRows, and copied into the drawing settings area before a save.
#include "document/CatalogFile.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"

#include "framework/mdlGlobal.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/text/Cp932.h"

namespace mdlCommon {

std::vector<std::u16string> g_sCatalogRows(1);
std::int32_t g_nCatalogRowCount = 0;

namespace {

constexpr const char16_t* kCatalogFile = u"RLMMst.DAT";
// A catalogue is a few thousand short rows; anything far larger is not one.
constexpr std::size_t kMaxCatalogBytes = 64u * 1024u * 1024u;

void ShowMissing(const std::u16string& path) {
    forms::MsgBox(u"マスタ情報を保存している[" + path +
                      u"]が見付かりません。マスタ情報の取得に失敗しました。",
                  forms::vbOKOnly);
}

} // namespace

void ResetCatalog() {
    g_sCatalogRows.assign(1, std::u16string{});
    g_nCatalogRowCount = 0;
}

namespace {

// Reads a catalogue file into the loaded rows; false, the rows untouched, when it cannot be
// read.
bool ReadCatalogFile(const std::filesystem::path& path) {
    std::string bytes;
    if (files::ReadWholeFile(path, kMaxCatalogBytes, bytes) != files::ReadStatus::Read) {
        return false;
    }
    std::vector<std::u16string> rows = ParseCatalogRows(bytes);
    g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
    rows.emplace_back(); // the spare element after the last row
    g_sCatalogRows = std::move(rows);
    return true;
}

// Reads the catalogue file of the folder into the loaded rows; false, the rows untouched and
// the file's path in `path`, when it cannot be read.
bool ReadCatalogOfFolder(const std::u16string& dataFolder, std::filesystem::path& path) {
    path = std::filesystem::path(cp932::Utf8FromWide(dataFolder)) /
           cp932::Utf8FromWide(kCatalogFile);
    return ReadCatalogFile(path);
}

} // namespace

CatalogSource LoadCatalogForDrawing(const std::u16string& dataFolder, DocumentControl* drawing) {
    std::filesystem::path path;
    if (!dataFolder.empty() && ReadCatalogOfFolder(dataFolder, path)) {
        return CatalogSource::Folder;
    }
    if (drawing != nullptr && LoadCatalogOfDrawing(*drawing)) {
        return CatalogSource::Drawing;
    }
    // The program's own catalogue: a plan imported into a folder of no drawings, and the
    // first start, which has no data folder yet, take their finishes from it.
    const std::filesystem::path program = ProgramFile(kCatalogFile);
    if (ReadCatalogFile(program)) {
        return CatalogSource::Program;
    }
    ResetCatalog();
    ShowMissing(cp932::WideFromUtf8((dataFolder.empty() ? program : path).string()));
    return CatalogSource::None;
}

bool LoadMasterCatalog(const std::u16string& dataFolder) {
    // A drawing bound to its file whose folder has no catalogue keeps the copy it carries.
    DocumentControl* drawing = mdlGlobal::g_sDrawingFile.empty() ? nullptr : CurrentDocument();
    return LoadCatalogForDrawing(dataFolder, drawing) != CatalogSource::None;
}

bool LoadCatalogOfFolder(const std::u16string& dataFolder) {
    std::filesystem::path path;
    return !dataFolder.empty() && ReadCatalogOfFolder(dataFolder, path);
}

std::vector<std::u16string> CatalogRowsOfDrawing(DocumentControl& control) {
    const UserAreaBytes area = control.ReadDrawingArea();
    const std::int32_t count = ReadLong(area, DrawingSettingsArea::CatalogRowCount);
    std::vector<std::u16string> rows;
    std::int64_t p = DrawingSettingsArea::CatalogRows.Position;
    for (std::int32_t i = 0; i < count; ++i) {
        // A count running past the end of the area is no stored catalogue.
        if (p >= area.Size()) {
            return {};
        }
        const std::string bytes = area.GetStrBytes(static_cast<std::int32_t>(p));
        p += static_cast<std::int64_t>(bytes.size()) + 1;
        rows.push_back(cp932::ToWide(bytes));
    }
    return rows;
}

bool LoadCatalogOfDrawing(DocumentControl& control) {
    std::vector<std::u16string> rows = CatalogRowsOfDrawing(control);
    if (rows.empty()) {
        return false;
    }
    g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
    rows.emplace_back(); // the spare element after the last row
    g_sCatalogRows = std::move(rows);
    return true;
}

bool CarryCatalogTo(const std::u16string& fromFolder, const std::u16string& toFolder) {
    if (toFolder.empty()) {
        return false;
    }
    namespace fs = std::filesystem;
    const fs::path file = cp932::Utf8FromWide(kCatalogFile);
    const fs::path target = fs::path(cp932::Utf8FromWide(toFolder)) / file;
    std::error_code code;
    if (fs::exists(target, code)) {
        return false; // the folder's own catalogue is the one its drawings use
    }
    std::string bytes;
    if (fromFolder.empty() ||
        files::ReadWholeFile(fs::path(cp932::Utf8FromWide(fromFolder)) / file, kMaxCatalogBytes,
                             bytes) != files::ReadStatus::Read) {
        // No file to copy: the rows in use, as the file holds them.
        if (g_nCatalogRowCount <= 0) {
            return false;
        }
        for (std::int32_t i = 0; i < g_nCatalogRowCount; ++i) {
            bytes += cp932::FromWide(g_sCatalogRows[static_cast<std::size_t>(i)]) + "\r\n";
        }
    }
    return files::ReplaceFileAtomically(target, std::string_view(bytes), nullptr);
}

bool StoreCatalogInDrawing() {
    DocumentControl* doc = CurrentDocument();
    return doc == nullptr ? true : StoreCatalogInDrawing(*doc);
}

bool StoreCatalogInDrawing(DocumentControl& control) {
    UserAreaBytes area = control.ReadDrawingArea();
    WriteLong(area, DrawingSettingsArea::CatalogRowCount, g_nCatalogRowCount);
    std::int32_t p = DrawingSettingsArea::CatalogRows.Position;
    for (std::int32_t i = 0; i < g_nCatalogRowCount; ++i) {
        const std::u16string& row = g_sCatalogRows[static_cast<std::size_t>(i)];
        area.SetStr(p, row);
        p += static_cast<std::int32_t>(cp932::ByteLength(row)) + 1;
    }
    control.WriteDrawingArea(area);
    return true;
}

} // namespace mdlCommon
