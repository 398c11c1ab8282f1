// The room paste command: hidden paste, drag, placing with renumbering, and the room dialogs.
#include "rooms/clsCmdCopyRoomPaste.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonClipboardType.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "rooms/mdlCommonRoomNameRebuild.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr char16_t kPrompt[] = u"コピー先の点を指定してください。";
constexpr char16_t kF9 = 120;
constexpr char16_t kF10 = 121;
constexpr char16_t kEnter = 13;
constexpr std::int16_t kPoint = 1;
constexpr std::int16_t kLine = 2;
constexpr std::int16_t kArc = 4;
constexpr std::int16_t kPolyline = 5;
constexpr std::int16_t kText = 11;
constexpr std::int16_t kGroupName = 16;
// User data of a room element is a row of kSlots slots of this many bytes, so a field of slot k
// lies at k * kSlotSize plus its position in slot 0; slot 2 starts at byte 10448.
constexpr std::int32_t kSlotSize = 5224;
constexpr int kSlots = 9;

// Taken just before a paste as the mark for AddedSince. An empty drawing gives 0, so everything
// pasted after it counts as added. The pair relies on new elements getting higher numbers than the
// ones already there.
std::int32_t LastElement(DocumentControl& doc) {
    const std::vector<std::int32_t> all = doc.DrawElements();
    return all.empty() ? 0 : all.back();
}

// The elements added after `last`, the newest first.
std::vector<std::int32_t> AddedSince(DocumentControl& doc, std::int32_t last) {
    std::vector<std::int32_t> added;
    for (const std::int32_t e : doc.DrawElements()) {
        if (e > last) {
            added.push_back(e);
        }
    }
    std::reverse(added.begin(), added.end());
    return added;
}

std::u16string LayerName(DocumentControl& doc, std::int32_t e) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    doc.GetLayerNoInfo(doc.ElementLayer(e), name, active, visible, selectable);
    return name;
}

// Writes just the two bytes at `position`, so the rest of the element's record keeps its contents.
void WriteInt(DocumentControl& doc, std::int32_t e, std::int32_t position, std::int16_t value) {
    UserAreaBytes bytes(std::vector<std::uint8_t>(2, 0));
    bytes.SetInt(0, value);
    doc.WriteElementBytes(e, position, bytes.Bytes());
}

// Removes every occurrence of `what`, searching again from the start each time: "copy_copy_ab"
// becomes "ab". `what` must not be empty, since an empty string is found at 0 forever.
std::u16string Replaced(std::u16string text, const std::u16string& what) {
    for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what)) {
        text.erase(at, what.size());
    }
    return text;
}

// The keys (without "guid_") that the formula fields of the live elements name.
std::set<std::u16string> NamedFormulaKeys(DocumentControl& doc) {
    std::set<std::u16string> named;
    for (const std::int32_t e : doc.DrawElements()) {
        // Group names are the carriers, which hold the formula text itself at byte 0, so they are
        // not read as rows of slots.
        if (doc.ElementType(e) == kGroupName) {
            continue;
        }
        for (int k = 0; k < kSlots; ++k) {
            for (const std::int32_t field : {RoomRecordLayout::sFormulaArea.Position,
                                             RoomRecordLayout::sFormulaLength.Position}) {
                const std::u16string stored = doc.ReadElementStr(e, k * kSlotSize + field);
                // A bare "guid_" names no key, hence the length test; the rest after the prefix is
                // compared with the group name of a carrier.
                if (stored.starts_with(u"guid_") && stored.size() > 5) {
                    named.insert(stored.substr(5));
                }
            }
        }
    }
    return named;
}

// New numbers for the old numbers met, in order, drawn one above the other from `next`.
std::map<std::int16_t, std::int16_t> Renumbered(const std::vector<std::int16_t>& olds,
                                                std::int16_t next) {
    std::map<std::int16_t, std::int16_t> map;
    for (const std::int16_t old : olds) {
        // Several elements can share one number, as the parts of one fitting do, and must still
        // share it afterwards. Old numbers 7, 7, 3 with `next` 20 give 7 to 20 and 3 to 21.
        if (!map.contains(old)) {
            map.emplace(old, next++);
        }
    }
    return map;
}

} // namespace

