// The master clipboard: the program's one list of copied finish items, each with the name of
// the master (or the part, for the finish add dialog) it came from, and its text form on the
// system clipboard: one line per entry, the name and the item's 13 fields after the chosen
// flag joined by TAB, lines joined by CR LF. Items travel through the system clipboard so they
// can be pasted into another running copy of the program; any program can put text there, so
// the paste checks every field and takes no entry that fails.
#pragma once

#include "document/MasterRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The finish add dialog's record of one part: the member master record with room for every
// finish group of a part.
struct PartMasterRecord {
    static constexpr std::int16_t PartItemSlots = 1001;

    std::u16string sName;
    std::int16_t nCount = 0;
    MasterItemList<PartItemSlots> Item;
};

namespace mdlMasterIO {

// The entries in order: Names()[i] and Items()[i] belong together.
std::int16_t ClipCount();
const std::vector<std::u16string>& ClipNames();
const std::vector<MasterItem>& ClipItems();

// Empties the clipboard. True.
bool ResetClip();
// Appends the record's chosen items 0 to nCount-1 under the record's name. True.
bool AddClipItems(const MasterRecord& record);
bool AddClipItems2(const PartMasterRecord& record);
// Removes every entry whose name equals the record's name ignoring letter case. True.
bool RemoveClipItems(const MasterRecord& record);
bool RemoveClipItems(const std::u16string& name);
// Fills the record (nCount from 0, at most 356 items, chosen flags as copied) with the items
// of every entry (empty name) or of the entries of that name ignoring letter case; the
// record's name stays. True.
bool GetClipItems(MasterRecord& record, const std::u16string& name);

// The clipboard's text form.
std::u16string ClipText();
// A line of the text that was refused: its 1-based number and, when a field's rule refused
// it, that field's name ("係数"); empty when the item as a whole cannot be shown or stored.
struct RefusedClipLine {
    std::int32_t nLine = 0;
    std::u16string sField;
};
// Replaces the entries with the lines of the text that hold 14 fields; lines with another
// number of fields (an empty last line among them) are passed over. A line whose field does
// not hold what the field takes is refused whole (read as the member master file reads an
// item line); the refused lines go to `refused` when it is given.
void ParseClipText(const std::u16string& text, std::vector<RefusedClipLine>* refused = nullptr);
// Puts the text form on the system clipboard. True.
bool CopyClipToClipboard();
// Replaces the entries with the system clipboard's text; refused lines are named in an error
// message. True.
bool PasteClipFromClipboard();

} // namespace mdlMasterIO
