// The document's control members: element user data through the control's element object,
// the rest through VelmoraAccess.
#include "document/VelmoraDocumentControl.h"

#include "document/FigureIndex.h"
#include "document/mdlCommonLineSnapping.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <string>

// Carries out the document's requests on a drawing control, partly through VelmoraAccess and
// partly on the control itself. Most element work looks the element object up by number on each
// call and treats a null result as a failure or an empty answer, so no element pointer is kept
// between calls. Writes to an element's attributes or user data also report to the lookup index,
// with the content revision from before and after the write. MakeViewDocument at the end ties such
// an object to a view form and makes it the current document.
bool VelmoraDocumentControl::ElementExists(std::int32_t number) {
    return !m_access.IsDeleted(number);
}

std::int16_t VelmoraDocumentControl::ElementType(std::int32_t number) {
    return m_access.GetElementType(number);
}

std::int16_t VelmoraDocumentControl::ElementLayer(std::int32_t number) {
    return m_access.GetElementLayer(number);
}

std::vector<std::int32_t> VelmoraDocumentControl::DrawElements() {
    return m_access.LiveElementNumbers();
}

std::vector<std::int32_t> VelmoraDocumentControl::LayerElements(std::int16_t layer) {
    return m_access.LayerElementNumbers(layer);
}

void VelmoraDocumentControl::LiveElementLayers(std::vector<std::int32_t>& numbers,
                                               std::vector<std::int16_t>& layers) {
    // One pass of the control: its layer collections would each visit the whole drawing.
    m_access.Control().GetLiveElementLayers(numbers, layers);
}

bool VelmoraDocumentControl::GetLineData(std::int32_t number, double& x1, double& y1, double& x2,
                                         double& y2) {
    return m_access.GetLineData(number, x1, y1, x2, y2);
}

// The checks run left to right and stop at the first failure, so for a deleted element, or one
// whose type is not 5, xs and ys keep what they held before.
bool VelmoraDocumentControl::GetPolyData(std::int32_t number, std::vector<double>& xs,
                                         std::vector<double>& ys) {
    return ElementExists(number) && ElementType(number) == 5 && m_access.GetPolyData(number, xs, ys);
}

bool VelmoraDocumentControl::GetElementAttr(std::int32_t number, std::int16_t& color,
                                            std::int16_t& lineType, std::int16_t& lineWidth,
                                            std::int16_t& layer) {
    if (!ElementExists(number)) {
        return false;
    }
    std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    // GetAttr also hands back a line factor, which this signature has no place for; it is read and
    // dropped.
    double factor = 0.0;
    return element != nullptr &&
           element->GetAttr(color, lineType, lineWidth, factor, layer) != automation::False;
}

bool VelmoraDocumentControl::SetElementAttr(std::int32_t number, std::int16_t color,
                                            std::int16_t lineType, std::int16_t lineWidth,
                                            std::int16_t layer) {
    // Both early returns come before the revision is read, so a write that was never tried is not
    // reported to the index.
    if (!ElementExists(number)) {
        return false;
    }
    std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr) {
        return false;
    }
    // This must be read before SetAttr: taken afterwards, it could equal the second revision and
    // hide the change from the index.
    const std::uint64_t before = ContentRevision();
    const bool done = element->SetAttr(color, lineType, lineWidth, layer) != automation::False;
    // Reported even when SetAttr says it failed; the two revisions, not the result, tell the index
    // whether the drawing moved on.
    Index().NoteWrite(*this, number, before, ContentRevision());
    return done;
}

// Lists the numbers of the elements the control returns under a type mask and, if layers are
// given, a layer mask. The mask scope is declared at function level so that it stays alive while
// the collection is fetched and walked.
std::vector<std::int32_t>
VelmoraDocumentControl::MaskedElements(std::span<const std::int16_t> types,
                                       std::span<const std::int16_t> layers) {
    CVelmoraCtrl& c = m_access.Control();
    ElementMaskScope mask(c);
    mask.Set(ElementMaskScope::Types, types);
    // With no layers given, this call sets no layer mask at all, whereas the type mask is set even
    // from an empty span.
    if (!layers.empty()) {
        mask.Set(ElementMaskScope::Layers, layers);
    }
    std::vector<std::int32_t> numbers;
    // The leading :: is needed because the member function DrawElements hides the class of the
    // same name inside this class.
    std::shared_ptr<::DrawElements> masked = c.GetMaskedElements();
    if (masked == nullptr) {
        return numbers;
    }
    const std::int32_t count = masked->GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        // An item that comes back null is passed over, so the result may be shorter than count.
        if (std::shared_ptr<DrawElement> e = masked->GetItem(i)) {
            numbers.push_back(e->GetElmNo());
        }
    }
    return numbers;
}

