// The image branches of the new drawing: a scan (BMP, TIF, JPG) or a PDF page becomes the one
// bitmap of an unnamed drawing. The picture is made ready first, in a private conversion
// folder: only when there is a bitmap to place is the previous drawing cleared, so a file that
// cannot be read, a failed conversion or a cancelled page choice leave it as it was.
#include "files/clsCmdFileOpenNEW.h"

#include "files/DrawingFileBinding.h"
#include "files/mdlCommonImageImport.h"
#include "files/frmImageSelect.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/imaging/ConversionFolder.h"
#include "platform/imaging/ImageConvert.h"

#include <QProgressDialog>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr char16_t kUnreadable[] = u"このファイルは読み込めません。";
constexpr char16_t kTimedOut[] =
    u"PDFファイルの変換が制限時間内に終わらなかったため、読み込みを中止しました。";
constexpr char16_t kSeveralPages[] =
    u"指定したファイルには複数のページで構成されています。\r使用するページを指定して下さい。";

// The rectangles a scan and a PDF page are placed on (drawing units).
constexpr double kScanWidth = 480.0;
constexpr double kScanHeight = 300.0;
constexpr double kPageWidth = 841.0;
constexpr double kPageHeight = 594.0;

constexpr std::int16_t kCursorWait = 4;
constexpr std::int16_t kCursorNormal = 1;

void ShowUnreadable() {
    forms::SetMousePointer(forms::vbDefault);
    forms::MsgBox(kUnreadable, forms::vbOKOnly | forms::vbExclamation, u"エラー");
}

// The window shown while the PDF pages are made: the only way to stop a renderer that takes
// too long. It blocks the other windows, which keep being drawn.
class PdfWaitWindow {
public:
    explicit PdfWaitWindow(QWidget* owner) : m_dialog(owner) {
        m_dialog.setObjectName(QStringLiteral("PdfWait"));
        m_dialog.setWindowTitle(QStringLiteral("Tolvane"));
        m_dialog.setLabelText(QStringLiteral("PDFファイルを変換しています。"));
        m_dialog.setCancelButtonText(QStringLiteral("キャンセル"));
        m_dialog.setRange(0, 0);
        m_dialog.setMinimumDuration(0);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.show();
        forms::DoEvents();
    }
    bool Cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

// Shows the several-pages message, then the page chooser that `prepare` sets up: the file of
// the chosen page, or empty when no page was chosen or made (every page image is gone then).
std::u16string ChoosePage(const std::function<void(frmImageSelect&)>& prepare,
                          bool switchPointer) {
    forms::MsgBox(kSeveralPages, forms::vbOKOnly);
    if (switchPointer) {
        forms::SetMousePointer(forms::vbDefault);
    }
    frmImageSelect chooser;
    chooser.Load();
    prepare(chooser);
    chooser.ShowModal();
    if (switchPointer) {
        forms::SetMousePointer(forms::vbHourglass);
    }
    std::u16string chosen;
    if (!chooser.GetImageFileName(chosen)) {
        chosen.clear();
    }
    chooser.Unload();
    return chosen;
}

std::u16string ChoosePage(const std::vector<std::u16string>& pages, bool switchPointer) {
    return ChoosePage(
        [&pages](frmImageSelect& chooser) {
            chooser.SetImageFileAry(
                static_cast<std::int16_t>(std::min<std::size_t>(pages.size(), 32767)), pages);
        },
        switchPointer);
}

// A page of a TIFF of several pages as a BMP page image (empty when it does not convert). The
// chooser asks for the pages it shows and the one chosen only: a file of thousands of pages
// would otherwise take minutes and gigabytes before anything is seen.
std::u16string TiffPage(const std::u16string& path, int k, const std::u16string& base,
                        imaging::PictureSize& tooLarge) {
    char number[24];
    std::snprintf(number, sizeof number, "_%03d.BMP", k + 1);
    const std::u16string page = base + QString::fromLatin1(number).toStdU16String();
    if (imaging::ImageConv(path, k, page, &tooLarge) == 0) {
        return {};
    }
    return page;
}

} // namespace

