// The call bracket and event firing: refusals while printing (the clipboard queries included),
// the state made current at entry and kept across events, and the redraw and edit members.
#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"

#include "formats/ClipboardBlock.h"

#include "model/CLineElement.h"

#include "platform/clipboard/ClipboardStore.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"

namespace controltest {
namespace {

// Calls the control's members and fires its events, then looks at the state they leave behind.
// CurrentDrawSettings is one pointer shared by all controls: entering a member points it at that
// control's settings, unless the control is printing. CallBracket does this work for a call and
// also holds the window's drawing context when asked for it. The fixture gives the control a
// clipboard store in memory, and tests that attach a window detach it again before they end.
class ControlFrameTest : public ::testing::Test {
protected:
    ControlFrameTest() {
        EnsureApplication();
        auto clipboard = std::make_unique<MemoryClipboardStore>();
        // The pointer is taken before the store is moved into the control, which owns it from then
        // on; m_Clipboard just refers to it.
        m_Clipboard = clipboard.get();
        m_Control.SetClipboardStore(std::move(clipboard));
    }
    CVelmoraCtrl m_Control;
    MemoryClipboardStore* m_Clipboard = nullptr;
};

TEST_F(ControlFrameTest, EveryMemberRefusesWhilePrintingOrPreviewing) {
    Internals(m_Control).Database().AddElement(std::make_unique<CLineElement>(0, 0, 10, 10));
    const std::int32_t numbers[1] = {1};
    ASSERT_EQ(ClipboardCopy(Internals(m_Control).Database(), *m_Clipboard, numbers, 0.0, 0.0), 1);
    // Shows that the clipboard has something to offer outside printing, so the False further down
    // comes from the output mode and not from an empty clipboard.
    ASSERT_EQ(m_Control.IsClipboardAvailable(), automation::True);
    for (std::int16_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Internals(m_Control).Settings().m_OutputMode = mode;
        // Set to null in each round, so a member that entered normally would give itself away by
        // pointing it at the control's settings.
        CurrentDrawSettings = nullptr;
        EXPECT_EQ(m_Control.BeginCmd(), automation::False);
        EXPECT_EQ(m_Control.EditStart(), automation::False);
        EXPECT_EQ(m_Control.IsEdited(), automation::False);
        EXPECT_EQ(m_Control.SetDrawArea(0, 0, 400, 280, 1), automation::False);
        EXPECT_EQ(m_Control.ZoomFit(), 0);
        EXPECT_EQ(m_Control.IsClipboardAvailable(), automation::False);
        EXPECT_EQ(m_Control.ClipboardEmpty(), automation::False);
        // Compress returns nothing, so the pointer is the sign here that it did not enter.
        m_Control.Compress();
        // Nothing was touched: not even the current state.
        EXPECT_EQ(CurrentDrawSettings, nullptr);
    }
    Internals(m_Control).Settings().m_OutputMode = 0;
    // The refused ClipboardEmpty calls left the content in place; the call after this one does
    // empty it.
    EXPECT_EQ(m_Control.IsClipboardAvailable(), automation::True);
    EXPECT_EQ(m_Control.ClipboardEmpty(), automation::True);
    EXPECT_EQ(m_Control.IsClipboardAvailable(), automation::False);
}

TEST_F(ControlFrameTest, EntryMakesTheStateCurrentAndRefreshesTheWorldSizes) {
    CVelmoraCtrl other;
    EXPECT_EQ(m_Control.SetDrawArea(0, 0, 400, 280, 100), automation::True);
    // Changes the paper size behind the control's back; the world size follows at the next entry.
    Internals(m_Control).Settings().m_TextHeightPaper = 3.0;
    // Entering the other control takes the pointer away from this one.
    other.BeginCmd();
    EXPECT_EQ(CurrentDrawSettings, &Internals(other).Settings());
    m_Control.BeginCmd();
    EXPECT_EQ(CurrentDrawSettings, &Internals(m_Control).Settings());
    // The world height is the paper height over the scale: 3.0 / 100 = 0.03.
    EXPECT_FLOAT_EQ(Internals(m_Control).Settings().m_Text.m_Height, 0.03f);

    // A width this close to zero is refused, and so is a scale of 0 in the next call. Both leave
    // the earlier scale of 100 as it was.
    EXPECT_EQ(m_Control.SetDrawArea(0, 0, 0.00001, 280, 1), automation::False);
    EXPECT_EQ(m_Control.SetDrawArea(0, 0, 400, 280, 0), automation::False);
    EXPECT_EQ(Internals(m_Control).Settings().m_Scale, 100.0);
}

TEST_F(ControlFrameTest, AnEventKeepsTheCurrentStateWhateverTheHandlerCalls) {
    CVelmoraCtrl other;
    CDrawSettings* seenInHandler = nullptr;
    QObject::connect(&m_Control, &CVelmoraCtrl::OnStatusUpdate,
                     [&](std::int16_t, std::int16_t& cancel) {
                         other.BeginCmd(); // repoints the state to the other control
                         seenInHandler = CurrentDrawSettings;
                         cancel = 1;
                     });
    m_Control.BeginCmd();
    // Starts at a value the handler does not use, so the 1 afterwards must have come back through
    // the reference.
    std::int16_t cancel = 5;
    m_Control.FireOnStatusUpdate(40, cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(seenInHandler, &Internals(other).Settings());
    // The handler left the other control current. Firing puts the pointer back, or the rest of the
    // calling member would work with the wrong settings.
    EXPECT_EQ(CurrentDrawSettings, &Internals(m_Control).Settings());
}

TEST_F(ControlFrameTest, AWindowBracketHidesTheFeedbackAndLetsGoOfItsContextAroundEvents) {
    FakeSite site;
    m_Control.AttachWindow(&site);
    m_Control.OnSize(400, 280);
    // The first move shows the cross-hair, which gives the bracket some feedback to hide.
    m_Control.OnMouseMoveMessage(0, 50, 50);
    ASSERT_EQ(Internals(m_Control).Cursor().m_Shown, 1);
    gdi::DeviceContext* inHandler = nullptr;
    bool handled = false;
    QObject::connect(&m_Control, &CVelmoraCtrl::OnStatusUpdate, [&](std::int16_t, std::int16_t&) {
        handled = true;
        inHandler = Internals(m_Control).Settings().m_TargetDC;
    });
    const int updates = site.m_ScreenUpdates;
    {
        // The inner block sets the bracket's life: the constructor hides the feedback and gets the
        // window's context, the destructor lets go of both. The checks after the block rely on
        // that.
        CallBracket bracket(m_Control, CallBracket::WindowDC);
        ASSERT_FALSE(bracket.Refused());
        EXPECT_EQ(Internals(m_Control).Cursor().m_Shown, 0);
        gdi::DeviceContext* const window = Internals(m_Control).Settings().m_TargetDC;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Internals(m_Control).Settings().m_OwnsDC, 1);
        std::int16_t cancel = 0;
        m_Control.FireOnStatusUpdate(10, cancel);
        EXPECT_TRUE(handled);
        // The context is taken out of the settings while the handler runs, so a handler that calls
        // back into the control does not find it in use.
        EXPECT_EQ(inHandler, nullptr);
        // After the event the bracket has its context again and can go on drawing with the same
        // pointer.
        EXPECT_EQ(Internals(m_Control).Settings().m_TargetDC, window);
        EXPECT_EQ(Internals(m_Control).ActiveBracket(), &bracket);
    }
    EXPECT_EQ(Internals(m_Control).Settings().m_TargetDC, nullptr);
    EXPECT_EQ(Internals(m_Control).ActiveBracket(), nullptr);
    EXPECT_GT(site.m_ScreenUpdates, updates);
    // While printing, the job's context stays in use through the event.
    gdi::QtImageDeviceContext printer(10, 10);
    // Sets up a running print job by hand: the output mode and a context that no bracket owns.
    Internals(m_Control).Settings().m_OutputMode = 1;
    Internals(m_Control).Settings().m_TargetDC = &printer;
    std::int16_t cancel = 0;
    m_Control.FireOnStatusUpdate(20, cancel);
    EXPECT_EQ(inHandler, &printer);
    // The settings just borrow the local printer context, so the pointer is cleared before that
    // object goes out of scope.
    Internals(m_Control).Settings().m_TargetDC = nullptr;
    Internals(m_Control).Settings().m_OutputMode = 0;
    // The site is a local of this test and the control belongs to the fixture, which lives longer.
    // The control therefore has to let go of the site here.
    m_Control.DestroyWindow();
}

TEST_F(ControlFrameTest, RedrawRequestsAFullRepaintUnlessLocked) {
    FakeSite site;
    m_Control.AttachWindow(&site);
    // Reset by hand, so that a 1 seen later must come from the call under test.
    Internals(m_Control).Settings().m_RedrawPending = 0;
    Internals(m_Control).Settings().m_DrawLock = 1;
    m_Control.ReDraw();
    EXPECT_EQ(Internals(m_Control).Settings().m_RedrawPending, 0);
    EXPECT_EQ(site.m_Invalidations, 0);
    m_Control.Compress(); // ignores the lock
    EXPECT_EQ(Internals(m_Control).Settings().m_RedrawPending, 1);
    EXPECT_EQ(site.m_Invalidations, 1);
    Internals(m_Control).Settings().m_DrawLock = 0;
    Internals(m_Control).Settings().m_RedrawPending = 0;
    m_Control.ReDraw();
    EXPECT_EQ(Internals(m_Control).Settings().m_RedrawPending, 1);
    // The count adds up over the test: one from Compress, one from the unlocked ReDraw.
    EXPECT_EQ(site.m_Invalidations, 2);
    m_Control.DestroyWindow();
}

TEST_F(ControlFrameTest, EditBookkeepingFollowsTheDatabase) {
    EXPECT_EQ(m_Control.EditStart(), automation::True);
    EXPECT_EQ(m_Control.IsEdited(), automation::False);
    Internals(m_Control).Database().AddElement(std::make_unique<CLineElement>(0, 0, 10, 10));
    // The line went straight into the database, past the control's members, and still counts as an
    // edit.
    EXPECT_EQ(m_Control.IsEdited(), automation::True);
    EXPECT_EQ(m_Control.BeginCmd(), automation::True);
}

TEST_F(ControlFrameTest, AboutBoxShowsTheVersionUnlessPrinting) {
    // Static because the presenter is a lambda without captures and could not reach a plain local.
    static QString shown;
    const AboutPresenter previous = SetAboutPresenter([](const QString& text) { shown = text; });
    Internals(m_Control).Settings().m_OutputMode = 1;
    m_Control.AboutBox();
    EXPECT_TRUE(shown.isEmpty());
    Internals(m_Control).Settings().m_OutputMode = 0;
    m_Control.AboutBox();
    EXPECT_EQ(shown, QStringLiteral("Velmora 2.5.9.181"));
    // The presenter is set through a free function and not on this control, so the previous one is
    // put back for other tests.
    SetAboutPresenter(previous);
}

} // namespace
} // namespace controltest
