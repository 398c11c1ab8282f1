// The conversions behind a new drawing from a scan or a PDF: the name an image takes in the
// conversion's folder, and a PDF turned into one JPEG page image per page by the configured
// page renderer (system.ini section "GS", key "CommandLine"; Ghostscript by default).
//
// Everything a conversion writes stays in its own private folder (imaging::ConversionFolder),
// so pages are never mixed with other files and nothing is left behind when it goes.
#pragma once

#include "platform/process/RunProgram.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {
class ConversionFolder;
struct PictureSize;
} // namespace imaging

namespace mdlCommon {

// The file's own name (the text after its last '/' or '\') with every '.' replaced by '_',
// after `folder`; the callers append ".BMP". "/tmp/f/" and "C:\plans\a.b.tif" give
// "/tmp/f/a_b_tif"; a path without a folder gives `folder` alone. A name so long that it would
// not fit a file name with what the callers append (a name of 82 Japanese characters) is cut,
// at a whole character: the folder is the conversion's own, so the name needs no more.
std::u16string MakeTempImageName(const std::u16string& folder, const std::u16string& path);

// Tells the user why a picture gave no bitmap: its size in pixels when it was refused for its
// size (`tooLarge` not 0 x 0), else that the file cannot be read.
void ShowImageNotConverted(const imaging::PictureSize& tooLarge);

// True when the name ends in ".JPG" in any case, as the renderer's page images do.
bool IsJpegName(const std::u16string& name);

// Deletes a file of a conversion; one that is already gone is no error.
void DeleteImage(const std::u16string& path);

// The default renderer command line: every page at 300 dpi into a JPEG named after the PDF
// copy ("%1"), its three-digit page number and "To.jpg".
inline constexpr char16_t kDefaultPdfCommandLine[] =
    u"gs -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeg -r300 -sOutputFile=%1%03dTo.jpg %1";

// The renderer command line of system.ini; when the key is missing or empty, the default,
// which is then written to the key.
std::u16string PdfCommandLine();

// How long the page renderer may run before it is ended (10 minutes; tests shorten it).
std::chrono::milliseconds& PdfTimeLimit();

// Why a PDF conversion made no page images; None when it ran to its end.
enum class PdfFault { None, NotCopied, NotStarted, TimedOut, Cancelled };

// Converts the PDF at `path` into page images in `folder` and returns their number; `files`
// receives their full paths in page order. The PDF is copied into the folder first, the
// command line is split into words and every "%1" inside a word becomes the copy's path, so
// the renderer gets each argument as it is, without a shell; the copy is deleted when the
// renderer has ended; a copy whose name would leave no room for the page numbers in a file name
// gets a shorter one. With `bKeep` false the page images are deleted again (the count is
// still returned). `fault` tells why there are none, when it is given.
std::int16_t ConvertPdfToImages(const std::u16string& path, bool bKeep,
                                std::vector<std::u16string>& files,
                                const imaging::ConversionFolder& folder,
                                const process::RunOptions& options, PdfFault* fault = nullptr);

} // namespace mdlCommon