clsCmdCopyRoomPaste::clsCmdCopyRoomPaste() {
    mdlGeneral::SetPromptText(kPrompt);
}

// Covers a command dropped without passing through Finish, which clears m_dragging and so keeps
// the drag from being reset twice.
clsCmdCopyRoomPaste::~clsCmdCopyRoomPaste() {
    if (m_dragging && m_control != nullptr) {
        m_control->ResetDrag();
    }
}

// Returning true ends the command at once: without a form, without copied rooms on the clipboard,
// or when the paste left nothing to place. False keeps it waiting for events.
bool clsCmdCopyRoomPaste::Execute(frmCADView*& Form) {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    if (Form == nullptr) {
        return true;
    }
    m_control = &Form->VelmoraControl();
    if (mdlCommon::GetClipboardDataType(*Form, m_dCopyBaseX, m_dCopyBaseY) != 1) {
        forms::MsgBox(u"クリップボードにデータがありません。", forms::vbOKOnly, u"部屋貼り付け");
        return true;
    }
    return !HiddenPaste(*Form);
}

// The first request for an old number draws the next one from CurrentRoomValues.nRecNum, and later
// requests get the same answer, so elements of one room stay together. With nRecNum at 40, the old
// numbers 12, 15, 12 become 41, 42, 41. HiddenPaste must have refreshed nRecNum and emptied
// m_recordNos beforehand.
std::int16_t clsCmdCopyRoomPaste::MapRoomRecordNo(std::int16_t old) {
    for (const auto& [from, to] : m_recordNos) {
        if (from == old) {
            return to;
        }
    }
    const std::int16_t fresh = ++CurrentRoomValues.nRecNum;
    m_recordNos.emplace_back(old, fresh);
    return fresh;
}

// Looks up the plan HiddenPaste made from the probe; unlike the record numbers, nothing is drawn
// here.
std::int16_t clsCmdCopyRoomPaste::MapRoomNo(std::int16_t old) const {
    for (const auto& [from, to] : m_roomNos) {
        if (from == old) {
            return to;
        }
    }
    return 0;
}

// Finds the pasted fields that name this carrier's key and gives each one a key and a stored text
// of its own, so that editing the copy's formula cannot change the original's. HiddenPaste calls
// it for each pasted carrier, before it looks for carriers that are no longer named.
void clsCmdCopyRoomPaste::RekeyCarrierFormulas(frmCADView& form, std::int32_t carrier,
                                               std::int32_t last) {
    DocumentControl& doc = form.Document();
    const std::u16string name = doc.GroupNameOf(carrier);
    if (name.empty()) {
        return;
    }
    const std::u16string text = doc.ReadElementStr(carrier, 0);
    // The control makes a pasted group name unique by putting "copy_" before it.
    const std::u16string key = Replaced(name, u"copy_");
    for (const std::int32_t e : doc.DrawElements()) {
        // Elements up to `last` are the drawing's own. Their fields may hold the very same key and
        // must keep it.
        if (e <= last || doc.ElementType(e) == kGroupName) {
            continue;
        }
        for (int k = 0; k < kSlots; ++k) {
            for (const std::int32_t field : {RoomRecordLayout::sFormulaArea.Position,
                                             RoomRecordLayout::sFormulaLength.Position}) {
                const std::u16string stored = doc.ReadElementStr(e, k * kSlotSize + field);
                if (stored.find(u"guid_") == std::u16string::npos) {
                    continue;
                }
                // The key has to equal a whole part between underscores: key "ab" matches
                // "guid_ab" but not "guid_abc".
                const std::vector<std::u16string> parts = runtime::Split(stored, u"_");
                if (std::find(parts.begin(), parts.end(), key) == parts.end()) {
                    continue;
                }
                // The carrier's own text comes first; if it is empty, the text is looked up
                // through the field. That has to happen while the field still holds its old key,
                // so before the writes below.
                const std::u16string formula =
                    text.empty() ? mdlCommon::FetchFormulaString(doc, e, field, k) : text;
                UserAreaBytes fresh(std::vector<std::uint8_t>(
                    static_cast<std::size_t>(RoomRecordLayout::sFormulaArea.Width), 0));
                if (formula.empty()) {
                    // A key of no text would stay the original's: a text stored later (a finish
                    // changed from length to area) would become both figures'. The copy's field
                    // is left empty, and its first text gets a key of its own.
                    doc.WriteElementBytes(e, k * kSlotSize + field, fresh.Bytes());
                    continue;
                }
                // The new key goes into the field before the text is stored, because
                // StoreFormulaString is given the element, field and slot but not the key. The
                // buffer starts as zeros over the full width, so no tail of the old key remains.
                fresh.SetStrField(0, RoomRecordLayout::sFormulaArea.Width,
                                  u"guid_" + clsUserAreaFormulaStr::GetGUID());
                doc.WriteElementBytes(e, k * kSlotSize + field, fresh.Bytes());
                mdlCommon::StoreFormulaString(doc, e, field, k, formula);
            }
        }
    }
}

