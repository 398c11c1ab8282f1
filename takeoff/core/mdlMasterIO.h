// The member master file RLMST.DAT (named lists of finish items in the program folder) and the
// room item set, the copy of chosen items that a room keeps in the user data of its room-name
// string.
//
// The file is code page 932 text with CR LF line ends: a line that does not begin with a space
// starts a master (its trimmed text is the name), a line that does begin with one is an item of
// the last master: 14 TAB-separated fields after trimming. The file is read whole or refused:
// the first line that cannot be taken as it stands (an item with a value its field's rule
// refuses, a line of another field count, an item before any master, one master or item too
// many, the last line cut short) refuses the file, gives no masters and reports that line and
// field, so that no master is taken from a file only partly read and nothing written from such
// a list can replace the file. Writes replace the file atomically.
//
// The item set lives at byte 47016 (16-bit count) and 47018 (the items back to back) of the
// room-name string's user data. A text advances the position by twice its length plus one; a
// character that code page 932 cannot hold is replaced by "?" before that length is taken, so
// it never shifts the fields behind it.
#pragma once

#include "document/MasterRecord.h"
#include "framework/FieldRules.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class DocumentControl;

namespace mdlMasterIO {

inline constexpr std::int32_t ItemSetCountPosition = 47016;
inline constexpr std::int32_t ItemSetItemsPosition = 47018;

// ---- The member master file ----

// Why a file was refused: every kind refuses the whole file.
enum class MasterFileProblemKind : std::uint8_t {
    Unreadable,       // the file exists but could not be read
    ItemBeforeMaster, // an item line before the first master line
    WrongFieldCount,  // an item line that does not hold 14 fields
    BadValue,         // an item line with a value that its field's rule refuses
    TooManyItems,     // an item line beyond a master's 356 slots
    TooManyMasters,   // a master line beyond 32767 masters
};
struct MasterFileProblem {
    std::int32_t nLine = 0; // 1-based line number; 0 for the file as a whole
    MasterFileProblemKind Kind = MasterFileProblemKind::BadValue;
    std::int32_t nField = 0; // BadValue: the 1-based field of the item line
    std::u16string sField;   // BadValue: the field's name ("係数")
    std::u16string sReason;  // BadValue: what its rule says of the value
    friend bool operator==(const MasterFileProblem&, const MasterFileProblem&) = default;
};

// RLMST.DAT of the program folder.
std::filesystem::path MasterFilePath();

// Replaces `list` with the masters of the file, sorted by name (ordinal comparison of UTF-16
// units), and answers their number. A missing file gives 0 masters and no problem. A refused
// file gives 0 masters (`list` empty) and its one problem in `problems` when it is given.
std::int16_t ReadMasterFile(std::vector<MasterRecord>& list,
                            std::vector<MasterFileProblem>* problems = nullptr);
std::int16_t ReadMasterFile(const std::filesystem::path& path, std::vector<MasterRecord>& list,
                            std::vector<MasterFileProblem>* problems = nullptr);
// The message that tells the user why the file was refused (the file, the line and the field);
// empty for none.
std::u16string MasterFileProblemMessage(const std::vector<MasterFileProblem>& problems);

// Replaces the file with masters 0 to count-1 of the list. True when the whole file was
// written; false leaves the previous file as it was and puts the message to show into
// `message` when it is given. A list the reader would refuse (MasterListRefusal) is not
// written. TABs and line breaks inside texts are written as spaces, and a
// name's leading spaces are dropped, so that every master and item reads back as one line.
bool WriteMasterFile(std::int16_t count, const std::vector<MasterRecord>& list,
                     std::u16string* message = nullptr);
bool WriteMasterFile(const std::filesystem::path& path, std::int16_t count,
                     const std::vector<MasterRecord>& list, std::u16string* message = nullptr);

// Why the file written from masters 0 to count-1 of the list would be refused, naming the
// master, the item and the field; empty when it would be read whole.
std::u16string MasterListRefusal(std::int16_t count, const std::vector<MasterRecord>& list);

// The same over the file's bytes, and the bytes that the writer puts into the file.
std::int16_t ParseMasterText(std::string_view bytes, std::vector<MasterRecord>& list,
                             std::vector<MasterFileProblem>* problems = nullptr);
std::string MasterFileText(std::int16_t count, const std::vector<MasterRecord>& list);

// The line that a master item is written as (a space and the 14 fields joined by TAB), and
// the item read from a trimmed line's 14 fields: the fields that fill a record field read by
// that field's rule (MasterItemColumns), as the master's grid and the list's cells read them,
// the others converted as the line writes them. False, `item` unchanged, when a field is
// refused; `refused` (when given) then gets its field, name and reason.
std::u16string MasterItemLine(const MasterItem& item);
bool ParseMasterItemFields(const std::vector<std::u16string>& fields, MasterItem& item,
                           MasterFileProblem* refused = nullptr);

// A field of the item's line (0 the chosen flag, or the name on the clipboard; 1 to 13 the
// item's fields) that fills a record field, read by that field's rule.
struct MasterItemColumn {
    std::size_t Index;
    const RecordFieldRule* Field;
};
const std::vector<MasterItemColumn>& MasterItemColumns();

// ---- The room item set (the view's control unless one is passed) ----

// Writes the chosen items of the record as the element's set, then their count; bytes behind
// the new set stay. True also when the element does not exist (nothing is written); false only
// when the control refused the write.
bool WriteItemSet(std::int32_t elementNo, const MasterRecord& record);
bool WriteItemSet(DocumentControl& doc, std::int32_t elementNo, const MasterRecord& record);
// Reads the set into nCount and Item; sName and bSelect stay. A count outside 0-356 is taken
// as 0 or 356. False when the element does not exist.
bool ReadItemSet(std::int32_t elementNo, MasterRecord& record);
bool ReadItemSet(DocumentControl& doc, std::int32_t elementNo, MasterRecord& record);

// The room-name string of a room: the first string (type 11) of layer "RoomName" whose
// 16-bit integer at byte 0 is the room record number; 0 when there is none.
std::int32_t FindRoomNameElement(DocumentControl& doc, std::int16_t roomNo);
// The set of a room; false (record unchanged) when the room has no room-name string.
bool GetRoomItemSet(std::int16_t roomNo, MasterRecord& record);
bool GetRoomItemSet(DocumentControl& doc, std::int16_t roomNo, MasterRecord& record);
// Marks items 0 to nCount-1 of the record chosen and writes them all as the room's set; false
// (nothing changed) when the room has no room-name string.
bool SetRoomItemSet(std::int16_t roomNo, MasterRecord& record);
bool SetRoomItemSet(DocumentControl& doc, std::int16_t roomNo, MasterRecord& record);

// A master's name as the member master file holds it: the file is code page 932, so a
// character that the code page keeps under another code (U+301C WAVE DASH, which input methods
// type, reads back as U+FF5E) is taken in that form, and so are the TABs and line breaks the
// writer turns into spaces and the spaces around the name the reader drops. False, `stored`
// left as it was, when the name holds a character the code page cannot hold at all.
bool MasterNameAsStored(const std::u16string& name, std::u16string& stored);

// Reads the member master file anew and writes the chosen items of the first master whose name
// equals `masterName` exactly, both as the file holds them (MasterNameAsStored), into the
// element as its set. Names differing only in letter case are different masters, so "abc"
// never copies "ABC"; nothing is written when none matches or the name is empty (the caller
// went on without a master). Always true; `matched`, when given, tells whether a master of that
// name was found.
bool CopyMasterToElement(std::int32_t elementNo, const std::u16string& masterName,
                         bool* matched = nullptr);

// Lets the takeoff records take an item's height, factor and memo from the room's set
// (mdlCommon::SetRoomItemLookup); the shell installs it at start-up.
void InstallRoomItemLookup();

} // namespace mdlMasterIO