// An empty name is answered with 0 at once, without asking the index.
std::int32_t VelmoraDocumentControl::GroupElementNo(const std::u16string& name) {
    return name.empty() ? 0 : Index().GroupElementNo(*this, name);
}

// Packs several ranges of one element's user area end to end into out, in the order of pieces.
// Pieces of 4 bytes at position 0 and 2 bytes at position 10 give 6 bytes: 0 to 3 from the first,
// 4 and 5 from the second.
bool VelmoraDocumentControl::ReadElementPieces(std::int32_t number,
                                               std::span<const AreaPiece> pieces,
                                               std::vector<std::uint8_t>& out) {
    std::size_t total = 0;
    for (const AreaPiece& p : pieces) {
        // A negative count adds nothing to the total, and the copy loop skips the same pieces, so
        // the size of out and the final value of at agree.
        total += static_cast<std::size_t>(std::max(p.count, 0));
    }
    // Sized and zeroed before the lookup, so a caller that gets false still has a buffer of the
    // full length, all zero.
    out.assign(total, 0);
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr) {
        return false;
    }
    std::size_t at = 0;
    for (const AreaPiece& p : pieces) {
        if (p.count > 0) {
            // The result of the read is not looked at: true from this method means that the
            // element was found, not that each piece was filled.
            element->GetUserAreaBytes(p.position, p.count, out.data() + at);
            at += static_cast<std::size_t>(p.count);
        }
    }
    return true;
}

// The result begins at position, so later reads from it count from there: for a range read from
// 100, the value at area position 104 is at 4.
UserAreaBytes VelmoraDocumentControl::ReadElementRange(std::int32_t number, std::int32_t position,
                                                       std::int32_t count) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr || count <= 0) {
        return UserAreaBytes();
    }
    return UserAreaBytes(element->GetUserAreaBytes(position, count));
}

std::u16string VelmoraDocumentControl::ReadElementStr(std::int32_t number, std::int32_t position) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr ? element->GetUserAreaStr(position).toStdU16String()
                              : std::u16string();
}

std::u16string VelmoraDocumentControl::GroupNameOf(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    QString name;
    // A missing element and one without group data both give the empty name, so the caller cannot
    // tell the two apart.
    if (element == nullptr || element->GetGroupData(name) == automation::False) {
        return {};
    }
    return name.toStdU16String();
}

// Asked of the control on each call and never cached; the element writes rely on this to see a
// different number after a change.
std::uint64_t VelmoraDocumentControl::ContentRevision() {
    return m_access.Control().GetContentRevision();
}

bool VelmoraDocumentControl::ReadElementInts(std::int32_t number,
                                             std::span<const std::int32_t> positions,
                                             std::span<std::int16_t> values, std::int16_t& type) {
    // Values and type are cleared first, so no early return leaves the caller with results of an
    // earlier element.
    std::fill(values.begin(), values.end(), std::int16_t{0});
    type = 0;
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr) {
        return false;
    }
    type = static_cast<std::int16_t>(element->GetType());
    // An object of type 0 counts as no element, even though the lookup gave one.
    if (type == 0) {
        return false;
    }
    const std::int32_t size = element->GetUserAreaSize();
    // The shorter of the two spans sets the number of reads; any values beyond the positions stay
    // 0.
    for (std::size_t i = 0; i < positions.size() && i < values.size(); ++i) {
        // An Int takes 2 bytes: in an area of 10, position 8 is read and position 9 leaves its
        // value at 0. Such a gap does not make the method return false.
        if (positions[i] + 2 <= size) {
            values[i] = element->GetUserAreaInt(positions[i]);
        }
    }
    return true;
}

void VelmoraDocumentControl::SetCurrentGroup(const std::u16string& name) {
    m_access.Control().SetCurrentGroup(QString::fromStdU16String(name));
}

bool VelmoraDocumentControl::PushAttr() {
    return m_access.PushAttr();
}

bool VelmoraDocumentControl::PopAttr() {
    return m_access.PopAttr();
}

UserAreaBytes VelmoraDocumentControl::ReadElementArea(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr ? UserAreaBytes(element->GetUserAreaBytes(0)) : UserAreaBytes();
}

bool VelmoraDocumentControl::WriteElementBytes(std::int32_t number, std::int32_t position,
                                               std::span<const std::uint8_t> bytes) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr || position < 0) {
        return false;
    }
    // As in SetElementAttr, the revision is taken just before the write and the index is told
    // afterwards, whatever the result. A new method that writes element data here needs the same
    // three steps.
    const std::uint64_t before = ContentRevision();
    const bool done =
        element->SetUserAreaBytes(position, bytes.data(),
                                  static_cast<std::int32_t>(bytes.size())) != automation::False;
    Index().NoteWrite(*this, number, before, ContentRevision());
    return done;
}