// Pastes twice under a draw lock: the first paste only shows which room numbers are coming and is
// deleted again, the second one stays hidden as the source for the drag and for PlaceRooms.
// Returns false when nothing is left to place, which makes Execute end the command.
bool clsCmdCopyRoomPaste::HiddenPaste(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    // The earlier lock state is put back at the end, so a lock the caller already held is kept.
    const automation::Bool locked = control.GetDrawLock();
    control.SetDrawLock(automation::True);
    const auto paste = [&control]() {
        control.ClipboardPastEx(0.0, 0.0, 0.0, 1.0, automation::False, automation::False,
                                automation::True, automation::True, automation::False);
    };

    // A probe paste tells the room numbers the copy brings.
    std::int32_t last = LastElement(doc);
    paste();
    std::vector<std::int16_t> sourceRoomNos;
    const std::vector<std::int32_t> probe = AddedSince(doc, last);
    for (const std::int32_t e : probe) {
        const std::int16_t type = doc.ElementType(e);
        const std::int16_t roomNo = doc.GetUserAreaInt(e, RoomRecordLayout::nRoomNo.Position);
        // Room numbers are gathered from the outline's lines and arcs, each once, in the order
        // met; that order decides who gets which free number below.
        if ((type == kLine || type == kArc) &&
            std::find(sourceRoomNos.begin(), sourceRoomNos.end(), roomNo) == sourceRoomNos.end()) {
            sourceRoomNos.push_back(roomNo);
        }
    }
    // The probe has to be gone before the numbers are checked, or every incoming room would find
    // its own number in use and the highest numbers would include the probe's.
    doc.Delete(probe);

    // A number the drawing uses, or one this paste already gave out, is replaced by the next
    // free number above the drawing's highest (past the number field's top, from the bottom).
    mdlDevelopTools::UpdateMaxRoomRecordNo();
    mdlDevelopTools::FindRoomNo(0);
    std::int16_t current = CurrentRoomValues.nRoomNo;
    std::set<std::int16_t> given;
    m_roomNos.clear();
    m_recordNos.clear();
    // Example: the drawing uses 1 to 5 and the copy brings 3, 8 and 6. 3 is taken and becomes 6; 8
    // is free and stays; 6 has just been given out and becomes 7. `given` is needed because the
    // new numbers are not in the drawing yet, so FindRoomNo cannot see them.
    for (const std::int16_t source : sourceRoomNos) {
        std::int16_t target = source;
        if (mdlDevelopTools::FindRoomNo(source) || given.contains(source)) {
            current = mdlDevelopTools::NextFreeRoomNo(current, [&given](std::int16_t n) {
                return given.contains(n) || mdlDevelopTools::FindRoomNo(n);
            });
            target = current;
        }
        given.insert(target);
        m_roomNos.emplace_back(source, target);
    }

    // The mark is taken afresh now that the probe is deleted, and later serves as m_pasteStart.
    last = LastElement(doc);
    paste();
    m_hidden.clear();
    std::vector<std::int32_t> pastedCarriers;
    for (const std::int32_t e : AddedSince(doc, last)) {
        const std::int16_t type = doc.ElementType(e);
        if (type == kPoint && runtime::TextEquals(doc.ReadElementStr(e, 0).substr(0, 19),
                                                  u"CLIPBORD_COPY_POINT")) {
            // The marker: its base point was read before the paste.
            doc.Delete(std::vector<std::int32_t>{e});
        } else if (type == kGroupName) {
            RekeyCarrierFormulas(form, e, last);
            // Carriers are kept out of m_hidden, so they are not copied by PlaceRooms and
            // DeleteHidden leaves them for the placed rooms; a cancel has to remove them
            // separately.
            pastedCarriers.push_back(e);
        } else {
            m_hidden.push_back(e);
        }
    }
    // The pasted carriers whose formulas now live under fresh keys are named by nothing: they
    // would stay in the drawing for good.
    if (!pastedCarriers.empty()) {
        // The keys are gathered after the loop has rekeyed for every carrier; earlier, a field
        // still waiting for its new key would make an old carrier look needed.
        const std::set<std::u16string> named = NamedFormulaKeys(doc);
        std::vector<std::int32_t> unnamed;
        for (const std::int32_t e : pastedCarriers) {
            if (!named.contains(doc.GroupNameOf(e))) {
                unnamed.push_back(e);
            }
        }
        if (!unnamed.empty()) {
            doc.Delete(unnamed);
        }
    }
    m_pasteStart = last;
    m_visible.clear();
    for (const std::int32_t e : m_hidden) {
        // m_visible runs parallel to m_hidden and must be read before the element is hidden;
        // PlaceRooms gives each copy its state back from it.
        m_visible.push_back(doc.GetElementVisible(e));
        doc.SetElementVisible(e, false);
    }
    if (!m_hidden.empty()) {
        UpdateDrag(form, 0);
    }
    control.SetDrawLock(locked);
    control.ReDraw();
    return !m_hidden.empty();
}

