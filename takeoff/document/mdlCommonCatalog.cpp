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

// What reading a catalogue file gave.
enum class CatalogRead {
    Read,       // its rows are the loaded rows now
    Missing,    // no file there
    Unreadable, // a file that holds no rows, is no text, or cannot be read
};

// The bytes of a catalogue file are text: code page 932 with no control characters but the
// tab and the line ends. Anything else (a file of binary bytes) would give rows of garbage.
bool IsCatalogText(const std::string& bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F) {
            return false;
        }
    }
    bool ok = true;
    cp932::ToWide(bytes, &ok);
    return ok;
}

} // namespace

void ResetCatalog() {
    g_sCatalogRows.assign(1, std::u16string{});
    g_nCatalogRowCount = 0;
}

namespace {

// Reads a catalogue file into the loaded rows; the rows stay untouched unless it was Read. A
// file without a single row, or not a catalogue's text, counts as no catalogue at all: its
// rows would otherwise replace the full catalogue the drawing carries at the next save.
CatalogRead ReadCatalogFile(const std::filesystem::path& path) {
    std::error_code code;
    if (!std::filesystem::exists(path, code)) {
        return CatalogRead::Missing;
    }
    std::string bytes;
    if (files::ReadWholeFile(path, kMaxCatalogBytes, bytes) != files::ReadStatus::Read ||
        !IsCatalogText(bytes)) {
        return CatalogRead::Unreadable;
    }
    std::vector<std::u16string> rows = ParseCatalogRows(bytes);
    if (rows.empty()) {
        return CatalogRead::Unreadable;
    }
    g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
    rows.emplace_back(); // the spare element after the last row
    g_sCatalogRows = std::move(rows);
    return CatalogRead::Read;
}

std::filesystem::path CatalogPathOfFolder(const std::u16string& dataFolder) {
    return std::filesystem::path(cp932::Utf8FromWide(dataFolder)) /
           cp932::Utf8FromWide(kCatalogFile);
}

} // namespace

CatalogSource LoadCatalogForDrawing(const std::u16string& dataFolder, DocumentControl* drawing) {
    const std::filesystem::path path = CatalogPathOfFolder(dataFolder);
    const CatalogRead folder =
        dataFolder.empty() ? CatalogRead::Missing : ReadCatalogFile(path);
    if (folder == CatalogRead::Read) {
        return CatalogSource::Folder;
    }
    const std::u16string shown = cp932::WideFromUtf8(path.string());
    const std::u16string folderText = cp932::WideFromUtf8(path.parent_path().string());
    if (drawing != nullptr && LoadCatalogOfDrawing(*drawing)) {
        forms::MsgBox(folder == CatalogRead::Unreadable
                          ? u"マスタ情報[" + shown +
                                u"]は空か、読み取れない内容です。図面に保存されているマスタ情報"
                                u"を使います。"
                          : u"図面のフォルダ[" + folderText +
                                u"]にマスタ情報(RLMMst.DAT)が見付かりません。"
                                u"図面に保存されているマスタ情報を使います。",
                      forms::vbOKOnly | forms::vbInformation);
        return CatalogSource::Drawing;
    }
    // The program's own catalogue: a plan imported into a folder of no drawings, and the
    // first start, which has no data folder yet, take their finishes from it.
    const std::filesystem::path program = ProgramFile(kCatalogFile);
    if (ReadCatalogFile(program) == CatalogRead::Read) {
        if (folder == CatalogRead::Unreadable) {
            forms::MsgBox(u"マスタ情報[" + shown +
                              u"]は空か、読み取れない内容です。プログラムのマスタ情報を使います。",
                          forms::vbOKOnly | forms::vbInformation);
        }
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
    return !dataFolder.empty() &&
           ReadCatalogFile(CatalogPathOfFolder(dataFolder)) == CatalogRead::Read;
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
    // Only a catalogue that reads as one is copied; the rows in use otherwise.
    if (fromFolder.empty() ||
        files::ReadWholeFile(fs::path(cp932::Utf8FromWide(fromFolder)) / file, kMaxCatalogBytes,
                             bytes) != files::ReadStatus::Read ||
        !IsCatalogText(bytes) || ParseCatalogRows(bytes).empty()) {
        bytes.clear();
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
    // No catalogue loaded is no catalogue to keep: the copy the drawing carries stays.
    if (g_nCatalogRowCount <= 0) {
        return true;
    }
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