UserAreaBytes VelmoraDocumentControl::ReadDrawingArea() {
    return UserAreaBytes(m_access.GetDrawingUserAreaBytes());
}

// Goes straight to the access object; unlike a write to an element, it is not reported to the
// index.
bool VelmoraDocumentControl::WriteDrawingBytes(std::int32_t position,
                                               std::span<const std::uint8_t> bytes) {
    return m_access.SetDrawingUserAreaBytes(position, bytes);
}

bool VelmoraDocumentControl::SetLayerNoInfo(std::int16_t layer, const std::u16string& name,
                                            bool active, bool visible, bool selectable) {
    return m_access.SetLayerNoInfo(layer, name, active, visible, selectable);
}

bool VelmoraDocumentControl::GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active,
                                            bool& visible, bool& selectable) {
    return m_access.GetLayerNoInfo(layer, name, active, visible, selectable);
}

bool VelmoraDocumentControl::SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                                              bool selectable) {
    return m_access.SetLayerNameInfo(name, active, visible, selectable);
}

bool VelmoraDocumentControl::GetLayerNameInfo(const std::u16string& name, std::int16_t& layer,
                                              bool& active, bool& visible, bool& selectable) {
    return m_access.GetLayerNameInfo(name, layer, active, visible, selectable);
}

std::u16string VelmoraDocumentControl::TextFont() {
    return m_access.GetTextFont();
}

void VelmoraDocumentControl::SetLineAttributes(std::int16_t lineType, std::int16_t lineWidth,
                                               std::int16_t lineColor) {
    CVelmoraCtrl& c = m_access.Control();
    c.SetLineType(lineType);
    c.SetLineWidth(lineWidth);
    c.SetLineColor(lineColor);
}

void VelmoraDocumentControl::SetLineColor(std::int16_t lineColor) {
    m_access.Control().SetLineColor(lineColor);
}

void VelmoraDocumentControl::SetTextAttributes(std::int16_t color, std::int32_t height,
                                               std::int32_t width, const std::u16string& font,
                                               std::int16_t frameColor, std::int16_t frameType) {
    CVelmoraCtrl& c = m_access.Control();
    c.SetTextColor(color);
    c.SetTextHeight(height);
    c.SetTextWidth(width);
    c.SetTextFont(QString::fromStdU16String(font));
    c.SetTextFrameColor(frameColor);
    c.SetTextFrameType(frameType);
}

void VelmoraDocumentControl::SetHatchInfo(const std::u16string& patternFile,
                                          const std::u16string& pattern, double angle,
                                          double scale) {
    m_access.Control().SetHatchInfo(QString::fromStdU16String(patternFile),
                                    QString::fromStdU16String(pattern), angle, scale);
}

void VelmoraDocumentControl::ApplyViewSettings(const DrawingSettingsPlan& plan) {
    CVelmoraCtrl& c = m_access.Control();
    c.SetDrawArea(plan.DrawArea[0], plan.DrawArea[1], plan.DrawArea[2], plan.DrawArea[3],
                  plan.ControlScale);
    // Goes through this class's own member, which does the text conversion, so a change to
    // SetHatchInfo also changes how a view is set up.
    SetHatchInfo(plan.HatchFile, plan.HatchPattern, plan.HatchAngle, plan.HatchScale);
    c.SetBackColor(plan.BackColor);
    c.SetDrawAreaColor(plan.BackColor);
    // Reads the background colour back from the control, so this must follow SetBackColor. The
    // draw area ends with the colour the control reports, not with the plan's number as such.
    c.SetDrawAreaColor(c.GetBackColor());
    c.SetRubberColor(plan.RubberColor);
    c.SetCursorColor(plan.CursorColor);
    c.SetSelectColor(plan.SelectColor);
    c.SetSelectAreaSize(plan.SelectAreaSize);
}

ViewDocument MakeViewDocument(frmCADView& form) {
    // Owned through the returned ViewDocument: nothing but its Release deletes the object.
    auto* document = new VelmoraDocumentControl(form.Velmora());
    // The handler holds the form by reference, so the form has to outlive the document or at least
    // its last use of the focus.
    document->SetFocusHandler([&form] { form.FocusControl(); });
    SetCurrentDocument(document);
    ViewDocument made;
    made.Document = document;
    made.Release = [](VelmoraDocumentControl* released) {
        // Only the document that is still current is cleared. If form A and then form B made
        // theirs, releasing A's leaves B's current. The test comes before the delete, so that the
        // current document is never left pointing at a deleted one.
        if (CurrentDocument() == released) {
            SetCurrentDocument(nullptr);
        }
        delete released;
    };
    made.SnapToPickedLines = &mdlCommon::SnapToPickedLines;
    made.ResetLayerStates = &mdlDevelopTools::ResetLayerStates;
    return made;
}