// Restarts the drag with a changed turn or mirror, which SetDrag takes at its start, so a running
// drag is reset first. Mode -1 ends the drag, 0 begins anew without any turn, 1 and 2 apply the
// F10 and F9 steps, 3 a typed value.
void clsCmdCopyRoomPaste::UpdateDrag(frmCADView& form, std::int16_t mode, double value) {
    CVelmoraCtrl& control = form.VelmoraControl();
    if (m_dragging) {
        control.ResetDrag();
        m_dragging = false;
    }
    switch (mode) {
    case -1:
        m_dragElements.clear();
        return;
    case 0: {
        m_turn.Reset();
        m_dragElements.clear();
        DocumentControl& doc = form.Document();
        for (const std::int32_t e : m_hidden) {
            const std::u16string layer = LayerName(doc, e);
            // Outlines and names alone follow the cursor; the other hidden elements stay out of
            // sight until they are placed.
            if (runtime::TextEquals(layer, u"Room") || runtime::TextEquals(layer, u"RoomName")) {
                m_dragElements.push_back(e);
            }
        }
        break;
    }
    case 1:
        m_turn.F10();
        break;
    case 2:
        m_turn.F9();
        break;
    case 3:
        m_turn.Typed(value);
        break;
    default:
        return;
    }
    if (!m_dragElements.empty()) {
        // m_dragging follows the control's answer, so a drag that did not start is not reset
        // later.
        m_dragging = control.SetDrag(static_cast<std::int32_t>(m_dragElements.size()),
                                     m_dragElements.data(), 0.0, 0.0, m_turn.Total, 1.0,
                                     m_turn.Mirror ? automation::True : automation::False) !=
                     automation::False;
    }
    control.ReDraw();
}

