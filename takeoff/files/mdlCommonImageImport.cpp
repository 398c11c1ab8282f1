// The name of an image in a conversion folder and the PDF page conversion.
#include "files/mdlCommonImageImport.h"

#include "document/ProgramFolder.h"
#include "framework/mdlGeneral.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/imaging/ConversionFolder.h"
#include "platform/imaging/ImageConvert.h"
#include "platform/runtime/Runtime.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace mdlCommon {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kSection[] = u"GS";
constexpr char16_t kKey[] = u"CommandLine";

std::u16string FileNameOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? std::u16string{} : path.substr(slash + 1);
}

// The longest file name the file system takes, in bytes of its UTF-8 form, and the room kept
// behind a name for what a conversion appends ("_32767.BMP", "1000To.jpg").
constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kAppendedRoom = 16;

std::size_t Utf8Bytes(char16_t c, bool pairLead) {
    return pairLead ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

// `name` cut at a whole character (never between the halves of a surrogate pair) so that it
// and `room` more bytes fit a file name.
std::u16string FitName(const std::u16string& name, std::size_t room) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (i < name.size()) {
        const bool pair = name[i] >= 0xD800 && name[i] <= 0xDBFF && i + 1 < name.size();
        const std::size_t next = bytes + Utf8Bytes(name[i], pair);
        if (next + room > kMaxNameBytes) {
            break;
        }
        bytes = next;
        i += pair ? 2 : 1;
    }
    return name.substr(0, i);
}

// The PDF copy's name: its own, with the stem cut when the name and the page numbers the
// renderer appends would not fit a file name.
std::u16string FitCopyName(const std::u16string& name) {
    const std::size_t dot = name.find_last_of(u'.');
    const std::u16string ending = dot == std::u16string::npos ? std::u16string{} : name.substr(dot);
    const std::u16string stem = name.substr(0, name.size() - ending.size());
    std::size_t endingBytes = 0;
    for (char16_t c : ending) {
        endingBytes += Utf8Bytes(c, false);
    }
    if (endingBytes + kAppendedRoom >= kMaxNameBytes) {
        return FitName(name, kAppendedRoom);
    }
    return FitName(stem, kAppendedRoom + endingBytes) + ending;
}

} // namespace

void ShowImageNotConverted(const imaging::PictureSize& tooLarge) {
    forms::SetMousePointer(forms::vbDefault);
    if (tooLarge.Width <= 0 || tooLarge.Height <= 0) {
        forms::MsgBox(u"このファイルは読み込めません。", forms::vbOKOnly | forms::vbExclamation,
                      u"エラー");
        return;
    }
    const std::u16string size =
        QStringLiteral("%1 × %2").arg(tooLarge.Width).arg(tooLarge.Height).toStdU16String();
    forms::MsgBox(u"画像が大きすぎるため読み込めません。\r\n画像の大きさ: " + size + u" ピクセル",
                  forms::vbOKOnly | forms::vbExclamation, u"エラー");
}

bool IsJpegName(const std::u16string& name) {
    return name.size() >= 4 && runtime::UCase(name.substr(name.size() - 4)) == u".JPG";
}

void DeleteImage(const std::u16string& path) {
    std::error_code ec;
    fs::remove(fs::path(path), ec);
}

std::u16string MakeTempImageName(const std::u16string& folder, const std::u16string& path) {
    std::u16string name = FileNameOf(path);
    std::replace(name.begin(), name.end(), u'.', u'_');
    return folder + FitName(name, kAppendedRoom);
}

std::chrono::milliseconds& PdfTimeLimit() {
    static std::chrono::milliseconds limit = std::chrono::minutes(10);
    return limit;
}

std::u16string PdfCommandLine() {
    const std::u16string ini = WidePath(ProgramFile(u"system.ini"));
    std::u16string line = mdlGeneral::GetIniString(ini, kSection, kKey);
    if (line.empty()) {
        line = kDefaultPdfCommandLine;
        mdlGeneral::WriteIniString(ini, kSection, kKey, line);
    }
    return line;
}

std::int16_t ConvertPdfToImages(const std::u16string& path, bool bKeep,
                                std::vector<std::u16string>& files,
                                const imaging::ConversionFolder& folder,
                                const process::RunOptions& options, PdfFault* fault) {
    PdfFault why = PdfFault::None;
    files.clear();
    // The copy keeps the PDF's own name, so the pages are named after it; a '%' would be read
    // as a page-number field in the renderer's output name.
    std::u16string name = FitCopyName(FileNameOf(path));
    std::replace(name.begin(), name.end(), u'%', u'_');
    const std::u16string copy = folder.Path() + name;
    std::error_code ec;
    if (!folder.IsValid() || name.empty() ||
        !fs::copy_file(fs::path(path), fs::path(copy), fs::copy_options::overwrite_existing, ec)) {
        why = PdfFault::NotCopied;
    } else {
        std::vector<std::u16string> words = process::SplitCommandLine(PdfCommandLine());
        for (std::u16string& word : words) {
            std::u16string built;
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (word.compare(i, 2, u"%1") == 0) {
                    built += copy;
                    ++i;
                } else {
                    built += word[i];
                }
            }
            word = std::move(built);
        }
        process::RunResult result = process::RunResult::FailedToStart;
        if (!words.empty()) {
            const std::u16string program = words.front();
            words.erase(words.begin());
            result = process::RunAndWait(program, words, options);
        }
        DeleteImage(copy);
        switch (result) {
        case process::RunResult::Finished:
            break;
        case process::RunResult::FailedToStart:
            why = PdfFault::NotStarted;
            break;
        case process::RunResult::TimedOut:
            why = PdfFault::TimedOut;
            break;
        case process::RunResult::Cancelled:
            why = PdfFault::Cancelled;
            break;
        }
    }

    std::vector<std::u16string> names;
    if (why == PdfFault::None) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(folder.Path()), ec)) {
            const std::u16string file = entry.path().filename().u16string();
            if (entry.is_regular_file(ec) && file.size() > name.size() &&
                file.compare(0, name.size(), name) == 0 && IsJpegName(file)) {
                names.push_back(file);
            }
        }
    } else {
        // A renderer that was ended may have left pages half written: none of them is used.
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(folder.Path()), ec)) {
            fs::remove(entry.path(), ec);
        }
    }
    // The page numbers follow the common part of the names: shorter names are lower numbers,
    // so the order holds past page 999 too.
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::u16string& file : names) {
        files.push_back(folder.Path() + file);
    }
    if (!bKeep) {
        for (const std::u16string& file : files) {
            DeleteImage(file);
        }
    }
    if (fault != nullptr) {
        *fault = why;
    }
    return static_cast<std::int16_t>(std::min<std::size_t>(files.size(), INT16_MAX));
}

} // namespace mdlCommon