bool clsCmdFileOpenNEW::ImportImage(frmCADView& form, const std::u16string& path,
                                    const std::u16string& ending) {
    CVelmoraCtrl& control = form.VelmoraControl();
    VelmoraAccess& velmora = form.Velmora();
    DocumentControl& doc = form.Document();
    const bool pdf = ending == u"PDF";
    const bool command94 = !m_startup;

    imaging::ConversionFolder folder;
    if (!folder.IsValid()) {
        ShowUnreadable();
        return false;
    }
    const std::u16string base = mdlCommon::MakeTempImageName(folder.Path(), path);

    // The BMP to place.
    std::u16string bitmap;
    imaging::PictureSize tooLarge;
    if (ending == u"BMP") {
        // A BMP the control reads is placed as it is; another (run-length packed, OS/2) is
        // converted first.
        CVelmoraCtrl& spare = form.VMTmp();
        spare.Clear();
        const bool readable = spare.AddBitmap(0.0, 0.0, kScanWidth, kScanHeight,
                                              QString::fromStdU16String(path)) != 0;
        spare.Clear();
        if (readable) {
            bitmap = path;
        } else if (imaging::ImageConv(path, 0, base + u".BMP", &tooLarge) != 0) {
            bitmap = base + u".BMP";
        }
    } else if (!pdf) {
        const std::int32_t frames = ending == u"TIF" ? imaging::FrameCount(path) : 1;
        if (frames >= 2) {
            const auto count = static_cast<std::int16_t>(std::min<std::int32_t>(frames, 32767));
            bitmap = ChoosePage(
                [&](frmImageSelect& chooser) {
                    chooser.SetPageConverter(count, [&](int k, imaging::PictureSize& tooLarge) {
                        return TiffPage(path, k, base, tooLarge);
                    });
                },
                false);
            if (bitmap.empty()) {
                return false;
            }
        } else if (imaging::ImageConv(path, 0, base + u".BMP", &tooLarge) != 0) {
            bitmap = base + u".BMP";
        }
    } else {
        if (command94) {
            forms::SetMousePointer(forms::vbHourglass);
            control.SetCursorType(kCursorWait);
        }
        std::vector<std::u16string> pages;
        mdlCommon::PdfFault fault = mdlCommon::PdfFault::None;
        std::int16_t count = 0;
        {
            PdfWaitWindow wait(&form);
            process::RunOptions options;
            options.timeout = mdlCommon::PdfTimeLimit();
            options.pump = [] { forms::DoEvents(); };
            options.cancelled = [&wait] { return wait.Cancelled(); };
            count = mdlCommon::ConvertPdfToImages(path, true, pages, folder, options, &fault);
        }
        if (count >= 2) {
            bitmap = ChoosePage(pages, command94);
            if (bitmap.empty()) {
                control.SetCursorType(kCursorNormal);
                return false;
            }
        } else if (count == 1) {
            const std::u16string page = base + u".BMP";
            const bool made = imaging::ImageConv(pages.front(), 0, page, &tooLarge) != 0;
            mdlCommon::DeleteImage(pages.front());
            if (!made) {
                control.SetCursorType(kCursorNormal);
                mdlCommon::ShowImageNotConverted(tooLarge);
                return false;
            }
            bitmap = page;
        }
        if (bitmap.empty()) {
            control.SetCursorType(kCursorNormal);
            if (fault == mdlCommon::PdfFault::TimedOut) {
                // The file may be fine: the renderer only took longer than it may.
                forms::SetMousePointer(forms::vbDefault);
                forms::MsgBox(kTimedOut, forms::vbOKOnly | forms::vbExclamation, u"エラー");
            } else if (fault != mdlCommon::PdfFault::Cancelled) {
                ShowUnreadable();
            }
            return false;
        }
    }
    if (bitmap.empty()) {
        mdlCommon::ShowImageNotConverted(tooLarge);
        return false;
    }

    ClearForNewDrawing(form);
    control.SetDrawLock(automation::True);
    std::int32_t element = 0;
    {
        drawingfile::ProgressWindow progress(&form);
        element =
            control.AddBitmap(0.0, 0.0, pdf ? kPageWidth : kScanWidth,
                              pdf ? kPageHeight : kScanHeight, QString::fromStdU16String(bitmap));
        mdlCommon::ResetUndoHistory(form);
    }
    control.SetDrawLock(automation::False);
    if (bitmap != path) {
        mdlCommon::DeleteImage(bitmap);
    }
    if (pdf) {
        control.SetCursorType(kCursorNormal);
    }
    mdlDevelopTools::CreateLayerTable();
    velmora.ZoomFit();
    mdlCommon::LoadDrawingDefaults(doc);
    mdlGlobal::g_bNeedScaleCorrection = true;
    if (command94) {
        mdlGlobal::g_bNewNeedScaleCorrection = true;
        if (pdf) {
            mdlGlobal::g_nImportImageElmNo = element;
        }
    }
    return true;
}