// Copies the hidden elements to the destination, then repairs the copies' numbers. The order
// matters: shared fittings are assigned while all elements still carry the old record numbers,
// then rooms are mapped, then fittings and depth lines are renumbered, then the deduction lists
// follow, and the names are rebuilt last.
void clsCmdCopyRoomPaste::PlaceRooms(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DocumentControl& doc = form.Document();
    // Mode -1 stops the drag but leaves m_turn alone, which the copy below still needs; mode 0
    // would reset it.
    UpdateDrag(form, -1);
    if (control.EditCopy(static_cast<std::int32_t>(m_hidden.size()), m_hidden.data(), 0.0, 0.0,
                         m_turn.Total, 1.0, m_turn.Mirror ? automation::True : automation::False,
                         x, y) == automation::False) {
        mdlDevelopTools::FindRoomNo(0);
        control.ReDraw();
        return;
    }
    // Asked twice: first with no buffers for the count, then with buffers of that size. A negative
    // count is treated as no copies.
    const std::int32_t count = control.GetUpdatedElmNo(0, nullptr, nullptr);
    std::vector<std::int32_t> copies(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<std::int32_t> groups(copies.size());
    if (count > 0) {
        control.GetUpdatedElmNo(count, groups.data(), copies.data());
    }
    namespace R = RoomRecordLayout;
    namespace F = FittingRecordLayout;
    // A fitting the copy took whole though a room it does not copy held part of it (the
    // neighbour's half of a door through the partition, or the neighbour's door the room's rows
    // deduct) becomes the copied room's: the room and row of the pasted row that deducts it.
    std::set<std::int16_t> pastedRooms;
    std::map<std::int16_t, std::pair<std::int16_t, std::int16_t>> deductedBy;
    for (const std::int32_t e : copies) {
        const std::u16string layer = LayerName(doc, e);
        if (runtime::TextEquals(layer, u"Fits") || runtime::TextEquals(layer, u"Depth") ||
            doc.ElementType(e) == kGroupName) {
            continue;
        }
        const std::int16_t rec = doc.GetUserAreaInt(e, R::nRecNum.Position);
        pastedRooms.insert(rec);
        for (int k = 0; k < kSlots; ++k) {
            const std::int16_t detail =
                doc.GetUserAreaInt(e, k * kSlotSize + TakeoffSlotLayout::nDetailNum.Position);
            std::u16string list;
            if (detail == 0 ||
                !mdlCommon::GetDeductionList(doc, e, list, static_cast<std::int16_t>(k))) {
                continue;
            }
            for (const std::u16string& token : runtime::Split(list, u" ")) {
                if (!token.empty() && runtime::IsNumeric(token)) {
                    const auto n = static_cast<std::int16_t>(runtime::Val(token).ValueOr(0.0));
                    // A row with detail number 2 in record 12 that lists "4 7" yields 4 and 7 both
                    // pointing to (12, 2). If several rows deduct the same fitting, the first one
                    // met keeps it.
                    deductedBy.try_emplace(n, rec, detail);
                }
            }
        }
    }
    // A part the copied room holds gives its record (its own room's opening area) to the parts
    // of the same fitting it does not.
    const auto fitsPart = [&](std::int32_t e) {
        const std::int16_t type = doc.ElementType(e);
        return runtime::TextEquals(LayerName(doc, e), u"Fits") &&
               (type == kPolyline || type == kText);
    };
    std::map<std::int16_t, FittingRecord> held;
    for (const std::int32_t e : copies) {
        if (fitsPart(e) && pastedRooms.contains(doc.GetUserAreaInt(e, F::nWallRecNum.Position))) {
            const FittingRecord r = FittingRecord::Read(doc.ReadElementArea(e));
            held.try_emplace(r.nFitsNo, r);
        }
    }
    for (const std::int32_t e : copies) {
        if (!fitsPart(e) || pastedRooms.contains(doc.GetUserAreaInt(e, F::nWallRecNum.Position))) {
            continue;
        }
        UserAreaBytes area = doc.ReadElementArea(e);
        FittingRecord r = FittingRecord::Read(area);
        // A part already held by a copied room wins over a deducting row, since it supplies the
        // full record; the row supplies just room and row number. A fitting found in neither is
        // left as it is.
        if (const auto own = held.find(r.nFitsNo); own != held.end()) {
            r = own->second;
        } else if (const auto host = deductedBy.find(r.nFitsNo); host != deductedBy.end()) {
            r.nWallRecNum = host->second.first;
            r.nWallDetailNum = host->second.second;
        } else {
            continue;
        }
        r.Write(area);
        doc.WriteElementArea(e, area);
    }
    std::vector<std::int32_t> fittings;
    std::vector<std::int32_t> depths;
    std::vector<std::int32_t> others;
    std::vector<std::int32_t> names;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        std::int32_t e = copies[i];
        // Pairs copies with m_visible by index, which relies on the control listing the copies in
        // the order of m_hidden.
        if (i < m_visible.size()) {
            doc.SetElementVisible(e, m_visible[i]);
        }
        const std::u16string layer = LayerName(doc, e);
        const std::int16_t type = doc.ElementType(e);
        const bool fits = runtime::TextEquals(layer, u"Fits");
        const bool roomLayer =
            runtime::TextEquals(layer, u"Room") || runtime::TextEquals(layer, u"RoomName");
        if (fits && (type == kPolyline || type == kText)) {
            const std::int32_t at = FittingRecordLayout::nWallRecNum.Position;
            WriteInt(doc, e, at, MapRoomRecordNo(doc.GetUserAreaInt(e, at)));
        } else if (runtime::TextEquals(layer, u"Depth")) {
            // A depth line keeps its own number at byte 0 and its room at byte 2.
            const std::int32_t at = DepthRecordLayout::nWallRecNum.Position;
            WriteInt(doc, e, at, MapRoomRecordNo(doc.GetUserAreaInt(e, at)));
        } else {
            WriteInt(doc, e, R::nRecNum.Position,
                     MapRoomRecordNo(doc.GetUserAreaInt(e, R::nRecNum.Position)));
            // A row label holds its room record number and its row's detail number, no room
            // data: it only follows its room to the new record.
            if (!mdlCommon::IsRowLabel(doc, e, roomLayer)) {
                WriteInt(doc, e, R::nRoomNo.Position,
                         MapRoomNo(doc.GetUserAreaInt(e, R::nRoomNo.Position)));
            }
        }
        // Room names wait in `names` until the deduction lists are rewritten; other texts are
        // rebuilt right away.
        if (type == kText && roomLayer) {
            names.push_back(e);
        } else if (type == kText) {
            mdlCommon::RebuildRoomNameText(form, e, false);
        }
        if (fits) {
            fittings.push_back(e);
        } else if (runtime::TextEquals(layer, u"Depth")) {
            depths.push_back(e);
        } else {
            others.push_back(e);
        }
    }

    // Fittings and depth lines get new numbers, each in its own series; the deduction lists of
    // the pasted takeoff rows follow the fittings.
    const auto numbers = [&doc](const std::vector<std::int32_t>& elements) {
        std::vector<std::int16_t> olds;
        for (const std::int32_t e : elements) {
            olds.push_back(doc.GetUserAreaInt(e, 0));
        }
        return olds;
    };
    // All old numbers are read before the first one is overwritten, and the index ties each to its
    // element. The at() lookups below cannot fail, because the maps are built from these same
    // lists.
    const std::vector<std::int16_t> oldFittings = numbers(fittings);
    const auto fittingMap = Renumbered(oldFittings, mdlCommon::GetNextFittingNo());
    const std::vector<std::int16_t> oldDepths = numbers(depths);
    const auto depthMap = Renumbered(oldDepths, mdlCommon::GetNextDepthNo());
    for (std::size_t i = 0; i < fittings.size(); ++i) {
        WriteInt(doc, fittings[i], 0, fittingMap.at(oldFittings[i]));
    }
    for (std::size_t i = 0; i < depths.size(); ++i) {
        WriteInt(doc, depths[i], 0, depthMap.at(oldDepths[i]));
    }
    for (const std::int32_t e : others) {
        for (int k = 0; k < kSlots && !fittingMap.empty(); ++k) {
            if (doc.GetUserAreaInt(e, k * kSlotSize + TakeoffSlotLayout::nDetailNum.Position) == 0) {
                continue;
            }
            std::u16string list;
            if (!mdlCommon::GetDeductionList(doc, e, list, static_cast<std::int16_t>(k))) {
                continue;
            }
            std::u16string rewritten;
            bool changed = false;
            // Each token is looked up once, so a number just written is not mapped again. With 4
            // to 20 and 7 to 21, the list "4 7 9" becomes "20 21 9 ": unknown numbers and
            // non-numeric tokens stay, and a list without a hit is not written back.
            for (const std::u16string& token : runtime::Split(list, u" ")) {
                if (token.empty()) {
                    continue;
                }
                std::u16string out = token;
                if (runtime::IsNumeric(token)) {
                    const auto old = static_cast<std::int16_t>(runtime::Val(token).ValueOr(0.0));
                    if (const auto found = fittingMap.find(old); found != fittingMap.end()) {
                        out = runtime::CStr(static_cast<int>(found->second));
                        changed = true;
                    }
                }
                rewritten += out + u" ";
            }
            if (changed) {
                mdlCommon::SetDeductionList(doc, e, rewritten, static_cast<std::int16_t>(k));
            }
        }
    }
    for (std::int32_t e : names) {
        mdlCommon::RebuildRoomNameText(form, e, true);
    }
    mdlDevelopTools::FindRoomNo(0);
    control.ReDraw();
}

