// Members that control redrawing and the edit bookkeeping, the About box and the clipboard
// queries.
#include "automation/CVelmoraCtrl.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/ControlSite.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"

#include "formats/ClipboardBlock.h"

#include "model/ViewFit.h"

#include "platform/clipboard/ClipboardStore.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cmath>

namespace {

// The default presenter. The box has no parent window and is modal, so the call returns once the
// user has closed it.
void ShowAboutWithMessageBox(const QString& text) {
    QMessageBox::about(nullptr, QStringLiteral("Velmora"), text);
}

// Never null: it starts with the default, and SetAboutPresenter puts the default in place of a
// null argument. AboutBox therefore calls it without a check.
AboutPresenter g_AboutPresenter = &ShowAboutWithMessageBox;

} // namespace

// Replaces the presenter for the whole process, not for one control. The previous one is returned
// so that the caller can put it back; null restores the message box.
AboutPresenter SetAboutPresenter(AboutPresenter presenter) {
    const AboutPresenter previous = g_AboutPresenter;
    g_AboutPresenter = presenter != nullptr ? presenter : &ShowAboutWithMessageBox;
    return previous;
}

// The presenter runs while the bracket is open, and is not called at all when the bracket is
// refused.
void CVelmoraCtrl::AboutBox() {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return;
    }
    g_AboutPresenter(QStringLiteral("Velmora %1").arg(QString::fromLatin1(Version)));
}

// A call made while printing or under a draw lock is dropped, not postponed: m_RedrawPending stays
// as it was, so the caller must ask again after unlocking.
void CVelmoraCtrl::ReDraw() {
    if (IsPrinting() || m_Settings.m_DrawLock != 0) {
        return;
    }
    {
        // The inner block closes the bracket before Invalidate asks for the repaint. Refused is
        // not tested here because printing has already been turned away above.
        CallBracket bracket(*this, CallBracket::WindowDC);
        m_Settings.m_RedrawPending = 1;
    }
    Invalidate();
}

// Marks the redraw itself and does not go through ReDraw, so the draw lock is not consulted here.
// A refused call leaves the database and the redraw flag untouched.
void CVelmoraCtrl::Compress() {
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return;
        }
        m_Db.Compress();
        m_Settings.m_RedrawPending = 1;
    }
    Invalidate();
}

// False means that the bracket was refused and no command was begun; the database call itself
// reports nothing back.
automation::Bool CVelmoraCtrl::BeginCmd() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    m_Db.BeginCmd();
    return automation::True;
}

automation::Bool CVelmoraCtrl::EditStart() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    m_Db.EditStart();
    return automation::True;
}

// False has two meanings here: nothing was edited, or the call was refused.
automation::Bool CVelmoraCtrl::IsEdited() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Db.IsEdited());
}

// Stores the area and the scale, or changes neither when an argument is rejected. It does not
// request a repaint, so the new view shows after a later redraw.
automation::Bool CVelmoraCtrl::SetDrawArea(double dX1, double dY1, double dX2, double dY2,
                                           double dScale) {
    if (!AllFinite({dX1, dY1, dX2, dY2, dScale})) {
        return automation::False;
    }
    // Smallest accepted width, height and scale. X from 0 to 0.00001 is rejected, since 0.00001 is
    // below the limit. X from 100 to 0 passes, because the absolute difference counts, and the
    // corners are then stored in the order given.
    constexpr double kMinimum = 0.00002;
    if (IsPrinting() || !(std::fabs(dX1 - dX2) >= kMinimum) ||
        !(std::fabs(dY1 - dY2) >= kMinimum) || !(dScale >= kMinimum)) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::StateOnly);
    m_Settings.m_DrawArea = {dX1, dY1, dX2, dY2};
    m_Settings.m_Scale = dScale;
    return automation::True;
}

// Supplies the window's current size to FitViewToBox and passes its answer on. It opens no bracket
// and requests no repaint, which leaves both to the caller.
bool CVelmoraCtrl::FitViewArea(double x1, double y1, double x2, double y2) {
    return FitViewToBox(m_Settings, m_Width, m_Height, x1, y1, x2, y2);
}

// Returns -1 when the drawing could not be fitted, and then skips the redraw. A refused call
// returns 0, the same as success.
std::int32_t CVelmoraCtrl::ZoomFit() {
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        if (bracket.Refused()) {
            return 0;
        }
        if (FitViewToDrawing(m_Db, m_Settings, m_Width, m_Height) != 0) {
            return -1;
        }
    }
    // Called after the block above has closed its bracket, because ReDraw opens one of its own.
    // Under a draw lock the view is fitted but no repaint is requested, and the result is still 0.
    ReDraw();
    return 0;
}

automation::Bool CVelmoraCtrl::IsClipboardAvailable() {
    // Refused while printing like every other member: closing even a state-only bracket would
    // otherwise cut a print job off its printer context.
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function that takes the store.
    return automation::ToBool(::IsClipboardAvailable(*m_Clipboard));
}

automation::Bool CVelmoraCtrl::ClipboardEmpty() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(::ClipboardEmpty(*m_Clipboard) != 0);
}

// Ties each member to its name, its number and a signature text. The text is written by hand, so a
// change to a C++ signature must be repeated here: ZoomFit returns std::int32_t and is described
// as I4.
void RegisterFrameMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    r.Method<&C::AboutBox>("AboutBox", -552, "VOID ()");
    r.Method<&C::ReDraw>("ReDraw", 69, "VOID ()");
    r.Method<&C::BeginCmd>("BeginCmd", 76, "BOOL ()");
    r.Method<&C::SetDrawArea>("SetDrawArea", 77,
                              "BOOL (R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dScale)");
    r.Method<&C::ZoomFit>("ZoomFit", 87, "I4 ()");
    r.Method<&C::Compress>("Compress", 236, "VOID ()");
    r.Method<&C::IsClipboardAvailable>("IsClipboardAvailable", 299, "BOOL ()");
    r.Method<&C::ClipboardEmpty>("ClipboardEmpty", 300, "BOOL ()");
    r.Method<&C::EditStart>("EditStart", 306, "BOOL ()");
    r.Method<&C::IsEdited>("IsEdited", 307, "BOOL ()");
}
