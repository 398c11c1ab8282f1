// The automatic takeoff (command 91): every room of the drawing with every takeoff item
// measured in it, written as the takeoff output file "RLMData" + drawing name + ".dat" in the
// data folder, one "H" line per room and one "D" line per item, code page 932, CR LF. It runs
// before every save; the file carries the takeoff to the estimating side and is never read
// back.
//
// An item the catalogue has no row for cannot be written: the run names such items and asks
// before it replaces the file there with one short of them.
//
// The lines are collected first and written last, through a temporary file, so a failed run
// never leaves a half-written file; it shows a message and removes the previous file, which
// no longer matches the drawing being saved.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class DocumentControl;

namespace autogather {

// A finish measured in the drawing that the master catalogue has no row for.
struct MissingFinish {
    std::u16string Part;
    std::u16string Finish;
    friend bool operator==(const MissingFinish&, const MissingFinish&) = default;
};

// The lines of the takeoff output file of the drawing, without line ends. An item whose finish
// the catalogue lacks gets no line (its measure mode, and so its quantity, is unknown); each
// such finish goes once to `missing`.
std::vector<std::u16string> CollectTakeoffLines(DocumentControl& doc,
                                                std::vector<MissingFinish>* missing = nullptr);
// The lines in code page 932, each ended by CR LF; empty for no lines.
std::string EncodeTakeoffFile(const std::vector<std::u16string>& lines);
// dataFolder / ("RLMData" + drawingName + ".dat").
std::filesystem::path TakeoffFilePath(const std::u16string& dataFolder,
                                      const std::u16string& drawingName);
// Collects and writes the file; false, with `error` set and no previous file left standing,
// when it could not be written.
bool WriteTakeoffFile(DocumentControl& doc, const std::filesystem::path& path,
                      std::string* error = nullptr, std::vector<MissingFinish>* missing = nullptr);
// Writes lines collected before; false as WriteTakeoffFile.
bool WriteTakeoffLines(const std::vector<std::u16string>& lines, const std::filesystem::path& path,
                       std::string* error = nullptr);
// The automatic takeoff's question before it writes the file at `path` without the finishes
// named: OK writes it, Cancel keeps the file there as it was.
std::u16string MissingFinishMessage(const std::filesystem::path& path,
                                    const std::vector<MissingFinish>& missing);
// The message naming the finishes left out of a file already written at `path`.
std::u16string MissingFinishReport(const std::filesystem::path& path,
                                   const std::vector<MissingFinish>& missing);
// Tells the user how the write of the file at `path` went: that it could not be written, or
// which finishes it leaves out; nothing when it holds every item. Every writer of takeoff
// output files reports through this, so the estimator reads the same words whichever command
// wrote the file.
void ReportTakeoffFile(const std::filesystem::path& path, bool written,
                       const std::vector<MissingFinish>& missing);
// While one lives, the automatic takeoff asks nothing: the automatic save runs it so (a box
// waiting at every interval would stop every command, and an OK given only to make it go
// would drop measured items). With items the catalogue lacks it leaves the output file as it
// is, the question being the user's own save's, and what it did not write, and why, it says
// on the prompt line.
class UnaskedScope {
public:
    UnaskedScope();
    ~UnaskedScope();
    UnaskedScope(const UnaskedScope&) = delete;
    UnaskedScope& operator=(const UnaskedScope&) = delete;

private:
    bool m_was;
};
bool IsUnasked();

} // namespace autogather

class clsCmdAutoGather final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The "H" line of the room whose record the element carries.
    static std::u16string MakeRoomLine(DocumentControl& doc, std::int32_t elementNo);
    // The "D" line of slot k of the element.
    static std::u16string MakeDetailLine(DocumentControl& doc, std::int32_t elementNo,
                                         std::int32_t k);
};