// Clearing m_hidden makes a second call do nothing.
void clsCmdCopyRoomPaste::DeleteHidden() {
    if (m_control == nullptr || m_hidden.empty()) {
        return;
    }
    const automation::Bool locked = m_control->GetDrawLock();
    m_control->SetDrawLock(automation::True);
    m_control->Delete(static_cast<std::int32_t>(m_hidden.size()), m_hidden.data());
    m_hidden.clear();
    m_control->SetDrawLock(locked);
    m_control->ReDraw();
}

// The common end for placing and cancelling. The drag is reset before the elements it shows are
// deleted; the result is true so that callers can return it to end the command.
bool clsCmdCopyRoomPaste::Finish() {
    if (m_dragging && m_control != nullptr) {
        m_control->ResetDrag();
    }
    m_dragging = false;
    DeleteHidden();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return true;
}

bool clsCmdCopyRoomPaste::Eventaction(frmCADView*& Form, std::int16_t& EvtId,
                                      std::u16string& Str, double& Value,
                                      std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    m_control = &form.VelmoraControl();
    // 0 stands for no key: other events and texts of more than one character match none of the key
    // tests below.
    const char16_t key = EvtId == CommandEventId::Text && Str.size() == 1 ? Str.front() : 0;
    if (EvtId == CommandEventId::Cancel) {
        // Nothing of the paste stays: neither the hidden rooms nor their formula carriers.
        std::vector<std::int32_t> carriers;
        // The mark also catches the carriers made for fresh keys during the hidden paste, not just
        // the pasted ones. They go only on a cancel, because after placing, the placed rooms'
        // formulas need them.
        for (const std::int32_t e : AddedSince(form.Document(), m_pasteStart)) {
            if (form.Document().ElementType(e) == kGroupName) {
                carriers.push_back(e);
            }
        }
        Finish();
        if (!carriers.empty()) {
            form.Document().Delete(carriers);
        }
        return true;
    }
    if (EvtId == CommandEventId::Point) {
        PlaceRooms(form, X, Y);
        return Finish();
    }
    if (key == kEnter) {
        // Enter uses the base point read from the clipboard, so without a turn or mirror the rooms
        // land where they were copied from.
        PlaceRooms(form, m_dCopyBaseX, m_dCopyBaseY);
        return Finish();
    }
    // A number or turn key just refreshes the drag, and the command goes on waiting for its point.
    if (EvtId == CommandEventId::Number) {
        UpdateDrag(form, 3, Value);
    } else if (key == kF10) {
        UpdateDrag(form, 1);
    } else if (key == kF9) {
        UpdateDrag(form, 2);
    }
    return false;
}
