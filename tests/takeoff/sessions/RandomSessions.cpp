// Random estimator sessions: the plan, the actions as the user does them, the checks after each
// action and at the end, and the shrinker.
#include "RandomSessions.h"
#include "RandomSessionsElevation.h"
#include "RandomSessionsFollowUp.h"
#include "RandomSessionsAreas.h"
#include "RandomSessionsSteps.h"
#include "RandomSessionsTyped.h"
#include "RandomSessionsItemPaste.h"
#include "RandomSessionsPlacement.h"

#include "figures/mdlCommonPlacement.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/frmCmdGatherMsr.h"
#include "measure/frmCmdGather_1.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/RecordLayout.h"
#include "files/frmCmdDxfout.h"
#include "document/RoomRecord.h"
#include "document/mdlDevelopTools.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/CompositeDialog.h"
#include "harness/FieldValues.h"
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "harness/Unpainted.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherView.h"
#include "list/frmCmdGatherViewEx.h"
#include "list/ListOffsetLine.h"
#include "list/ListOffsetMode.h"
#include "list/frmCmdOffset.h"
#include "core/mdlGatherCommon.h"
#include "document/DrawingSettingsArea.h"
#include "rooms/frmCmdRoomDataSet.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"
#include "shell/frmMain.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ClipboardText.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <sstream>

namespace sessiontest {

namespace {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// The sheet holds six slots of 10 x 10 m, three across and two up, with room to spare
// between them, so that rooms never touch unless an action makes them.
constexpr int SlotCount = 6;
constexpr double SlotSize = 10000.0;
double SlotX(int slot) { return 1000.0 + (slot % 3) * 13000.0; }
double SlotY(int slot) { return 1500.0 + (slot / 3) * 13000.0; }

// Sizes whose products and sums round at the last decimal (3.85 x 5.70 = 21.945).
constexpr double OddSizes[] = {3850, 5700, 4235, 6125, 5765, 7335, 8765, 4615, 6850, 9235};

const char16_t* const PartCodes[] = {u"010", u"020", u"030", u"040"};
const char* const PartNames[] = {"floor", "skirting", "wall", "ceiling"};
// Each part has two finishes in the session's catalogue, for the finish change.
const char16_t* const FinishCodes[] = {u"001", u"002"};

// The fixture's catalogue with a second finish of each part, measured as the first.
takeofftest::TakeoffFixture::Options SessionCatalogue() {
    takeofftest::TakeoffFixture::Options o;
    for (const char16_t* row : {u"B\t010\t002\t床\t長尺シート\t厚2.5\t㎡\t2",
                                u"B\t020\t002\t巾木\t木製巾木\tH75\tｍ\t1",
                                u"B\t030\t002\t壁\t塗装\tEP\t㎡\t3",
                                u"B\t040\t002\t天井\t岩綿吸音板\t厚12\t㎡\t2"}) {
        // After the first finishes, so that the finish dialog lists 001 then 002 of each part.
        const auto firstFinish = std::find_if(o.CatalogRows.begin(), o.CatalogRows.end(),
                                              [](const std::u16string& r) { return r.starts_with(u"I\t"); });
        o.CatalogRows.insert(firstFinish, row);
    }
    return o;
}

takeofftest::TakeoffFixture::Options Catalogue(const Plan& plan) {
    takeofftest::TakeoffFixture::Options o =
        plan.Shipped ? takeofftest::TakeoffFixture::ShippedOptions() : SessionCatalogue();
    if (plan.MiscItems) {
        // Before the part marks, after the shipped area item.
        const auto marks = std::find_if(o.CatalogRows.begin(), o.CatalogRows.end(),
                                        [](const std::u16string& r) { return r.starts_with(u"I\t"); });
        const std::vector<std::u16string> items = areas::MiscItems(plan.Shipped);
        o.CatalogRows.insert(marks, items.begin(), items.end());
    }
    return o;
}

// The part whose row a row delete, clear or copy takes: A 0 to 7 one of the four parts, A 8
// to 11 any part (an opening's own row among them).
std::u16string RowPart(const Action& a) { return a.A >= 8 ? u"" : PartCodes[a.A % 4]; }
std::string RowPartName(const Action& a) {
    return a.A >= 8 ? "(any part)" : PartNames[a.A % 4];
}

std::string Utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// A room on the drawing: its record number, name text and the extent of its outline.
struct LiveRoom {
    std::int16_t RecordNo = 0;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // A point near the start of its longest line, where a click picks the room (and no
    // fitting, which sits farther along a wall).
    double LongestLength = 0, PX = 0, PY = 0;
    double PickX() const { return PX; }
    double PickY() const { return PY; }
};

// A fitting on the drawing: its number and where a click picks it.
struct LiveFitting {
    std::int16_t Number = 0;
    double X = 0, Y = 0;
    std::int16_t Wall = 0; // the room whose wall it sits in
    // Where a click picks the fitting itself: on a line of it, for a pick aperture as small
    // as one pixel (X, Y may lie inside its opening's outline, away from its lines).
    double PickX = 0, PickY = 0;
};

// The drawing as one value: every live element (type, layer, text, extent and user data, but
// not its number, which undo and reopen may change) sorted, and the drawing's settings area.
// An element is its description, a NUL and its user data as it is (Readable gives the data in
// hex): taken before and after every action, the hex of every record was a sixth of a session.
struct Fingerprint {
    std::vector<std::string> Elements;
    std::string Settings;
    bool operator==(const Fingerprint&) const = default;
};

// Trailing zero bytes are no content: a record written shorter or longer reads the same.
std::size_t ContentSize(const std::vector<std::uint8_t>& bytes) {
    std::size_t n = bytes.size();
    while (n > 0 && bytes[n - 1] == 0) {
        --n;
    }
    return n;
}

std::string Hex(const std::uint8_t* in, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.resize(2 * n);
    char* out = s.data();
    for (const std::uint8_t* end = in + n; in != end; ++in) {
        *out++ = digits[*in >> 4];
        *out++ = digits[*in & 15];
    }
    return s;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    return Hex(bytes.data(), ContentSize(bytes));
}

// A fingerprint's element as text: its description, " data " and its user data in hex.
std::string Readable(const std::string& element) {
    const std::size_t nul = element.find('\0');
    if (nul == std::string::npos) {
        return element;
    }
    return element.substr(0, nul) + " data " +
           Hex(reinterpret_cast<const std::uint8_t*>(element.data()) + nul + 1,
               element.size() - nul - 1);
}

// What differs between two fingerprints, a few lines of it.
std::string Difference(const Fingerprint& want, const Fingerprint& got) {
    std::ostringstream out;
    std::vector<std::string> missing, extra;
    std::set_difference(want.Elements.begin(), want.Elements.end(), got.Elements.begin(),
                        got.Elements.end(), std::back_inserter(missing));
    std::set_difference(got.Elements.begin(), got.Elements.end(), want.Elements.begin(),
                        want.Elements.end(), std::back_inserter(extra));
    out << missing.size() << " element(s) missing, " << extra.size() << " element(s) more";
    // User areas run to kilobytes: their start tells the record.
    const bool full = std::getenv("TOLVANE_RANDOM_TRACE_FULL") != nullptr;
    auto shortly = [full](const std::string& element) {
        const std::string e = Readable(element);
        return e.size() > 260 && !full ? e.substr(0, 260) + "..." : e;
    };
    const std::size_t shown = full ? 100 : 4;
    for (std::size_t i = 0; i < missing.size() && i < shown; ++i) {
        out << "\n    missing: " << shortly(missing[i]);
    }
    for (std::size_t i = 0; i < extra.size() && i < shown; ++i) {
        out << "\n    more:    " << shortly(extra[i]);
    }
    if (want.Settings != got.Settings) {
        out << "\n    the drawing's settings area differs";
    }
    return out.str();
}

// A list row as shown: every column but the check box and the data index.
using ListRows = std::vector<std::vector<std::u16string>>;

class SessionFailure : public std::exception {
public:
    explicit SessionFailure(std::string what) : m_what(std::move(what)) {}
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

// The questions an estimator always answers the same way, answered here whenever they come,
// so that a driver need not foresee them: the list's question whether to measure a wall without
// a height by its plan area, or a floor with a height by length times height. Everything else
// goes to the harness's scripted dialogs.
class EstimatorSeam : public forms::ModalSeam {
public:
    explicit EstimatorSeam(forms::ScriptedModalSeam& scripted) : m_scripted(scripted) {}
    int MessageBox(const forms::MessageBoxRequest& request) override {
        m_shown.push_back(request.m_Prompt);
        for (const char16_t* question : {u"「高さ」に入力のない壁が含まれています",
                                         u"高さが入力されているものがあります"}) {
            if (request.m_Prompt.find(question) != std::u16string::npos) {
                return forms::vbYes;
            }
        }
        // A notice (OK only) that nothing was queued for is the program refusing or telling
        // something; the estimator reads it and presses OK. It is kept for the action's log.
        // A refusal comes whenever the program finds the action impossible, also between the
        // answers a driver queued for the action's dialogs.
        if ((request.m_Style & 7) == forms::vbOKOnly &&
            (m_scripted.PendingAnswers() == 0 || IsRefusal(request.m_Prompt) ||
             IsPassingNotice(request.m_Prompt))) {
            m_notices.push_back(request.m_Prompt);
            return forms::vbOK;
        }
        return m_scripted.MessageBox(request);
    }
    std::vector<std::u16string> TakeNotices() { return std::exchange(m_notices, {}); }
    // Every message shown since the last call, answered by the estimator or by a script: what
    // the program told during an action, for the report of a failure.
    std::vector<std::u16string> TakeShown() { return std::exchange(m_shown, {}); }
    const std::vector<std::u16string>& Notices() const { return m_notices; }
    // What the program tells while the action goes on: the offset of a holed room's outline
    // leaves the hole out.
    static bool IsPassingNotice(const std::u16string& notice) {
        return notice.starts_with(u"中抜きのある部屋です。") || placement::IsPassingNotice(notice);
    }
    // The notices by which the program refuses an action as a whole: the action must leave
    // the drawing as it was and record no undo step.
    static bool IsRefusal(const std::u16string& notice) {
        if (IsRoomRefusal(notice)) {
            return true;
        }
        // The list's openings larger together than the ticked row; a wall formula whose
        // openings are wider together than a length row it is pasted onto, or one of whose
        // openings was retyped with an area beside its width; a formula typed in the list
        // whose value is negative.
        return notice == u"開口の合計が仕上の数量を超えています。" ||
               notice == u"開口の幅の合計が仕上の長さを超えるため、増減式を貼り付けられません。" ||
               notice == u"開口の幅を読み取れないため、増減式を貼り付けられません。" ||
               notice == u"0以上の数値を入力して下さい。" ||
               notice == ListOffsetMode::CannotOffset || IsCountRefusal(notice) ||
               placement::IsRefusal(notice);
    }
    // A count a row cannot hold, and a row whose mark cannot be drawn: the run records
    // nothing for it.
    static bool IsCountRefusal(const std::u16string& notice) {
        return notice == u"個所数が上限(32767)を超えるため保存できません。" ||
               notice == u"個所数が0未満になるため保存できません。" ||
               notice.starts_with(u"個所マークのファイル「");
    }
    // The room commands' refusals.
    static bool IsRoomRefusal(const std::u16string& notice) {
        // The room number batch edit writes all drawings or none.
        const std::u16string none = u"どの図面も変更していません。";
        if (notice.size() >= none.size() &&
            notice.compare(notice.size() - none.size(), none.size(), none) == 0) {
            return true;
        }
        // The room area change: a room taken off keeps its outline; a region the outline
        // cannot take, or a point where none may go, changes nothing (the estimator gives up).
        for (const char16_t* refusal : {
                 u"拾いを行った部屋の面積は増減出来ません。",
                 u"矩形指定で増分領域を指定する場合は　矩形の部屋を選択して下さい。",
                 u"増分時、部屋の領域内に点を打つことは出来ません。",
                 u"減分時、部屋の領域外に点を打つことは出来ません。",
                 u"減分する[部屋の線]　または　[部屋の領域内]　を選択してください",
                 u"部屋を増減する場合の始点は、部屋の線上を選択してください",
                 u"指定した領域が部屋と接していません。部屋の線に接する領域を指定してください。",
                 u"指定した領域では部屋の面積が変わりません。",
                 u"部屋が分かれてしまうため、この領域は減算できません。",
                 u"部屋がなくなってしまうため、この領域は減算できません。",
                 u"領域の線が交差しています。交差しないように指定してください。",
                 u"部屋の線が一点で接する形になるため、この領域では増減できません。",
                 u"部屋の形を計算できませんでした。部屋は変更されていません。"}) {
            if (notice == refusal) {
                return true;
            }
        }
        return false;
    }
    std::optional<std::u16string> InputBox(const forms::InputBoxRequest& request) override {
        return m_scripted.InputBox(request);
    }
    void ShowModal(forms::Form& form) override {
        CheckOpeningValues(form);
        for (auto it = m_mayAnswer.begin(); it != m_mayAnswer.end(); ++it) {
            if (it->form == form.objectName().toStdString() &&
                (!it->afterQueued || m_scripted.PendingAnswers() == 0)) {
                const forms::ScriptedModalSeam::FormScript script = std::move(it->script);
                m_mayAnswer.erase(it);
                form.show();
                QCoreApplication::processEvents();
                forms::FormDriver driver(form, m_scripted);
                script(driver);
                QCoreApplication::processEvents();
                if (form.isVisible()) {
                    form.close();
                }
                return;
            }
        }
        // A pick on a wall two rooms share asks whose wall is meant (候補選択): unless the
        // action said otherwise, the estimator takes the one offered first.
        if (form.objectName() == QStringLiteral("frmWallSelect")) {
            form.show();
            QCoreApplication::processEvents();
            forms::FormDriver driver(form, m_scripted);
            driver.Click("cmdOk");
            QCoreApplication::processEvents();
            if (form.isVisible()) {
                form.close();
            }
            return;
        }
        m_scripted.ShowModal(form);
    }
    // A form the action brings up only if the program does not refuse it first (the area
    // change's dialog, refused for a room taken off): answered, in order, if it comes.
    // With `afterQueued`, the form is answered so only once the answers the driver queued
    // are used up: a form that comes back after a refusal, where queued answers are there for
    // its showings when nothing is refused.
    void MayAnswer(std::string form, forms::ScriptedModalSeam::FormScript script,
                   bool afterQueued = false) {
        m_mayAnswer.push_back({std::move(form), std::move(script), afterQueued});
    }
    // How many of those are still waiting; all are forgotten when the action ends.
    std::size_t MayAnswersLeft() const { return m_mayAnswer.size(); }
    void ForgetMayAnswers() { m_mayAnswer.clear(); }
    int ExecDialog(QDialog& dialog) override { return m_scripted.ExecDialog(dialog); }
    // Where a dialog's opening values its own rules refuse are reported.
    void OnFailure(std::function<void(const std::string&)> fail) { m_fail = std::move(fail); }
    // Every dialog with declared fields opens with values those fields' rules take: a value the
    // program proposes (the next room's number, a stored height) that OK then refuses leaves
    // the estimator with a dialog that cannot be taken as shown. Grid cells are the lists'
    // rows, checked by the audit; an empty box is for the estimator to fill.
    void CheckOpeningValues(forms::Form& form) {
        if (!m_fail || FieldRules::Of(form) == nullptr) {
            return;
        }
        form.show();
        QCoreApplication::processEvents();
        forms::FormDriver driver(form, m_scripted);
        for (const FieldRules::Field& field : takeofftest::ShownFields(driver)) {
            if (field.Column != 0) {
                continue;
            }
            const std::u16string shown = takeofftest::FieldShown(driver, field);
            if (!shown.empty() && takeofftest::DeclaredRefusal(field, shown)) {
                m_fail("form " + form.objectName().toStdString() + " opened with " +
                       takeofftest::FieldName(field) + " showing \"" + Utf8(shown) +
                       "\", which its own rule refuses: " +
                       Utf8(takeofftest::DeclaredMessage(field, shown)));
            }
        }
    }
    forms::FileDialogAnswer FileDialog(const forms::FileDialogRequest& request) override {
        return m_scripted.FileDialog(request);
    }

private:
    forms::ScriptedModalSeam& m_scripted;
    std::function<void(const std::string&)> m_fail;
    std::vector<std::u16string> m_shown;
    std::vector<std::u16string> m_notices;
    struct MayAnswerScript {
        std::string form;
        forms::ScriptedModalSeam::FormScript script;
        bool afterQueued = false;
    };
    std::vector<MayAnswerScript> m_mayAnswer;
};

// One session on a fixture of its own.
class Session {
public:
    explicit Session(const Plan& plan) : f(Catalogue(plan)), m_plan(plan) {}
    ~Session() {
        // The harness reports answers never asked for as it goes, after this session's own
        // members: by then they are checked already.
        H().Dialogs().SetFailureHandler([](const std::string&) {});
        mdlCommon::SetHatchDisplaySource({});
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }

    // Builds the plan; false (with the failure) when the room commands could not.
    void Open() {
        RegisterListCommands();
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        if (m_plan.FirstImport) {
            FirstImport();
        } else if (m_plan.Shipped) {
            // The rest of the data folder as installed: HATCH.INI, the mark parts and the
            // drawing defaults, which a new drawing takes (its hatch among them).
            f.InstallShippedFiles();
            mdlCommon::LoadDrawingDefaults(Doc());
            mdlCommon::LoadPartMarkFiles();
        } else {
            // The older plan, which the older scenarios replay: the sequences they keep were
            // found on this one dense pattern, and on the shipped pattern they would mean
            // other sessions.
            const std::filesystem::path patterns = f.ProgramFolderPath() / "HATCH.INI";
            std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                       "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
            Doc().SetHatchInfo(patterns.u16string(), u"DIAG", 0.0, 500.0);
        }
        mdlCommon::SetHatchDisplaySource([] { return true; });
        // Formula labels wanted on the plan.
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
        H().Dialogs().SetFailureHandler([this](const std::string& m) { m_dialogFailures.push_back(m); });
        m_drawingName = m_plan.FirstImport ? mdlGlobal::g_sDrawingName : f.DrawingName();
        m_seam = std::make_unique<EstimatorSeam>(H().Dialogs());
        m_seam->OnFailure([this](const std::string& m) { m_dialogFailures.push_back(m); });
        m_seamGuard = std::make_unique<forms::ModalSeamGuard>(*m_seam);
        if (m_plan.Elevation) {
            MakeElevationDrawing();
        }
        if (!m_plan.Shared.empty()) {
            MakeSharedRooms();
        }
        for (const PlanRoom& room : m_plan.Rooms) {
            MakeRoom(room.Kind, SlotX(room.Slot), SlotY(room.Slot), room.Width, room.Height);
            CheckQuiet("plan");
        }
        // The walls' height typed first: the room takeoff of walls, and the fittings on the
        // wall lines it draws, are open from the start.
        for (std::size_t i = 0; m_plan.WallHeights && !m_plan.Elevation &&
                                i < m_plan.Rooms.size() + m_plan.Shared.size();
             ++i) {
            if (!Run(Action{Kind::ListType, static_cast<int>(i), 2, 0, 0, 0, 0, 0, u"2.4"})) {
                throw SessionFailure("the plan's wall height could not be typed");
            }
            CheckQuiet("plan");
        }
        Audit("plan");
        Rebase();
    }

    // Runs one action: false when its precondition does not hold (nothing was done). Throws
    // SessionFailure when a check fails.
    // The command Undo would take back now: a new one when an action recorded its step.
    std::int32_t UndoTarget() { return H().UndoTarget(); }

    bool Step(const Action& a, std::string& done) {
        m_seam->TakeShown();
        const Fingerprint before = Take();
        const std::int32_t targetBefore = UndoTarget();
        m_seam->TakeNotices();
        const bool changes = a.What != Kind::Undo && a.What != Kind::Redo &&
                             a.What != Kind::SaveReopen && a.What != Kind::AutoTakeoff &&
                             a.What != Kind::EscMid && a.What != Kind::SaveAs &&
                             a.What != Kind::AutoSave &&
                             a.What != Kind::ZoomOutLimit;
        std::optional<std::string> ran = Run(a);
        CheckQuiet(ran ? *ran : Describe(a));
        if (!ran) {
            m_seam->TakeNotices();
            if (!(Take() == before)) {
                throw SessionFailure("refused action changed the drawing: " +
                                     Difference(before, Take()));
            }
            if (UndoTarget() != targetBefore) {
                throw SessionFailure("a refused action recorded an undo step: " + Describe(a));
            }
            return false;
        }
        done = *ran;
        bool refused = false;
        for (const std::u16string& notice : m_seam->TakeNotices()) {
            refused = refused || EstimatorSeam::IsRefusal(notice);
            done += (EstimatorSeam::IsRefusal(notice) ? " [refused: " : " [notice: ") +
                    Utf8(notice) + "]";
        }
        Fingerprint after = Take();
        // A refused action is no step: the drawing stays as it was, and the Undos and Redos
        // that follow (each checked against the drawing its step left) find no step of it.
        if (refused && !(after == before)) {
            throw SessionFailure("refused action changed the drawing: " + done + ": " +
                                 Difference(before, after));
        }
        // TOLVANE_RANDOM_TRACE=1: what each action changed, for a failure being studied.
        if (std::getenv("TOLVANE_RANDOM_TRACE") != nullptr) {
            std::cerr << "---- " << done << "\n    " << Difference(before, after) << "\n";
        }
        if (a.What == Kind::EscMid && !(after == before)) {
            throw SessionFailure("cancelled command changed the drawing: " +
                                 Difference(before, after));
        }
        // Every undo step changes the drawing: an action that records one changes something,
        // and one that changes nothing (a view, a cancel, a refusal, a move onto its own place)
        // records none, else the next Undo would seem to do nothing.
        const bool recorded = UndoTarget() != targetBefore;
        if (a.What != Kind::Undo && a.What != Kind::Redo && a.What != Kind::SaveReopen &&
            a.What != Kind::AutoSave &&
            a.What != Kind::ZoomOutLimit) {
            if (recorded && after == before) {
                throw SessionFailure("an undo step that changes nothing, recorded by " + done);
            }
            if (recorded && (!changes || refused)) {
                throw SessionFailure(std::string(refused ? "a refused" : "a viewing or cancelled") +
                                     " action recorded an undo step: " + done + ": " +
                                     Difference(before, after));
            }
        }
        // A change of the settings alone records no step: it was carried into every state.
        const bool settingsOnly = std::exchange(m_settingsOnly, false);
        // An action that kept its own steps (several of them) has put them in already.
        const bool pushed = std::exchange(m_statesPushed, false);
        if (changes && !settingsOnly && !pushed && (!(after == before) || recorded)) {
            m_states.resize(m_cursor + 1);
            m_states.push_back(std::move(after));
            ++m_cursor;
        }
        Audit(done);
        return true;
    }

    // The end: every changing action undone one by one back to the plan (the same drawing and
    // output file), redone to the end, then saved and reopened.
    // The messages the program showed during an action that failed, for its report: an
    // action that ended where it should not was not always refused without a word.
    std::string ToldDuringAction() {
        std::string told;
        for (const std::u16string& message : m_seam->TakeShown()) {
            told += (told.empty() ? "\n  told during the action: " : ", ") +
                    Utf8(u"「" + message + u"」");
        }
        return told;
    }
    void Finish() {
        const Fingerprint end = Take();
        const std::vector<std::string> endFile = OutputFile();
        const std::size_t top = m_states.size() - 1;
        if (!(m_states[top] == end) && m_cursor == top) {
            throw SessionFailure("end state differs from the last step's: " +
                                 Difference(m_states[top], end));
        }
        const std::size_t cursor = m_cursor;
        for (std::size_t i = cursor; i > 0; --i) {
            UndoOnce("final undo " + std::to_string(cursor - i + 1));
        }
        if (const std::vector<std::string> file = OutputFile(); file != m_baseFile) {
            throw SessionFailure("after the final undos the output file differs from the plan's" +
                                 FileDifference(m_baseFile, file));
        }
        Audit("after the final undos");
        for (std::size_t i = 0; i < top; ++i) {
            RedoOnce("final redo " + std::to_string(i + 1));
        }
        if (cursor == top) {
            if (const std::vector<std::string> file = OutputFile(); file != endFile) {
                throw SessionFailure("after the final redos the output file differs from the end's" +
                                     FileDifference(endFile, file));
            }
        }
        Audit("after the final redos");
        SaveReopen("final save and reopen");
    }

private:
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Start(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }
    // The estimator gives up: Esc while a command runs, at most `presses` times.
    void EscOut(int presses = 3) {
        for (int i = 0; i < presses && H().Depth() != 0; ++i) {
            H().Esc();
        }
    }
    // The drawing file open now and its takeoff output file beside it: a save-as moves both.
    std::filesystem::path DrawingPath() const {
        return f.DataFolderPath() / cp932::Utf8FromWide(m_drawingName + u".QDX");
    }
    std::filesystem::path TakeoffPath() const {
        return f.DataFolderPath() / cp932::Utf8FromWide(u"RLMData" + m_drawingName + u".dat");
    }

    // ---- The drawing read back ----
    std::int16_t LayerNo(const std::u16string& name) {
        std::int16_t layer = 0;
        bool a = false, v = false, s = false;
        return Doc().GetLayerNameInfo(name, layer, a, v, s) ? layer : -1;
    }
    std::u16string TextOf(std::int32_t e) {
        std::int16_t n = 0;
        QString text;
        if (auto element = H().Control().GetDrawElement(e)) {
            element->GetTextStringData(n, 0, nullptr, nullptr, text);
        }
        return text.toStdU16String();
    }
    Fingerprint Take() {
        Fingerprint fp;
        std::map<std::int16_t, std::string> layerNames;
        const std::vector<std::int32_t> elements = Doc().DrawElements();
        fp.Elements.reserve(elements.size());
        for (const std::int32_t e : elements) {
            const std::int16_t type = Doc().ElementType(e);
            const std::int16_t layer = Doc().ElementLayer(e);
            auto named = layerNames.find(layer);
            if (named == layerNames.end()) {
                std::u16string name;
                bool a = false, v = false, s = false;
                Doc().GetLayerNoInfo(layer, name, a, v, s);
                named = layerNames.emplace(layer, Utf8(name)).first;
            }
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            Doc().GetArea(e, x1, y1, x2, y2);
            const UserAreaBytes area = Doc().ReadElementArea(e);
            const std::vector<std::uint8_t>& data = area.Bytes();
            const std::size_t n = ContentSize(data);
            std::string s;
            s.reserve(80 + named->second.size() + n);
            s += "type ";
            s += std::to_string(type);
            s += " on ";
            s += named->second;
            if (type == 11) {
                s += " \"";
                s += Utf8(TextOf(e));
                s += "\"";
                // A string's own colour and line width (a note made anew in the room names'
                // style may change only these).
                std::int16_t color = 0, lineType = 0, width = 0, layerNo = 0;
                double factor = 0;
                if (auto element = H().Control().GetDrawElement(e)) {
                    element->GetAttr(color, lineType, width, factor, layerNo);
                }
                s += " colour " + std::to_string(color) + " width " + std::to_string(width);
                // Its text size as the control shows it (tenths): a label a tenth of a unit
                // tall halved by コメント編集 keeps its extent in whole units.
                CVelmoraCtrl& control = H().Control();
                control.PushAttr();
                if (control.SetElmAttr(e) != automation::False) {
                    s += " size " + std::to_string(control.GetTextHeight()) + "x" +
                         std::to_string(control.GetTextWidth());
                    // Its text style: a room-name label made anew takes the room names' font,
                    // text colour and frame from the settings, a change however the label's
                    // extent and text stay.
                    s += " font " + control.GetTextFont().toStdString() + " text colour " +
                         std::to_string(control.GetTextColor()) + " frame " +
                         std::to_string(control.GetTextFrameType()) + " position " +
                         std::to_string(control.GetTextPosition()) + " angle " +
                         std::to_string(control.GetTextAngle());
                }
                control.PopAttr();
            }
            // A location mark's shape and colour (the mark dialog of a row without an item
            // changes only these).
            if (type == 12) {
                std::u16string name;
                std::int16_t pos = 0, count = 0;
                std::vector<double> xs, ys;
                double scale = 0, angle = 0;
                bool mirrored = false;
                Doc().GetPartData(e, name, pos, count, xs, ys, scale, angle, mirrored);
                std::int16_t color = 0, lineType = 0, width = 0, layerNo = 0;
                Doc().GetElementAttr(e, color, lineType, width, layerNo);
                s += " " + Utf8(name) + " colour " + std::to_string(color);
            }
            s += " at ";
            s += std::to_string(std::lround(x1));
            s += ",";
            s += std::to_string(std::lround(y1));
            s += "-";
            s += std::to_string(std::lround(x2));
            s += ",";
            s += std::to_string(std::lround(y2));
            // A formula label hidden on the plan is another drawing.
            if (!Doc().GetElementVisible(e)) {
                s += " hidden";
            }
            s += '\0';
            s.append(reinterpret_cast<const char*>(data.data()), n);
            fp.Elements.push_back(std::move(s));
        }
        std::sort(fp.Elements.begin(), fp.Elements.end());
        // Zeros at the end of the settings area read as no area there: an undo that gives back
        // settings a dialog wrote behind the area's old end leaves them zero, the area as long.
        std::vector<std::uint8_t> settings = Doc().ReadDrawingArea().Bytes();
        while (!settings.empty() && settings.back() == 0) {
            settings.pop_back();
        }
        fp.Settings = Hex(settings);
        return fp;
    }
    std::vector<LiveRoom> Rooms() {
        std::map<std::int16_t, LiveRoom> rooms;
        const std::int16_t layer = LayerNo(u"Room");
        if (layer < 0) {
            return {};
        }
        for (const std::int32_t e : Doc().LayerElements(layer)) {
            const std::int16_t rec = Doc().GetUserAreaInt(e, R::nRecNum.Position);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (rec <= 0 || !Doc().GetArea(e, x1, y1, x2, y2)) {
                continue;
            }
            auto [it, fresh] = rooms.try_emplace(rec, LiveRoom{rec, x1, y1, x2, y2});
            LiveRoom& room = it->second;
            if (!fresh) {
                room.X1 = std::min(room.X1, x1);
                room.Y1 = std::min(room.Y1, y1);
                room.X2 = std::max(room.X2, x2);
                room.Y2 = std::max(room.Y2, y2);
            }
            double lx1 = 0, ly1 = 0, lx2 = 0, ly2 = 0;
            if (Doc().GetLineData(e, lx1, ly1, lx2, ly2) &&
                std::hypot(lx2 - lx1, ly2 - ly1) > room.LongestLength) {
                room.LongestLength = std::hypot(lx2 - lx1, ly2 - ly1);
                room.PX = lx1 + (lx2 - lx1) * 0.07;
                room.PY = ly1 + (ly2 - ly1) * 0.07;
            }
        }
        std::vector<LiveRoom> list;
        for (const auto& [rec, room] : rooms) {
            list.push_back(room);
        }
        if (!m_plan.Shared.empty()) {
            PickOffSharedSides(list);
        }
        return list;
    }
    std::optional<LiveRoom> RoomOf(const Action& a) {
        const std::vector<LiveRoom> rooms = Rooms();
        if (rooms.empty()) {
            return std::nullopt;
        }
        // A negative ordinal: the newest room, the one a sequence's first action made.
        if (a.Room < 0) {
            return rooms.back();
        }
        return rooms[static_cast<std::size_t>(a.Room) % rooms.size()];
    }
    std::vector<int> FreeSlots() {
        const std::vector<LiveRoom> rooms = Rooms();
        std::vector<int> free;
        for (int slot = 0; slot < SlotCount; ++slot) {
            const double x1 = SlotX(slot) - 1500, y1 = SlotY(slot) - 1500;
            const double x2 = SlotX(slot) + SlotSize + 1500, y2 = SlotY(slot) + SlotSize + 1500;
            const bool taken = std::any_of(rooms.begin(), rooms.end(), [&](const LiveRoom& r) {
                return r.X1 < x2 && r.X2 > x1 && r.Y1 < y2 && r.Y2 > y1;
            });
            if (!taken) {
                free.push_back(slot);
            }
        }
        return free;
    }
    std::vector<LiveFitting> Fittings() {
        const std::int16_t layer = LayerNo(u"Fits");
        if (layer < 0) {
            return {};
        }
        struct Extent {
            double X1 = 1e18, Y1 = 1e18, X2 = -1e18, Y2 = -1e18;
            std::int16_t Wall = 0;
            bool HasOpening = false;
            double OpeningX = 0, OpeningY = 0;
            double OpeningX1 = 0, OpeningY1 = 0, OpeningX2 = 0, OpeningY2 = 0;
            bool HasMark = false;
            double MarkX = 0, MarkY = 0;
        };
        std::map<std::int16_t, Extent> fittings;
        for (const std::int32_t e : Doc().LayerElements(layer)) {
            const FittingRecord record = FittingRecord::Read(Doc().ReadElementArea(e));
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (record.nFitsNo <= 0 || !Doc().GetArea(e, x1, y1, x2, y2)) {
                continue;
            }
            Extent& x = fittings[record.nFitsNo];
            x.X1 = std::min(x.X1, x1);
            x.Y1 = std::min(x.Y1, y1);
            x.X2 = std::max(x.X2, x2);
            x.Y2 = std::max(x.Y2, y2);
            x.Wall = record.nWallRecNum;
            // The door's opening in the wall: a thin outline whose middle lies on the wall.
            if (Doc().ElementType(e) == 5 && std::min(x2 - x1, y2 - y1) <= 200) {
                x.OpeningX = (x1 + x2) / 2;
                x.OpeningY = (y1 + y2) / 2;
                x.OpeningX1 = x1;
                x.OpeningY1 = y1;
                x.OpeningX2 = x2;
                x.OpeningY2 = y2;
                x.HasOpening = true;
            }
            if (Doc().ElementType(e) == 11) {
                x.MarkX = (x1 + x2) / 2;
                x.MarkY = (y1 + y2) / 2;
                x.HasMark = true;
            }
        }
        std::vector<LiveFitting> list;
        for (const auto& [no, x] : fittings) {
            LiveFitting fitting{no, (x.X1 + x.X2) / 2, (x.Y1 + x.Y2) / 2, x.Wall};
            // Fittings sit in a wall: picked in the middle of the longest piece of a wall line
            // that runs through their extent (the wall they were placed on).
            double best = 0;
            for (const auto& l : WallLines(x.Wall)) {
                double t0 = 0, t1 = 1;
                const double dx = l[2] - l[0], dy = l[3] - l[1];
                const double p[] = {-dx, dx, -dy, dy};
                const double q[] = {l[0] - (x.X1 - 1), (x.X2 + 1) - l[0], l[1] - (x.Y1 - 1),
                                    (x.Y2 + 1) - l[1]};
                bool inside = true;
                for (int k = 0; k < 4 && inside; ++k) {
                    if (std::abs(p[k]) < 1e-12) {
                        inside = q[k] >= 0;
                    } else if (const double r = q[k] / p[k]; p[k] < 0) {
                        t0 = std::max(t0, r);
                    } else {
                        t1 = std::min(t1, r);
                    }
                }
                const double piece = (t1 - t0) * std::hypot(dx, dy);
                if (inside && t1 > t0 && piece > best) {
                    best = piece;
                    fitting.X = l[0] + dx * (t0 + t1) / 2;
                    fitting.Y = l[1] + dy * (t0 + t1) / 2;
                }
            }
            fitting.PickX = fitting.X;
            fitting.PickY = fitting.Y;
            if (x.HasOpening) {
                fitting.X = x.OpeningX;
                fitting.Y = x.OpeningY;
                // The opening's middle lies between the lines of its thin outline (half a
                // wall's thickness from each): a one-pixel aperture there reaches none of them.
                // The middle of the outline's long side is on a line at any aperture.
                fitting.PickX = x.OpeningX;
                fitting.PickY = x.OpeningY;
                if (x.OpeningX2 - x.OpeningX1 >= x.OpeningY2 - x.OpeningY1) {
                    fitting.PickY = x.OpeningY1;
                } else {
                    fitting.PickX = x.OpeningX1;
                }
            }
            // An elevation's fitting stands in no wall line: it is picked by its mark.
            if (m_plan.Elevation && x.HasMark) {
                fitting.X = x.MarkX;
                fitting.Y = x.MarkY;
                fitting.PickX = x.MarkX;
                fitting.PickY = x.MarkY;
            }
            list.push_back(fitting);
        }
        return list;
    }
    // The rows of the room's list as shown.
    ListRows ListOf(const LiveRoom& room) {
        ListRows rows;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [&rows](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= g.RowCount(); ++r) {
                std::vector<std::u16string> row;
                for (int c = GatherCol::LayerSet; c <= GatherCol::PartCode; ++c) {
                    row.push_back(g.Cell(c, r));
                }
                rows.push_back(row);
            }
            d.Click("cmdClose");
        });
        Start(CommandId::GatherViewEx);
        H().Click(room.PickX(), room.PickY());
        return rows;
    }
    std::vector<std::string> OutputFile() {
        Start(CommandId::AutoGather);
        takeofftest::TakeoffFile out;
        std::string error;
        if (!out.Read(TakeoffPath(), &error)) {
            throw SessionFailure("the output file cannot be read: " + error);
        }
        return ReadOutputLines(out);
    }
    // The lines as the file holds them, in its order: rooms by record number and each room's
    // rows by layer and detail number, whatever numbers an undo (an element back under a new
    // number) or a reopen (the elements numbered afresh) gave the elements.
    static std::vector<std::string> ReadOutputLines(const takeofftest::TakeoffFile& out) {
        auto text = [](const takeofftest::TakeoffLine& line) {
            std::string t;
            for (const auto& field : line.Fields) {
                t += Utf8(field) + "|";
            }
            return t;
        };
        std::vector<std::string> lines;
        for (const auto& room : out.Rooms()) {
            lines.push_back(text(room.Header));
            for (const auto& line : room.Details) {
                lines.push_back(text(line));
            }
        }
        return lines;
    }
    static std::string FileDifference(const std::vector<std::string>& want,
                                      const std::vector<std::string>& got) {
        std::ostringstream out;
        std::vector<std::string> a = want, b = got, missing, extra;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a == b) {
            out << "\n    (the same lines in another order)";
        }
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(extra));
        for (std::size_t i = 0; i < missing.size() && i < 4; ++i) {
            out << "\n    missing line: " << missing[i];
        }
        for (std::size_t i = 0; i < extra.size() && i < 4; ++i) {
            out << "\n    more line:    " << extra[i];
        }
        for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
            const std::string w = i < want.size() ? want[i] : "(none)";
            const std::string g = i < got.size() ? got[i] : "(none)";
            if (w != g) {
                out << "\n    line " << i + 1 << " wanted " << w << "\n    line " << i + 1
                    << " got    " << g;
                break;
            }
        }
        return out.str();
    }

    // ---- Checks ----
    // The failures the harness, the grid driver or the dialogs reported; a command still
    // running; a queued answer never asked for.
    void CheckQuiet(const std::string& step) {
        std::string problems;
        for (const std::string& m : m_dialogFailures) {
            problems += "\n    dialog: " + m;
        }
        m_dialogFailures.clear();
        if (m_reporter != nullptr) {
            for (int i = m_seen; i < m_reporter->size(); ++i) {
                const testing::TestPartResult& r = m_reporter->GetTestPartResult(i);
                if (r.failed()) {
                    problems += std::string("\n    ") + (r.file_name() ? r.file_name() : "") +
                                ":" + std::to_string(r.line_number()) + ": " + r.message();
                }
            }
            m_seen = m_reporter->size();
        }
        if (H().Depth() != 0) {
            problems += "\n    a command is still running: " + Utf8(H().Prompt());
            EscOut(4);
        }
        if (H().Dialogs().PendingAnswers() != 0) {
            problems += "\n    " + std::to_string(H().Dialogs().PendingAnswers()) +
                        " dialog answer(s) were never asked for";
        }
        if (!problems.empty()) {
            throw SessionFailure("failures in " + step + ":" + problems);
        }
    }
    void Audit(const std::string& step) {
        takeofftest::AuditOptions options;
        options.ListedRooms = &m_listedRooms;
        const std::vector<takeofftest::AuditFinding> findings = takeofftest::TakeoffAudit(f, options);
        CheckQuiet("the audit after " + step);
        if (!findings.empty()) {
            throw SessionFailure("audit rule " + std::to_string(findings.front().Rule) +
                                 " after " + step + ":\n" +
                                 takeofftest::DescribeFindings(findings));
        }
    }
    // The present drawing becomes the start of the undo history.
    void Rebase() {
        m_states = {Take()};
        m_cursor = 0;
        m_baseFile = OutputFile();
    }
    void UndoOnce(const std::string& step) {
        Start(CommandId::Undo);
        CheckQuiet(step);
        --m_cursor;
        if (const Fingerprint now = Take(); !(now == m_states[m_cursor])) {
            throw SessionFailure(step + " did not give back the drawing before the step: " +
                                 Difference(m_states[m_cursor], now));
        }
    }
    void RedoOnce(const std::string& step) {
        Start(CommandId::Redo);
        CheckQuiet(step);
        ++m_cursor;
        if (const Fingerprint now = Take(); !(now == m_states[m_cursor])) {
            throw SessionFailure(step + " did not give back the drawing after the step: " +
                                 Difference(m_states[m_cursor], now));
        }
    }
    void SaveReopen(const std::string& step) {
        std::vector<ListRows> lists;
        const std::vector<LiveRoom> rooms = Rooms();
        for (const LiveRoom& r : rooms) {
            lists.push_back(ListOf(r));
        }
        const std::vector<std::string> file = OutputFile();
        CheckQuiet(step + " (before)");
        double viewX1 = 0, viewY1 = 0, viewX2 = 0, viewY2 = 0;
        H().ViewArea(viewX1, viewY1, viewX2, viewY2);
        Start(CommandId::FileSave);
        CheckQuiet(step + " (save)");
        // What the save wrote into the drawing (its name, its time) is part of what reopens.
        const Fingerprint saved = Take();
        ResetCurrentRoomValues();
        H().Dialogs().AnswerFileDialog({DrawingPath().u16string()});
        Start(CommandId::FileOpenQDX);
        CheckQuiet(step + " (reopen)");
        // The opening fits the view to the drawing, formula labels and all, and a long label
        // runs tens of metres past the rooms: the pick aperture (pixels) then covers metres of
        // the plan, and a click meant inside a room lands on its sides (a hole's corners on the
        // room's lines). The estimator zooms back to where they were working.
        H().Velmora().SetViewArea(viewX1, viewY1, viewX2, viewY2);
        if (const Fingerprint now = Take(); !(now == saved)) {
            throw SessionFailure(step + ": the reopened drawing differs: " +
                                 Difference(saved, now));
        }
        const std::vector<LiveRoom> again = Rooms();
        for (std::size_t i = 0; i < again.size() && i < lists.size(); ++i) {
            if (const ListRows now = ListOf(again[i]); now != lists[i]) {
                std::string rows;
                for (std::size_t r = 0; r < std::max(now.size(), lists[i].size()); ++r) {
                    auto show = [](const ListRows& l, std::size_t r) {
                        std::string t;
                        if (r < l.size()) {
                            for (const auto& cell : l[r]) {
                                t += Utf8(cell) + "|";
                            }
                        }
                        return t;
                    };
                    if (show(now, r) != show(lists[i], r)) {
                        rows += "\n    row " + std::to_string(r + 1) + " was " + show(lists[i], r) +
                                "\n    row " + std::to_string(r + 1) + " is  " + show(now, r);
                    }
                }
                throw SessionFailure(step + ": the list of room " +
                                     std::to_string(again[i].RecordNo) + " differs after reopen" +
                                     rows);
            }
        }
        if (const std::vector<std::string> now = OutputFile(); now != file) {
            throw SessionFailure(step + ": the output file differs after reopen" +
                                 FileDifference(file, now));
        }
        CheckQuiet(step + " (after)");
        Rebase();
    }

    // ---- The actions ----
    // With `range` (fractions of the room's width and height above 0), the room's own takeoff
    // measures its floor by a range from the room's first corner, and places the label.
    void MakeRoom(int shape, double x, double y, double w, double h,
                  std::array<double, 2> range = {}) {
        takeofftest::PlanBuilder::Options o;
        o.Master = u"事務室";
        if (range[0] > 0 && range[1] > 0) {
            o.TakeoffAnswers = [this] {
                takeofftest::PlanBuilder::AnswerFirstFinishByRange(H(), 0);
            };
            o.Takeoff = [this, x, y, w, h, range] {
                H().Click(x, y);
                H().Click(Snap(x + w * range[0]), Snap(y + h * range[1]));
                // The label's leader, inside the range.
                const double lx = Snap(x + w * range[0] / 2), ly = Snap(y + h * range[1] / 2);
                H().Click(lx, ly);
                H().Click(lx + 600, ly + 600);
            };
        }
        // The room dialog proposes the number after the current room's, the room an area
        // change, a data edit or a renumbering last worked on: where that number is taken the
        // dialog refuses it, and the estimator types the next free one.
        {
            std::set<int> taken;
            const std::int16_t layer = LayerNo(u"Room");
            for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
                taken.insert(Doc().GetUserAreaInt(e, R::nRoomNo.Position));
            }
            if (taken.contains(CurrentRoomValues.nRoomNo + 1)) {
                o.RoomNo = QString::number(*taken.rbegin() + 1).toStdU16String();
            }
        }
        using P = takeofftest::PlanBuilder::Point;
        switch (shape) {
        case PlanRoom::LShape:
            f.Plan().PointRow({{x, y}, {x + w, y}, {x + w, y + h / 2}, {x + w / 2, y + h / 2},
                               {x + w / 2, y + h}, {x, y + h}},
                              o);
            break;
        case PlanRoom::Arc:
            f.Plan().PointRow({P{x, y}, P{x + w, y}, P{x + w, y + h * 0.6},
                               P{x + w / 2, y + h, true}, P{x, y + h * 0.6, true}},
                              o);
            break;
        case PlanRoom::Hole: {
            const double cx = std::round((x + w / 2) / 100) * 100;
            const double cy = std::round((y + h / 2) / 100) * 100;
            o.Holes = {{{cx - 500, cy - 500}, {cx + 500, cy - 500}, {cx + 500, cy + 500},
                        {cx - 500, cy + 500}}};
            // Points near the room's lines are moved onto them: with a large pick aperture
            // (環境設定's cursor size) at the whole plan's scale the aperture reaches the
            // sides from the middle of the room, and the hole's corners would all land on
            // the outline. The estimator zooms onto the room to draw its hole, and back.
            double viewX1 = 0, viewY1 = 0, viewX2 = 0, viewY2 = 0;
            H().ViewArea(viewX1, viewY1, viewX2, viewY2);
            H().Velmora().SetViewArea(x - 1000, y - 1000, x + w + 1000, y + h + 1000);
            f.Plan().Rectangle(x, y, x + w, y + h, o);
            H().Velmora().SetViewArea(viewX1, viewY1, viewX2, viewY2);
            break;
        }
        default:
            f.Plan().Rectangle(x, y, x + w, y + h, o);
            break;
        }
    }
    static frmCmdRoomDataSet* InputWindow() {
        frmCmdRoomDataSet* window = nullptr;
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
                window = static_cast<frmCmdRoomDataSet*>(form);
            }
        }
        return window;
    }
    // Rows are looked up before the list is opened (a list read of its own), so that the
    // dialogs of the operation can be queued in order before the command starts.
    // The row of the part (any part when empty; measured only, when asked), 1-based, 0 for
    // none; of several, the nth modulo their number: a row copied is a second row of its
    // part, an opening of its own row a row of the opening's part.
    int FindRow(const LiveRoom& room, const std::u16string& part, bool measured,
                std::u16string* height = nullptr, int nth = 0) {
        const ListRows rows = ListOf(room);
        CheckQuiet("reading the list");
        std::vector<std::size_t> found;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows[r];
            if ((part.empty() || row[GatherCol::PartCode - GatherCol::LayerSet] == part) &&
                (!measured || !row[GatherCol::Formula - GatherCol::LayerSet].empty())) {
                found.push_back(r);
            }
        }
        if (found.empty()) {
            return 0;
        }
        const std::size_t r = found[static_cast<std::size_t>(nth) % found.size()];
        if (height != nullptr) {
            *height = rows[r][GatherCol::Height - GatherCol::LayerSet];
        }
        return static_cast<int>(r) + 1;
    }
    // Whether a room takeoff by the takeoff dialog's portions can measure the room's skirting
    // (or its wall, which needs a height): a row of the part, and an area whose dialog offers
    // the portions. A miscellaneous area's takeoff lists its own items only, not the skirting
    // or the wall its list may hold (their items copied in): its first item may be an area,
    // taken as the whole area at once.
    bool PortionTakeoffRow(const LiveRoom& room, bool wall, std::u16string* height) {
        return FindRow(room, wall ? u"030" : u"020", false, height) != 0 &&
               !(wall && height->empty()) && OffersPortions(room);
    }
    // Whether the room's takeoff dialog offers the portions (floor, skirting, wall, ceiling):
    // a miscellaneous area's lists its own items instead, so a driver choosing a portion and
    // then a row of it would measure whatever item stands in that row.
    bool OffersPortions(const LiveRoom& room) { return AreaKindOf(room.RecordNo) != 1; }
    // The room's wall figures that are lines: where fittings go.
    // With `shownOnly`, those a pick can take: not on a layer the estimator hid.
    std::vector<std::array<double, 4>> WallLines(std::int16_t room, bool shownOnly = false) {
        std::vector<std::array<double, 4>> lines;
        std::set<std::int16_t> lengthLayers;
        for (std::int16_t set = 0; set < 10; ++set) {
            lengthLayers.insert(LayerNo(mdlDevelopTools::GetLengthLayerName(set)));
        }
        for (const std::int32_t e : Doc().DrawElements()) {
            std::array<double, 4> l{};
            if (!lengthLayers.contains(Doc().ElementLayer(e)) ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room ||
                Doc().ReadElementStr(e, T::sPartsCode.Position) != u"030" ||
                !Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                continue;
            }
            if (shownOnly && !LayerShown(Doc().ElementLayer(e))) {
                continue;
            }
            if (std::hypot(l[2] - l[0], l[3] - l[1]) >= 1500) {
                lines.push_back(l);
            }
        }
        return lines;
    }
    void OpenList(const LiveRoom& room) {
        Start(CommandId::GatherViewEx);
        H().Click(room.PickX(), room.PickY());
    }
    void CloseListAgain() {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx",
                                 [](forms::FormDriver& d) { d.Click("cmdClose"); });
    }
    // Ticks the list's row and starts its 拾い設定 by a range. A row that is itself a source
    // deducted from walls (a composite member's) takes no measure: the list refuses and stays
    // open, and the estimator closes it. True for that refusal.
    bool StartListRange(forms::FormDriver& d, int row) {
        GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
        g.Tick(row);
        d.SetChecked("optRange", true);
        d.Click("cmdGather");
        const auto& told = m_seam->Notices();
        if (std::find(told.begin(), told.end(), mdlCommon::SourceRowMessage) == told.end()) {
            return false;
        }
        d.Click("cmdClose");
        return true;
    }
    static double Snap(double v) { return std::round(v / 100.0) * 100.0; }
    // The room's wall lines that lie on its outline: where a door goes. Wall figures of a
    // range drawn inside the room stand on no wall.
    std::vector<std::array<double, 4>> OutlineWallLines(std::int16_t recordNo) {
        std::vector<std::array<double, 4>> outline;
        const std::int16_t layer = LayerNo(u"Room");
        for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
            std::array<double, 4> l{};
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == recordNo &&
                Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                outline.push_back(l);
            }
        }
        auto onOutline = [&outline](double x, double y) {
            for (const auto& o : outline) {
                const double dx = o[2] - o[0], dy = o[3] - o[1];
                const double len2 = dx * dx + dy * dy;
                const double t = len2 > 0 ? ((x - o[0]) * dx + (y - o[1]) * dy) / len2 : 0;
                if (t >= -1e-9 && t <= 1 + 1e-9 &&
                    std::hypot(o[0] + t * dx - x, o[1] + t * dy - y) < 1.0) {
                    return true;
                }
            }
            return false;
        };
        std::vector<std::array<double, 4>> lines;
        for (const auto& l : WallLines(recordNo, true)) {
            if (onOutline(l[0], l[1]) && onOutline(l[2], l[3]) &&
                onOutline((l[0] + l[2]) / 2, (l[1] + l[3]) / 2)) {
                lines.push_back(l);
            }
        }
        return lines;
    }
    // Whether any element but the rooms' own outlines and names lies at the point: a line
    // through it, or anything else whose extent holds it.
    bool Covered(double x, double y) {
        std::set<std::int16_t> own{LayerNo(u"Room"), LayerNo(u"RoomName"), LayerNo(u"GuidGroup")};
        for (const std::int32_t e : Doc().DrawElements()) {
            if (own.contains(Doc().ElementLayer(e))) {
                continue;
            }
            std::array<double, 4> l{};
            if (Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                const double dx = l[2] - l[0], dy = l[3] - l[1];
                const double len2 = dx * dx + dy * dy;
                const double t = len2 > 0 ? std::clamp(((x - l[0]) * dx + (y - l[1]) * dy) / len2, 0.0, 1.0) : 0;
                if (std::hypot(l[0] + t * dx - x, l[1] + t * dy - y) < 300) {
                    return true;
                }
            } else if (double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                       Doc().GetArea(e, x1, y1, x2, y2) && x >= x1 - 300 && x <= x2 + 300 &&
                       y >= y1 - 300 && y <= y2 + 300) {
                return true;
            }
        }
        return false;
    }
    // The room's longest outline line.
    std::array<double, 4> LongestSide(std::int16_t recordNo) {
        std::array<double, 4> best{};
        double length = 0;
        const std::int16_t layer = LayerNo(u"Room");
        for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
            std::array<double, 4> l{};
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == recordNo &&
                Doc().GetLineData(e, l[0], l[1], l[2], l[3]) &&
                std::hypot(l[2] - l[0], l[3] - l[1]) > length) {
                length = std::hypot(l[2] - l[0], l[3] - l[1]);
                best = l;
            }
        }
        return best;
    }

    std::optional<std::string> Run(const Action& a) {
        if (m_plan.Elevation && !OnElevation(a.What)) {
            return std::nullopt;
        }
        switch (a.What) {
        case Kind::NewRoom: {
            const std::vector<int> free = FreeSlots();
            if (free.empty() || Rooms().size() >= 5) {
                return std::nullopt;
            }
            const int slot = free[static_cast<std::size_t>(a.Room) % free.size()];
            // A rectangular room whose own takeoff measures its floor (W, Z above 0): the
            // takeoff takes its range by the window's method, which a point row's outline
            // leaves on points. The floor's hatch is the item's, a pattern of the shipped
            // HATCH.INI that the older plan's one pattern lacks.
            const bool takeoff =
                a.W > 0 && a.Z > 0 && a.A == PlanRoom::Rectangle && m_plan.Shipped;
            MakeRoom(a.A, SlotX(slot), SlotY(slot), a.U, a.V,
                     takeoff ? std::array<double, 2>{a.W, a.Z} : std::array<double, 2>{});
            return "new room of shape " + std::to_string(a.A) + " at (" + Num(SlotX(slot)) + "," +
                   Num(SlotY(slot)) + ") " + Num(a.U) + " x " + Num(a.V) +
                   (takeoff ? " with its own takeoff of the floor to (" +
                                  Num(Snap(SlotX(slot) + a.U * a.W)) + "," +
                                  Num(Snap(SlotY(slot) + a.V * a.Z)) + ") and its label"
                            : std::string());
        }
        case Kind::ListRange: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const std::u16string part = PartCodes[a.A % 4];
            std::u16string height;
            const int row = FindRow(*room, part, false, &height);
            if (row == 0) {
                return std::nullopt;
            }
            // A line measures a length: the skirting, or a wall that has a height. An area part
            // measured by a line gives a row of nothing ("0"), which no estimator posts.
            const bool line = a.B == 1 && (part == u"020" || (part == u"030" && !height.empty()));
            const double w = room->X2 - room->X1, h = room->Y2 - room->Y1;
            double x1 = Snap(room->X1 + a.U * w), x2 = Snap(room->X1 + a.W * w);
            double y1 = Snap(room->Y1 + a.V * h), y2 = Snap(room->Y1 + a.Z * h);
            if (line) {
                y1 = y2 = room->Y1; // a line along the bottom side
            }
            bool refused = false;
            H().Dialogs().AnswerForm(
                "frmCmdGatherViewEx", [this, row, &refused](forms::FormDriver& d) {
                    if ((refused = StartListRange(d, row))) {
                        return;
                    }
                    H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                             [](forms::FormDriver& c) { c.Click("cmdEnd"); });
                    CloseListAgain();
                });
            OpenList(*room);
            if (refused) {
                return std::string("list 拾い設定 ") + PartNames[a.A % 4] + " on room " +
                       std::to_string(room->RecordNo);
            }
            if (H().Depth() != 1 || InputWindow() == nullptr) {
                CheckQuiet("the list's range posting");
                throw SessionFailure("the list's range posting did not start its input");
            }
            if (!line) {
                InputWindow()->optKukei->click();
                H().Click(x1, y1);
                H().Click(x2, y2);
            } else {
                InputWindow()->optTenRetsu->click();
                H().Click(x1, y1);
                H().Click(x2, y2);
                H().Enter();
            }
            return std::string("list 拾い設定 ") + PartNames[a.A % 4] +
                   (line ? " line (" : " rect (") + Num(x1) + "," + Num(y1) + ")-(" + Num(x2) +
                   "," + Num(y2) + ") on room " + std::to_string(room->RecordNo);
        }
        case Kind::ListType: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const std::u16string part = PartCodes[a.A % 4];
            const int row = FindRow(*room, part, false);
            if (row == 0) {
                return std::nullopt;
            }
            const int column = a.B == 0 ? GatherCol::Height : GatherCol::Factor;
            const std::u16string text = a.Text;
            auto typed = std::make_shared<bool>(false);
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row, column, text, typed](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                // The list opens a cell at its click; one it keeps locked then (a height on a
                // row with a formula) the user cannot type.
                g.Click(column, row);
                if (g.Grid() != nullptr && g.Grid()->IsUserEditable(column, row)) {
                    g.SetCell(column, row, text);
                    *typed = true;
                }
                d.Click("cmdClose");
            });
            OpenList(*room);
            if (!*typed) {
                return std::nullopt;
            }
            return std::string("list ") + (a.B == 0 ? "height " : "factor ") + Utf8(text) +
                   " typed on the " + PartNames[a.A % 4] + " row of room " +
                   std::to_string(room->RecordNo);
        }
        case Kind::RowDelete: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const std::u16string part = RowPart(a);
            const int row = FindRow(*room, part, true, nullptr, a.B);
            if (row == 0) {
                return std::nullopt;
            }
            // An opening row deducts its formula, bracketed, from rows of its room (a formula
            // pasted from the wall carries it too); deleted, it gives one such deduction back
            // to each of them. The rows alone cannot tell a deduction left behind from one
            // typed, so the delete is watched here: the occurrences before, and those due
            // after.
            constexpr std::size_t formulaColumn = GatherCol::Formula - GatherCol::LayerSet;
            constexpr std::size_t partColumn = GatherCol::PartCode - GatherCol::LayerSet;
            const ListRows listed = ListOf(*room);
            const std::u16string formula = listed[static_cast<std::size_t>(row - 1)][formulaColumn];
            const std::u16string term = u"-(" + formula + u")";
            std::size_t equal = 0;
            for (std::size_t r = 0; r < listed.size(); ++r) {
                if (static_cast<int>(r) + 1 != row && listed[r][formulaColumn] == formula &&
                    listed[r][partColumn].empty()) {
                    ++equal;
                }
            }
            const auto deducted = [this, &room, &term, equal](int skip) {
                std::pair<std::size_t, std::size_t> n{0, 0};
                const ListRows rows = ListOf(*room);
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    const std::u16string& f = rows[r][formulaColumn];
                    std::size_t here = 0;
                    for (std::size_t at = f.find(term); static_cast<int>(r) + 1 != skip &&
                                                        at != std::u16string::npos;
                         at = f.find(term, at + term.size())) {
                        ++here;
                    }
                    n.first += here;
                    n.second += here > equal ? 1 : 0;
                }
                return n;
            };
            const auto before = deducted(row);
            const std::map<std::u16string, int> composite = CompositeTerms(room->RecordNo);
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(row);
                d.Click("cmdDel");
            });
            H().Dialogs().AnswerMsgBox(forms::vbYes);
            CloseListAgain();
            OpenList(*room);
            CheckCompositeTermsGone(room->RecordNo, composite);
            const bool opening = listed[static_cast<std::size_t>(row - 1)][partColumn].empty();
            // With another opening row of that formula (a row copied) the audit tells the
            // terms apart by their keys: the rows alone cannot.
            if (opening && equal == 0 && before.first > 0 &&
                deducted(0).first != before.first - before.second) {
                throw SessionFailure("the deleted row's deduction " + Utf8(term) +
                                     " stays in the rows of room " +
                                     std::to_string(room->RecordNo));
            }
            return std::string("list row delete: the measured ") + RowPartName(a) +
                   " row of room " + std::to_string(room->RecordNo);
        }
        case Kind::FitPlace: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const auto walls = OutlineWallLines(room->RecordNo);
            if (walls.empty()) {
                return std::nullopt;
            }
            const auto& l = walls[static_cast<std::size_t>(a.A) % walls.size()];
            const double length = std::hypot(l[2] - l[0], l[3] - l[1]);
            // The door, 0.90 wide, must lie whole on the wall: its middle stays 0.55 from the
            // ends, and a wall too short for it takes none.
            if (length < 1100 + 100) {
                return std::nullopt;
            }
            const double along = std::clamp(a.U * length, 550.0, length - 550.0) / length;
            const double x = l[0] + (l[2] - l[0]) * along, y = l[1] + (l[3] - l[1]) * along;
            // The side the door opens to: 1.5 m off the wall.
            const double sx = x - (l[3] - l[1]) / length * 1500, sy = y + (l[2] - l[0]) / length * 1500;
            H().Dialogs().AnswerForm("frmCmdAddFits", [](forms::FormDriver& d) {
                GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
                for (int r = 1; r <= grid.RowCount(); ++r) {
                    if (grid.Cell(2, r) == u"WD1") {
                        grid.Click(2, r);
                    }
                }
                d.Click("cmdOK");
            });
            Start(CommandId::AddFits);
            H().Click(x, y);
            // The wall pick takes, of the room's wall figures within the pick's aperture, the
            // one nearest the click: the wall line clicked on. Were it another figure the
            // aperture reaches (the arc of an offset outline half a metre off, drawn earlier),
            // the command would go back to the wall pick without a word after the chooser, and
            // no door would follow the cursor along the wall.
            if (H().Depth() == 1 && !H().Velmora().GetAngleMode()) {
                throw SessionFailure("the wall pick at (" + Num(x) + "," + Num(y) +
                                     ") on a wall line of room " +
                                     std::to_string(room->RecordNo) +
                                     " took no line: no door follows the cursor");
            }
            H().Click(x, y);
            // A door that cannot stand there (another in the way) is not placed: the command
            // asks for a wall again, and the estimator gives up.
            if (H().Depth() == 1 && H().Prompt().find(u"建具を配置する壁を選択") == 0) {
                EscOut();
                return std::nullopt;
            }
            H().Click(sx, sy);
            return "fitting WD1 placed at (" + Num(x) + "," + Num(y) + ") on the wall (" +
                   Num(l[0]) + "," + Num(l[1]) + ")-(" + Num(l[2]) + "," + Num(l[3]) + ") of room " +
                   std::to_string(room->RecordNo);
        }
        case Kind::FitDelete: {
            const std::vector<LiveFitting> fittings = Fittings();
            if (fittings.empty()) {
                return std::nullopt;
            }
            const LiveFitting fit = fittings[static_cast<std::size_t>(a.A) % fittings.size()];
            H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
            Start(CommandId::DelFits);
            H().Click(fit.PickX, fit.PickY);
            H().Esc();
            return "fitting " + std::to_string(fit.Number) + " deleted at (" + Num(fit.PickX) +
                   "," + Num(fit.PickY) + ")";
        }
        case Kind::RoomDelete: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            // The question names the kind of area: a room, a miscellaneous or an outside area.
            static const char16_t* const words[] = {u"部屋名", u"雑領域名", u"外部名"};
            const std::int16_t kind = AreaKindOf(room->RecordNo);
            H().Dialogs().AnswerMsgBox(forms::vbOK, words[kind >= 0 && kind <= 2 ? kind : 0] +
                                                        (u"「" + RoomName(room->RecordNo) +
                                                         u"」を削除してもよろしいですか？"));
            const auto fittings = FittingMakeUps();
            Start(CommandId::DeleteRoom);
            H().Click(room->PickX(), room->PickY());
            CheckFittingsWhole(fittings, "the room's delete");
            return "room " + std::to_string(room->RecordNo) + " deleted";
        }
        case Kind::RoomMove: {
            const auto room = RoomOf(a);
            const std::vector<int> free = FreeSlots();
            if (!room || free.empty()) {
                return std::nullopt;
            }
            const int slot = free[static_cast<std::size_t>(a.A) % free.size()];
            Start(CommandId::MoveRoom);
            H().Click(room->PickX(), room->PickY());
            H().Click(room->X1, room->Y1);
            H().Click(SlotX(slot), SlotY(slot));
            return "room " + std::to_string(room->RecordNo) + " moved from (" + Num(room->X1) +
                   "," + Num(room->Y1) + ") to (" + Num(SlotX(slot)) + "," + Num(SlotY(slot)) + ")";
        }
        case Kind::RowClear:
        case Kind::RowCopy: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const int row = FindRow(*room, RowPart(a), true, nullptr, a.B);
            if (row == 0) {
                return std::nullopt;
            }
            const bool clear = a.What == Kind::RowClear;
            const std::map<std::u16string, int> composite = CompositeTerms(room->RecordNo);
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row, clear](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(row);
                d.Click(clear ? QStringLiteral("cmdClear") : QStringLiteral("CmdCopy"));
            });
            H().Dialogs().AnswerMsgBox(forms::vbYes);
            if (clear) {
                // Whether memo, height and factor go too: no.
                H().Dialogs().AnswerMsgBox(forms::vbNo);
            }
            CloseListAgain();
            OpenList(*room);
            if (clear) {
                CheckCompositeTermsGone(room->RecordNo, composite);
            }
            return std::string("list row ") + (clear ? "clear" : "copy") + ": the measured " +
                   RowPartName(a) + " row of room " + std::to_string(room->RecordNo);
        }
        case Kind::FormulaPaste: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const int from = FindRow(*room, PartCodes[a.A % 4], true);
            const int to = FindRow(*room, PartCodes[a.B % 4], false);
            if (from == 0 || to == 0 || from == to) {
                return std::nullopt;
            }
            auto copied = std::make_shared<bool>(true);
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [from, to, copied](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(from);
                d.Click("cmdFormularCopy");
                // A row whose figures carry other rows too (a composite's) copies nothing,
                // and 増減式貼付 stays disabled: the estimator gives up.
                const QWidget* paste = d.Find("cmdFormularPaste");
                *copied = paste != nullptr && paste->isEnabled();
                if (*copied) {
                    g.Tick(to);
                    d.Click("cmdFormularPaste");
                }
                d.Click("cmdClose");
            });
            OpenList(*room);
            if (!*copied) {
                return std::nullopt;
            }
            return std::string("list formula copy of the ") + PartNames[a.A % 4] +
                   " row pasted onto the " + PartNames[a.B % 4] + " row of room " +
                   std::to_string(room->RecordNo);
        }
        case Kind::Opening: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const int row = FindRow(*room, u"030", true);
            if (row == 0) {
                return std::nullopt;
            }
            const auto side = LongestSide(room->RecordNo);
            const std::u16string height = a.Text;
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(row);
                d.Click("CmdAperture");
            });
            H().Dialogs().AnswerForm("frmCmdAperture",
                                     [](forms::FormDriver& d) { d.Click("cmdOK"); });
            H().Dialogs().AnswerForm("frmCmdApertureHeight", [height](forms::FormDriver& d) {
                d.SetText("txtHeight", height);
                d.Click("cmdOK");
            });
            // An opening off the wall row's figures, or over another source, is refused where it
            // is marked: no confirmation, and Esc ends the mode.
            m_seam->MayAnswer("frmCmdGatherConfirm",
                              [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            CloseListAgain();
            OpenList(*room);
            auto at = [&side](double t) {
                return std::pair{Snap(side[0] + (side[2] - side[0]) * t),
                                 Snap(side[1] + (side[3] - side[1]) * t)};
            };
            const auto p1 = at(a.U), p2 = at((a.U + a.W) / 2), p3 = at(a.W);
            H().Click(p1.first, p1.second);
            H().Click(p2.first, p2.second);
            H().Click(p3.first, p3.second);
            H().Enter();
            EscOut();
            m_seam->ForgetMayAnswers();
            return "list opening " + Utf8(height) + " high from (" + Num(p1.first) + "," +
                   Num(p1.second) + ") to (" + Num(p3.first) + "," + Num(p3.second) +
                   ") on the wall row of room " + std::to_string(room->RecordNo);
        }
        case Kind::FitMove:
        case Kind::FitCopy: {
            const std::vector<LiveFitting> fittings = Fittings();
            if (fittings.empty()) {
                return std::nullopt;
            }
            const LiveFitting fit = fittings[static_cast<std::size_t>(a.A) % fittings.size()];
            if (m_plan.Elevation) {
                return ElevFitCarry(a, fit);
            }
            // 建具コピー looks for the copy's wall among the area figures, an elevation's walls,
            // and its button (as 建具移動's) shows on elevations only: on a plan it would find
            // only a row measured by an area figure that 拾い変更 gave a wall finish (seed
            // 79100092). 建具移動 keeps the door's own rows, and is driven on plans too.
            if (a.What == Kind::FitCopy) {
                return std::nullopt;
            }
            const auto walls = OutlineWallLines(fit.Wall);
            if (walls.empty()) {
                return std::nullopt;
            }
            const auto& l = walls[static_cast<std::size_t>(a.B) % walls.size()];
            const double length = std::hypot(l[2] - l[0], l[3] - l[1]);
            if (length < 1100 + 100) {
                return std::nullopt;
            }
            const double along = std::clamp(a.U * length, 550.0, length - 550.0) / length;
            // Room 10 and 11 (the room is no part of a move) aim beside the wall: 150 mm to
            // one side, 550 mm to the other. The door would land wholly off the line, on no
            // wall; the check refuses it.
            const double off = a.Room == 10 ? 150.0 : a.Room == 11 ? -550.0 : 0.0;
            const double x = l[0] + (l[2] - l[0]) * along - (l[3] - l[1]) / length * off;
            const double y = l[1] + (l[3] - l[1]) * along + (l[2] - l[0]) / length * off;
            const bool move = a.What == Kind::FitMove;
            Start(move ? CommandId::AddFitsMove : CommandId::AddFitsCopy);
            H().Click(fit.X, fit.Y);
            H().Click(x, y);
            if (H().Depth() != 0) {
                // Refused where it would land (no wall there): the estimator gives up.
                EscOut();
            }
            return std::string("fitting ") + std::to_string(fit.Number) +
                   (move ? " moved" : " copied") + " from (" + Num(fit.X) + "," + Num(fit.Y) +
                   ") to (" + Num(x) + "," + Num(y) + ")";
        }
        case Kind::RoomCopy: {
            const auto room = RoomOf(a);
            const std::vector<int> free = FreeSlots();
            // On a plan of rooms sharing sides those rooms count as one: copies come from them.
            const std::size_t most = 5 + (m_plan.Shared.empty() ? 0 : m_plan.Shared.size() - 1);
            if (!room || free.empty() || Rooms().size() >= most) {
                return std::nullopt;
            }
            const int slot = free[static_cast<std::size_t>(a.A) % free.size()];
            Start(CommandId::CopyRoom);
            H().Click(room->PickX(), room->PickY());
            H().Enter();
            H().Click(room->X1, room->Y1);
            CheckQuiet("the room copy");
            H().Dialogs().AnswerForm("frmCmdRoomDataEdit",
                                     [](forms::FormDriver& d) { d.Click("cmdOKAfterCopyRoom"); });
            const auto fittings = FittingMakeUps();
            Start(CommandId::CopyRoomPaste);
            H().Click(SlotX(slot), SlotY(slot));
            CheckFittingsWhole(fittings, "the room's copy");
            return "room " + std::to_string(room->RecordNo) + " copied from (" + Num(room->X1) +
                   "," + Num(room->Y1) + ") and pasted at (" + Num(SlotX(slot)) + "," +
                   Num(SlotY(slot)) + ")";
        }
        case Kind::RoomTurn: {
            const auto room = RoomOf(a);
            const std::vector<int> free = FreeSlots();
            if (!room || free.empty()) {
                return std::nullopt;
            }
            const int slot = free[static_cast<std::size_t>(a.A) % free.size()];
            // A quarter turn about the lower left corner puts the room left of it: the corner
            // lands its height right of the slot's origin.
            const double tx = SlotX(slot) + Snap(room->Y2 - room->Y1), ty = SlotY(slot);
            Start(CommandId::MoveRoom);
            H().Click(room->PickX(), room->PickY());
            H().Click(room->X1, room->Y1);
            H().Enter(u"A90");
            H().Click(tx, ty);
            return "room " + std::to_string(room->RecordNo) + " turned a quarter about (" +
                   Num(room->X1) + "," + Num(room->Y1) + ") to (" + Num(tx) + "," + Num(ty) + ")";
        }
        case Kind::RoomTakeoff: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const bool wall = a.A % 2 == 1;
            std::u16string height;
            if (!PortionTakeoffRow(*room, wall, &height)) {
                return std::nullopt;
            }
            std::vector<std::array<double, 4>> sides;
            std::vector<std::int32_t> sideElements;
            const std::int16_t layer = LayerNo(u"Room");
            for (const std::int32_t e : Doc().LayerElements(layer)) {
                std::array<double, 4> l{};
                if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == room->RecordNo &&
                    Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                    sides.push_back(l);
                    sideElements.push_back(e);
                }
            }
            // Points where something else lies on the outline (a figure measured on it, a
            // fitting) the pick would ask which one is meant: the estimator picks elsewhere.
            if (Covered(room->PickX(), room->PickY())) {
                return std::nullopt;
            }
            std::vector<std::array<double, 4>> picked;
            std::vector<std::int32_t> pickedElements;
            for (std::size_t i = 0; i < sides.size(); ++i) {
                const auto& l = sides[i];
                if ((((a.B >> (i % 6)) & 1) != 0 || i == 0) &&
                    !Covered(l[0] + (l[2] - l[0]) / 3, l[1] + (l[3] - l[1]) / 3)) {
                    picked.push_back(sides[i]);
                    pickedElements.push_back(sideElements[i]);
                }
            }
            if (picked.empty()) {
                return std::nullopt;
            }
            // The list's order of the portions: 床, 巾木, 壁, 天井.
            const int portion = wall ? 2 : 1;
            // In millimetres there.
            const std::u16string millimetres = QString::number(std::lround(
                QString::fromStdU16String(height).toDouble() * 1000)).toStdU16String();
            H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion, wall, millimetres](forms::FormDriver& d) {
                d.SelectIndex("cmbPortion", portion);
                GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                d.SetChecked("optReference", true);
                // The dialog offers the room's ceiling height; the estimator types the wall's,
                // the height its row has in the list.
                if (wall) {
                    d.SetText("txtWallHeight", millimetres);
                }
                d.Click("cmdOK");
            });
            H().Dialogs().AnswerForm("frmCmdGather_3",
                                     [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            // Where the pick finds several elements it lists them, marks one and waits: the
            // estimator clicks on until the line meant is the marked one (`meant`; 0 for the
            // room's pick, where any line of the room will do), then Enter takes it. Near a
            // corner of a small outline (a hole's sides) the neighbouring side lies within the
            // pick's aperture too, and which of the two the list offers first follows the
            // drawing order, which earlier picks change.
            auto pick = [this](double x, double y, std::int32_t meant) {
                H().Click(x, y);
                if (H().Prompt().find(u"複数の図形を選択しました") == std::u16string::npos) {
                    return;
                }
                for (int tries = 0; meant != 0 && tries < 8; ++tries) {
                    const std::vector<std::int32_t> marked = Doc().SelectElements();
                    if (marked.size() == 1 && marked.front() == meant) {
                        break;
                    }
                    H().Click(x, y);
                }
                H().Press(13);
            };
            Start(CommandId::GatherMsr);
            pick(room->PickX(), room->PickY(), 0);
            std::string lines;
            for (std::size_t i = 0; i < picked.size(); ++i) {
                const auto& l = picked[i];
                // Each side picked a third along it, clear of fittings in its middle.
                const double x = l[0] + (l[2] - l[0]) / 3, y = l[1] + (l[3] - l[1]) / 3;
                pick(x, y, pickedElements[i]);
                lines += " (" + Num(std::round(x)) + "," + Num(std::round(y)) + ")";
            }
            H().Press(13);
            // The label's leader: from inside the room to beside it.
            const double cx = Snap((room->X1 + room->X2) / 2), cy = Snap(room->Y1 + 800);
            H().Click(cx, cy);
            H().Click(cx + 600, cy + 600);
            return std::string("room takeoff of the ") + (wall ? "wall" : "skirting") +
                   " by reference lines of room " + std::to_string(room->RecordNo) + " at" + lines;
        }
        case Kind::ItemCopy:
            return ItemCopy(a);
        case Kind::FinishChange:
            return FinishChange(a);
        case Kind::Offset:
            return Offset(a);
        case Kind::Composite:
            return Composite(a);
        case Kind::EscMid:
            return EscMid(a);
        case Kind::Undo:
            if (m_cursor == 0) {
                return std::nullopt;
            }
            UndoOnce("undo");
            return "undo";
        case Kind::Redo:
            if (m_cursor + 1 >= m_states.size()) {
                return std::nullopt;
            }
            RedoOnce("redo");
            return "redo";
        case Kind::SaveReopen:
            SaveReopen("save and reopen");
            return "save and reopen";
        case Kind::AutoTakeoff:
            OutputFile();
            return "automatic takeoff";
        case Kind::SaveAs:
            return SaveAs(a);
        case Kind::AreaChange:
            return AreaChange(a);
        case Kind::Renumber:
            return Renumber(a);
        case Kind::RoomDataEdit:
            return RoomDataEdit(a);
        case Kind::FormulaType:
            return FormulaType(a);
        // Drafting aids and the side correction (RandomSessionsDrafting.inc).
        case Kind::SideCorrect:
        case Kind::CommentPut:
        case Kind::CommentEdit:
        case Kind::CommentDelete:
        case Kind::NoteEdit:
        case Kind::Legend:
        case Kind::FormulaHide:
        case Kind::FormulaShow:
        case Kind::AuxLine:
        case Kind::AuxDelete:
        case Kind::WindowDelete:
            return RunDrafting(a);
        case Kind::OlderFormula:
            return OlderFormula(a);
        case Kind::OlderDelete:
            return OlderDelete(a);
        case Kind::OlderLayerSet:
            return OlderLayerSet(a);
        case Kind::OlderDrawCheck:
            return OlderDrawCheck(a);
        case Kind::Decimals:
            return Decimals(a);
        case Kind::LayerView:
            return LayerView(a);
        case Kind::CountRow:
            return CountRow(a);
        case Kind::Count:
            return Count(a);
        case Kind::MarkChange:
            return MarkChange(a);
        case Kind::ClickMeasure:
            return ClickMeasure(a);
        case Kind::ElevWall:
            return m_plan.Elevation ? ElevWall(a) : std::nullopt;
        case Kind::ElevColumn:
        case Kind::ElevOpening:
            return m_plan.Elevation ? ElevMember(a, a.What == Kind::ElevOpening) : std::nullopt;
        case Kind::ElevFitting:
            return m_plan.Elevation ? ElevFitting(a) : std::nullopt;
        case Kind::OffsetLines:
            return OffsetLines(a);
        case Kind::ElevStorey:
            return m_plan.Elevation ? ElevStorey(a) : std::nullopt;
        case Kind::ElevStoreyMember:
            return m_plan.Elevation ? ElevStoreyMember(a) : std::nullopt;
        case Kind::ElevStoreyDelete:
            return m_plan.Elevation ? ElevStoreyDelete(a) : std::nullopt;
        // Rooms that share sides (RandomSessionsShared.inc).
        case Kind::SharedRefList:
            return SharedRefList(a);
        case Kind::SharedTakeoff:
            return SharedTakeoff(a);
        case Kind::SharedDoor:
            return SharedDoor(a);
        // Formula labels placed and edited (RandomSessionsFollowUp.inc).
        case Kind::FormulaPlace:
        case Kind::LabelEdit:
            return RunFollowUp(a);
        case Kind::AreaDefine:
            return AreaDefine(a);
        case Kind::AreaTakeoff:
            return AreaTakeoff(a);
        case Kind::AreaRow:
            return AreaRow(a);
        // Typed values (RandomSessionsTyped.inc).
        case Kind::TypedValue:
            return TypedValue(a);
        // The automatic save (RandomSessionsAutoSave.inc).
        case Kind::AutoSave:
            return AutoSave(a);
        // The view at its limit (RandomSessionsViewLimit.inc).
        case Kind::ZoomOutLimit:
            return ZoomOutLimit(a);
        case Kind::ItemPaste:
            return ItemPaste(a);
        case Kind::ListEdits:
            return ListEdits(a);
        case Kind::UndoMidRun:
            return UndoMidRun(a);
        // Sources across their wall's edge, shape copies (RandomSessionsPlacement.inc).
        case Kind::PlaceAcross:
            return PlaceAcross(a);
        case Kind::ShapeCopy:
            return ShapeCopy(a);
        }
        return std::nullopt;
    }

    // 名前を付けて保存 in the session's folder. It writes the new name (and the time) into the
    // drawing's settings area, which no undo takes back: the drawings the undo history holds
    // take those bytes too, and the output file checks and the reopen follow the new file.
    std::optional<std::string> SaveAs(const Action& a) {
        static const char16_t* const names[] = {u"改訂", u"図面1", u"plan-B"};
        const std::u16string name = names[a.A % 3];
        const std::filesystem::path target =
            f.DataFolderPath() / cp932::Utf8FromWide(name + u".QDX");
        const bool existed = std::filesystem::exists(target);
        const Fingerprint before = Take();
        H().Dialogs().AnswerFileDialog({target.u16string()});
        if (existed) {
            H().Dialogs().AnswerMsgBox(forms::vbYes,
                                       u"指定のファイルは既に存在します。上書き保存しますか？");
        }
        Start(CommandId::FileSaveNew);
        CheckQuiet("the save-as");
        if (!std::filesystem::exists(target) || !std::filesystem::exists(
                f.DataFolderPath() / cp932::Utf8FromWide(u"RLMData" + name + u".dat"))) {
            throw SessionFailure("the save-as wrote no drawing file or no output file under " +
                                 Utf8(name));
        }
        const Fingerprint after = Take();
        if (after.Elements != before.Elements) {
            throw SessionFailure("the save-as changed the drawing's elements: " +
                                 Difference(before, after));
        }
        m_drawingName = name;
        CarrySettings(before, after);
        return "saved as " + Utf8(name) + (existed ? " (over the file there)" : "");
    }
    // The room area change by a rectangle on the room: one change, then the dialog's end. A
    // room taken off, or a region refused, leaves the command waiting: the estimator gives up.
    std::optional<std::string> AreaChange(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const double w = room->X2 - room->X1, h = room->Y2 - room->Y1;
        const int variant = a.A % 3;
        const bool plus = variant == 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (variant == 0) {
            // From the right side out: the first corner on the side, the second outside, as far
            // as the room's slot leaves room (clear of the next slot's rooms).
            const int column = static_cast<int>(std::floor((room->X1 - 1000 + 1500) / 13000));
            x1 = room->X2;
            y1 = Snap(room->Y1 + a.V * h);
            x2 = Snap(room->X2 + 1000 + a.U * 1000);
            y2 = Snap(room->Y1 + a.Z * h);
            if (x2 > SlotX(column) + SlotSize + 1500) {
                return std::nullopt;
            }
        } else if (variant == 1) {
            x1 = Snap(room->X1 + a.U * w);
            y1 = Snap(room->Y1 + a.V * h);
            x2 = Snap(room->X1 + a.W * w);
            y2 = Snap(room->Y1 + a.Z * h);
        } else {
            x1 = Snap(room->X1 + a.U * w);
            y1 = room->Y1;
            x2 = Snap(room->X1 + a.W * w);
            y2 = Snap(room->Y1 + a.Z * h);
        }
        // A click near a line of the room takes the point on that line: the estimator clicks
        // on a line or well clear of it.
        if (NearRoomLine(room->RecordNo, x1, y1) || NearRoomLine(room->RecordNo, x2, y2)) {
            return std::nullopt;
        }
        m_seam->MayAnswer("frmCmdPlusMinus", [plus](forms::FormDriver& d) {
            d.Click(plus ? "cmdPlus" : "cmdMinus");
        });
        m_seam->MayAnswer("frmCmdPlusMinus", [](forms::FormDriver& d) { d.Click("cmdCansel"); });
        auto giveUp = [this] {
            EscOut(4);
            m_seam->ForgetMayAnswers();
        };
        const std::string what = std::string("area change of room ") +
                                 std::to_string(room->RecordNo) +
                                 (variant == 0 ? ": added " : variant == 1 ? ": hole " : ": notch ") +
                                 "(" + Num(x1) + "," + Num(y1) + ")-(" + Num(x2) + "," + Num(y2) + ")";
        Start(CommandId::PlusMinus);
        H().Click(room->PickX(), room->PickY());
        if (H().Depth() != 1 || m_seam->MayAnswersLeft() != 1) {
            giveUp();
            return what + " (the room not taken)";
        }
        {
            takeofftest::ModelessDriver window(H(), "frmCmdRoomDataSet");
            window.SetChecked("optKukei", true);
        }
        H().Click(x1, y1);
        H().Click(x2, y2);
        const bool done = H().Depth() == 0 && m_seam->MayAnswersLeft() == 0;
        giveUp();
        return what + (done ? "" : " (not taken)");
    }
    // The room number batch edit over the drawings of the folder, then 更新: the open
    // drawing's rooms change under one undo step (and its file is written).
    std::optional<std::string> Renumber(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int what = a.A % 4;
        static const char16_t* const numbers[] = {u"1", u"2", u"7", u"12", u"30", u"101"};
        static const char16_t* const names[] = {u"会議室", u"倉庫", u"廊下", u"書庫", u"事務室",
                                                u"応接室"};
        static const char16_t* const counts[] = {u"1", u"2", u"3", u"1", u"4", u"2"};
        const std::u16string typed = what == 1   ? numbers[a.B % 6]
                                     : what == 2 ? names[a.B % 6]
                                                 : counts[a.B % 6];
        const int column = what == 1 ? 1 : what == 2 ? 4 : 6;
        const std::u16string drawing = m_drawingName;
        const std::int16_t recordNo = room->RecordNo;
        const Fingerprint before = Take();
        auto done = std::make_shared<bool>(false);
        H().Dialogs().AnswerForm("frmCmdRoomNoBatchEdit", [=](forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdRoomNoBatchEdit&>(d.GetForm());
            GridDriver grid(form, QStringLiteral("vaSpread"));
            // What changes nothing the estimator does not update (see RoomDataEdit).
            if (what == 0) {
                std::vector<std::int16_t> numbers;
                for (const RoomNoRow& row : form.Rows()) {
                    numbers.push_back(row.RoomNo);
                }
                form.cmdBatchNumber->click();
                for (std::size_t r = 0; r < numbers.size() && !*done; ++r) {
                    *done = form.Rows()[r].RoomNo != numbers[r];
                }
            } else {
                for (int r = 1; r <= grid.RowCount(); ++r) {
                    const RoomNoRow& row = form.Rows()[static_cast<std::size_t>(r - 1)];
                    if (row.File == drawing && row.RecNo == recordNo && grid.Cell(column, r) != typed) {
                        grid.SetCell(column, r, typed);
                        *done = true;
                        break;
                    }
                }
            }
            if (*done) {
                form.cmdOK->click();
            }
            if (form.IsLoaded()) {
                d.Click("cmdCancel");
            }
        });
        Start(CommandId::RoomNoBatchEdit);
        if (!*done) {
            return std::nullopt;
        }
        // The update writes the open drawing's file too.
        CarrySettings(before, Take());
        if (what == 0) {
            return std::string("room number batch edit: every row numbered");
        }
        return std::string("room number batch edit: ") +
               (what == 1 ? "number " : what == 2 ? "name " : "count ") + Utf8(typed) +
               " typed on the row of room " + std::to_string(room->RecordNo);
    }
    // The room data edit of one room: one value typed, OK, then Esc for the next room.
    std::optional<std::string> RoomDataEdit(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int what = a.A % 3;
        static const char16_t* const names[] = {u"会議室", u"倉庫", u"廊下", u"書庫", u"事務室",
                                                u"応接室"};
        static const char16_t* const heights[] = {u"2400", u"2700", u"2500", u"3000", u"2450",
                                                  u"2600"};
        static const char16_t* const counts[] = {u"1", u"2", u"3", u"1", u"4", u"2"};
        const std::u16string typed = what == 0   ? names[a.B % 6]
                                     : what == 1 ? heights[a.B % 6]
                                                 : counts[a.B % 6];
        const char* box = what == 0 ? "txtRoomName" : what == 1 ? "txtCeilingHeight" : "txtPart";
        auto locked = std::make_shared<bool>(false);
        H().Dialogs().AnswerForm("frmCmdRoomDataEdit", [=](forms::FormDriver& d) {
            // The ceiling height of a room taken off is its takeoff's: the box is locked. A
            // value the room has already the estimator does not type: the program's OK writes
            // the room anew even so, an undo step that changes nothing.
            if (QWidget* w = d.Find(box); w == nullptr || !w->isEnabled() || d.Text(box) == typed) {
                *locked = true;
                d.Click("cmdCancel");
                return;
            }
            d.SetText(box, typed);
            d.Click("cmdOK");
        });
        Start(CommandId::RoomDataEdit);
        H().Click(room->PickX(), room->PickY());
        if (H().Prompt().find(u"複数の図形を選択しました") != std::u16string::npos) {
            H().Press(13);
        }
        EscOut();
        if (*locked) {
            return std::nullopt;
        }
        return std::string("room data edit of room ") + std::to_string(room->RecordNo) + ": " +
               (what == 0 ? "name " : what == 1 ? "ceiling height " : "count ") + Utf8(typed);
    }
    // The room's name as its record holds it (a data edit or the batch edit renames rooms).
    std::u16string RoomName(std::int16_t recordNo) {
        const std::int16_t layer = LayerNo(u"Room");
        for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
            // A hole's lines carry the record number without the name.
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == recordNo &&
                !Doc().ReadElementStr(e, R::sRoomName.Position).empty()) {
                return Doc().ReadElementStr(e, R::sRoomName.Position);
            }
        }
        return u"事務室";
    }
    // Whether the point lies near a line of the room's outline without lying on it.
    bool NearRoomLine(std::int16_t recordNo, double x, double y) {
        const std::int16_t layer = LayerNo(u"Room");
        for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
            std::array<double, 4> l{};
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo ||
                !Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                continue;
            }
            const double dx = l[2] - l[0], dy = l[3] - l[1];
            const double len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? std::clamp(((x - l[0]) * dx + (y - l[1]) * dy) / len2, 0.0, 1.0) : 0;
            const double d = std::hypot(l[0] + t * dx - x, l[1] + t * dy - y);
            if (d >= 1.0 && d < 1000) {
                return true;
            }
        }
        return false;
    }
    // What a save wrote into the drawing's settings area (the drawing's name, the time) no undo
    // takes back: the drawings the undo history holds take those bytes too.
    void CarrySettings(const Fingerprint& before, const Fingerprint& after) {
        for (Fingerprint& state : m_states) {
            state.Settings = Patched(state.Settings, before.Settings, after.Settings);
        }
    }
    // `state` with the hex digits that differ between `from` and `to` taken from `to`.
    static std::string Patched(std::string state, std::string from, std::string to) {
        const std::size_t n = std::max({state.size(), from.size(), to.size()});
        state.resize(n, '0');
        from.resize(n, '0');
        to.resize(n, '0');
        for (std::size_t i = 0; i < n; ++i) {
            if (from[i] != to[i]) {
                state[i] = to[i];
            }
        }
        while (state.size() >= 2 && state.compare(state.size() - 2, 2, "00") == 0) {
            state.resize(state.size() - 2);
        }
        return state;
    }

    // 拾い項目ｺﾋﾟｰ in the target room's list from another measured room (picked on the plan),
    // the chosen parts' items ticked in that room's list and copied, then 項目貼付 in the
    // target's list, which is closed: one list session.
    std::optional<std::string> ItemCopy(const Action& a) {
        const std::vector<LiveRoom> rooms = Rooms();
        if (rooms.size() < 2) {
            return std::nullopt;
        }
        const std::size_t targetIndex = static_cast<std::size_t>(a.Room) % rooms.size();
        const std::size_t sourceIndex =
            (targetIndex + 1 + static_cast<std::size_t>(a.A) % (rooms.size() - 1)) % rooms.size();
        const LiveRoom& target = rooms[targetIndex];
        const LiveRoom& source = rooms[sourceIndex];
        // Only parts the source room lists can be ticked.
        std::vector<std::u16string> parts;
        std::string names;
        const ListRows sourceRows = ListOf(source);
        CheckQuiet("reading the list");
        for (int p = 0; p < 4; ++p) {
            if (((a.B % 15 + 1) >> p & 1) == 0) {
                continue;
            }
            const bool listed = std::any_of(sourceRows.begin(), sourceRows.end(), [p](const auto& row) {
                return row[GatherCol::PartCode - GatherCol::LayerSet] == PartCodes[p];
            });
            if (listed) {
                parts.push_back(PartCodes[p]);
                names += std::string(names.empty() ? "" : ", ") + PartNames[p];
            }
        }
        if (parts.empty()) {
            return std::nullopt;
        }
        CopyItemsInList(target, source, [parts](GridDriver& g) {
            for (const std::u16string& part : parts) {
                for (int r = 1; r <= g.RowCount(); ++r) {
                    if (g.Cell(GatherCol::PartCode, r) == part) {
                        g.Tick(r);
                        break;
                    }
                }
            }
        });
        return "list item copy of the " + names + " item(s) of room " +
               std::to_string(source.RecordNo) + " pasted into room " +
               std::to_string(target.RecordNo);
    }

    // The list's item copy and paste: 項目コピー by room in the target's list, the items `tick`
    // ticks in the list of the room picked next (the source) put on the clipboard, then pasted
    // into the target's list.
    void CopyItemsInList(const LiveRoom& target, const LiveRoom& source,
                         std::function<void(GridDriver&)> tick) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx",
                                 [](forms::FormDriver& d) { d.Click("cmdGatherCopy"); });
        H().Dialogs().AnswerForm("frmCmdGatherClipBoardCopy", [](forms::FormDriver& d) {
            d.SetChecked("optRoom", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [tick](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            tick(g);
            d.Click("cmdClipBoardCopy");
        });
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& d) {
            d.Click("cmdGatherPaste");
            d.Click("cmdClose");
        });
        OpenList(target);
        H().Click(source.PickX(), source.PickY());
    }

    // 仕上げ変更 of a measured row: the row ticked, the new part chosen in the dialog's part
    // list (0 床, 1 巾木, 2 壁, 3 天井) and its finish (the catalogue's rows of the part in
    // order) clicked, OK, and the list shown again closed.
    std::optional<std::string> FinishChange(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int from = a.A % 4, to = (a.A / 4) % 4, finish = (a.A / 16) % 2;
        const ListRows rows = ListOf(*room);
        CheckQuiet("reading the list");
        std::vector<std::size_t> found;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r][GatherCol::PartCode - GatherCol::LayerSet] == PartCodes[from] &&
                !rows[r][GatherCol::Formula - GatherCol::LayerSet].empty()) {
                found.push_back(r);
            }
        }
        if (found.empty()) {
            return std::nullopt;
        }
        const std::size_t r = found[static_cast<std::size_t>(a.B) % found.size()];
        const std::u16string code = FinishCodes[finish];
        // The row's own finish again is no change.
        if (from == to && rows[r][GatherCol::Finish - GatherCol::LayerSet] == code) {
            return std::nullopt;
        }
        if ((a.A / 32) % 2 == 1) {
            return GatherChange(*room, from, to, finish,
                                rows[r][GatherCol::PartName - GatherCol::LayerSet], a.B,
                                rows[r][GatherCol::Unit - GatherCol::LayerSet]);
        }
        const int row = static_cast<int>(r) + 1;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(row);
            d.Click("CmdChange");
        });
        H().Dialogs().AnswerForm("frmCmdGather_2", [to, finish](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", to);
            GridDriver(d.GetForm(), "vaSpread").Click(2, finish + 1);
            d.Click("cmdOK");
        });
        CloseListAgain();
        OpenList(*room);
        return std::string("list 仕上げ変更 of the measured ") + PartNames[from] + " row (finish " +
               Utf8(rows[r][GatherCol::Finish - GatherCol::LayerSet]) + ") of room " +
               std::to_string(room->RecordNo) + " to " + PartNames[to] + " finish " + Utf8(code);
    }

    // 拾い変更 on the drawing: the room picked, the nth item of the part's name chosen in the
    // finish change dialog, 次へ, and the new part and finish chosen as the list's change does.
    // A finish measured otherwise (a length for an area) is refused with a message and the
    // selection shown again, which the estimator then cancels; the item's own finish again is
    // cancelled too, as no change.
    std::optional<std::string> GatherChange(const LiveRoom& room, int from, int to, int finish,
                                            const std::u16string& partName, int nth,
                                            const std::u16string& unit) {
        // The session's catalogue measures the skirting in m and the other parts in m2; an
        // item pasted into the room keeps the unit of its line, which the list shows.
        const auto kindOf = [](const std::u16string& u) {
            return u == u"ｍ" || u == u"m" ? 1 : u == u"箇所" ? 2 : 0;
        };
        const bool otherKind = kindOf(unit) != (to == 1 ? 1 : 0);
        auto detail = std::make_shared<std::int16_t>(0);
        auto record = std::make_shared<std::int16_t>(0);
        H().Dialogs().AnswerForm("frmCmdGather_1", [this, from, partName, nth, detail,
                                                    record](forms::FormDriver& d) {
            auto& dialog = static_cast<frmCmdGather_1&>(d.GetForm());
            // A room's items are chosen by name in the part box; a miscellaneous area lists
            // its items in the grid instead, one row an item, and one is clicked.
            const bool misc = dialog.AreaKind() == 1;
            std::vector<int> entries;
            if (misc) {
                const std::vector<std::int16_t>& details = dialog.DetailNumbers();
                for (std::size_t i = 0; i < details.size(); ++i) {
                    const auto codes = ItemCodes(dialog.pb_nRecordNum, details[i]);
                    if (codes && codes->first == PartCodes[from]) {
                        entries.push_back(static_cast<int>(i) + 1);
                    }
                }
            } else {
                for (int i = 0; i < dialog.cmbPortion->count(); ++i) {
                    if (dialog.cmbPortion->itemText(i) == QString::fromStdU16String(partName)) {
                        entries.push_back(i);
                    }
                }
            }
            if (entries.empty()) {
                *detail = -1;
                d.Click("cmdCancel");
                return;
            }
            const int entry = entries[static_cast<std::size_t>(nth) % entries.size()];
            if (misc) {
                GridDriver(d.GetForm(), "vaSpread").Click(1, entry);
            } else {
                d.SelectIndex("cmbPortion", entry);
            }
            *detail = dialog.pb_nDetailNum;
            *record = dialog.pb_nRecordNum;
            d.Click("cmdNext");
        });
        const std::u16string code = FinishCodes[finish];
        H().Dialogs().AnswerForm("frmCmdGather_2",
                                 [this, to, finish, code, detail, record](forms::FormDriver& d) {
                                     if (ItemHasCodes(*record, *detail, PartCodes[to], code)) {
                                         d.Click("cmdCancel");
                                         return;
                                     }
                                     d.SelectIndex("cmbPortion", to);
                                     GridDriver(d.GetForm(), "vaSpread").Click(2, finish + 1);
                                     d.Click("cmdOK");
                                 });
        // A finish measured otherwise is refused for an item measured already (the notice is
        // read and OK'd), and the selection, shown again, cancelled; an item of the part not
        // measured yet (the nth of its name may be one pasted into the room) has nothing to
        // misread and changes.
        if (otherKind) {
            m_seam->MayAnswer("frmCmdGather_2", [](forms::FormDriver& d) { d.Click("cmdCancel"); },
                              true);
        }
        Start(CommandId::ChangeGather);
        H().Click(room.PickX(), room.PickY());
        const bool refused = otherKind && m_seam->MayAnswersLeft() == 0;
        m_seam->ForgetMayAnswers();
        if (*detail < 0) {
            throw SessionFailure("拾い変更 lists no item " + Utf8(partName) +
                                 " of a row the list shows measured");
        }
        if (H().Depth() != 0) {
            throw SessionFailure("拾い変更 still runs after its dialogs closed");
        }
        return std::string("拾い変更 of the ") + PartNames[from] + " item (detail " +
               std::to_string(*detail) + ") of room " + std::to_string(room.RecordNo) + " to " +
               PartNames[to] + " finish " + Utf8(code) + (refused ? ", refused" : "");
    }
    // Whether the item's first figure holds these codes for it.
    bool ItemHasCodes(std::int16_t recNum, std::int16_t detailNum, const std::u16string& part,
                      const std::u16string& finish) {
        const auto codes = ItemCodes(recNum, detailNum);
        return codes && codes->first == part && codes->second == finish;
    }
    // The part and finish codes its first figure holds for the item.
    std::optional<std::pair<std::u16string, std::u16string>> ItemCodes(std::int16_t recNum,
                                                                      std::int16_t detailNum) {
        for (const std::int32_t e : H().Velmora().LiveElementNumbers()) {
            const UserAreaBytes area = Doc().ReadElementArea(e);
            if (ReadInt(area, RoomRecordLayout::nRecNum) != recNum) {
                continue;
            }
            for (std::int32_t k = 0; k < TakeoffSlotLayout::SlotCount; ++k) {
                const std::int32_t o = TakeoffSlotLayout::SlotOffset(k);
                if (ReadInt(area, TakeoffSlotLayout::nDetailNum, o) == detailNum) {
                    return std::pair{ReadStr(area, TakeoffSlotLayout::sPartsCode, o),
                                     ReadStr(area, TakeoffSlotLayout::sFinishCode, o)};
                }
            }
        }
        return std::nullopt;
    }

    // The list's offset posting (オフセット) of one row from the room's outline (領域定義範囲)
    // by one amount for the whole outline: both sides are drawn as candidates, and the one
    // clicked (on its line beside the longest side) is confirmed with 終了 and posted.
    std::optional<std::string> Offset(const Action& a, bool holes = false) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        // The list offsets onto a row not measured yet only.
        const ListRows rows = ListOf(*room);
        CheckQuiet("reading the list");
        int row = 0;
        for (std::size_t r = 0; r < rows.size() && row == 0; ++r) {
            if (rows[r][GatherCol::PartCode - GatherCol::LayerSet] == PartCodes[a.A % 4] &&
                rows[r][GatherCol::Formula - GatherCol::LayerSet].empty()) {
                row = static_cast<int>(r) + 1;
            }
        }
        if (row == 0) {
            return std::nullopt;
        }
        // A room with a hole has two outlines, which no one offset takes (the list asks for
        // the row again): an estimator offsets such a room otherwise, unless `holes` (the
        // outer outline offset, the hole left out). Its hole's lines touch no side of the
        // room's extent.
        const std::int16_t roomLayer = LayerNo(u"Room");
        for (const std::int32_t e : holes ? std::vector<std::int32_t>{} : Doc().LayerElements(roomLayer)) {
            std::array<double, 4> l{};
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != room->RecordNo ||
                !Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                continue;
            }
            auto inside = [&room](double x, double y) {
                return x > room->X1 + 1 && x < room->X2 - 1 && y > room->Y1 + 1 && y < room->Y2 - 1;
            };
            if (inside(l[0], l[1]) && inside(l[2], l[3])) {
                return std::nullopt;
            }
        }
        const auto side = LongestSide(room->RecordNo);
        const double length = std::hypot(side[2] - side[0], side[3] - side[1]);
        if (length <= 0) {
            return std::nullopt;
        }
        const double amount = std::stod(Utf8(a.Text));
        const double mx = (side[0] + side[2]) / 2, my = (side[1] + side[3]) / 2;
        const double nx = -(side[3] - side[1]) / length, ny = (side[2] - side[0]) / length;
        // The inner side is the one toward the middle of the room's extent.
        const double cx = (room->X1 + room->X2) / 2, cy = (room->Y1 + room->Y2) / 2;
        const double toward = (cx - mx) * nx + (cy - my) * ny >= 0 ? 1.0 : -1.0;
        const double sign = a.B % 2 == 0 ? toward : -toward;
        const std::u16string text = a.Text;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(row);
            d.Click("cmdOffset");
        });
        H().Dialogs().AnswerForm("frmCmdGatherOffset", [](forms::FormDriver& d) {
            d.SetChecked("optRoomAreaLine", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [text](forms::FormDriver& d) {
            d.SetChecked("optOffsetAll", true);
            d.SetText("txtOffsetAllDist", text);
            d.Click("cmdOK");
        });
        // An outline that neither side can be offset from whole (a part of the room or of a
        // cut narrower than twice the amount closes up either way) is refused, and the mode
        // ends back at the list, which the estimator closes.
        m_seam->MayAnswer("frmCmdGatherViewEx", [](forms::FormDriver& d) { d.Click("cmdClose"); },
                          true);
        OpenList(*room);
        std::string what = std::string("list offset posting of the ") + PartNames[a.A % 4] +
                           " row of room " + std::to_string(room->RecordNo) + ": its outline " +
                           Utf8(text) + " mm to the " + (a.B % 2 == 0 ? "inside" : "outside");
        const std::vector<std::u16string>& told = m_seam->Notices();
        if (std::find(told.begin(), told.end(), std::u16string(ListOffsetMode::CannotOffset)) !=
            told.end()) {
            const bool listAgain = m_seam->MayAnswersLeft() == 0;
            m_seam->ForgetMayAnswers();
            if (H().Depth() != 0 || !listAgain) {
                EscOut(4);
                throw SessionFailure(what + ": after the refused offset the list did not come "
                                            "back alone");
            }
            return what + " (refused: neither side can be offset whole)";
        }
        m_seam->ForgetMayAnswers();
        if (H().Depth() != 1) {
            CheckQuiet("the list's offset posting");
            throw SessionFailure("the list's offset posting did not offer its candidates");
        }
        // The estimator clicks a side where it is drawn. A side the program cannot build whole
        // (an inward offset that closes up a narrow part of the room) is not drawn at all, and
        // only the other is there to take.
        auto at = CandidateBeside(side, sign, amount);
        if (!at) {
            at = CandidateBeside(side, -sign, amount);
            if (at) {
                what += std::string(" (not offered: the ") +
                        (a.B % 2 == 0 ? "outside" : "inside") + " taken)";
            }
        }
        if (!at) {
            m_seam->MayAnswer("frmCmdGatherViewEx",
                              [](forms::FormDriver& d) { d.Click("cmdClose"); });
            EscOut(4);
            m_seam->ForgetMayAnswers();
            return what + " (no candidate drawn beside the longest side)";
        }
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        CloseListAgain();
        H().Click((*at)[0], (*at)[1]);
        what += ", the candidate picked at (" + Num(std::round((*at)[0])) + "," +
                Num(std::round((*at)[1])) + ")";
        if (H().Depth() != 0) {
            throw SessionFailure(what + ": the candidate drawn there was not taken (" +
                                 Utf8(H().Prompt()) + ")");
        }
        return what;
    }
    // The middle of the longest candidate line drawn beside the side (x1, y1, x2, y2), `amount`
    // off it toward `sign` of its left normal, and within the side's own length: a point on
    // that side's candidate alone, the other side's line as far again beyond the side.
    std::optional<std::array<double, 2>> CandidateBeside(const std::array<double, 4>& side,
                                                         double sign, double amount) {
        const std::int16_t layer = LayerNo(OffsetLine::SelectLayer);
        const double length = std::hypot(side[2] - side[0], side[3] - side[1]);
        if (layer < 0 || length <= 0) {
            return std::nullopt;
        }
        const double ux = (side[2] - side[0]) / length, uy = (side[3] - side[1]) / length;
        std::optional<std::array<double, 2>> best;
        double bestLength = 0;
        for (const std::int32_t e : Doc().LayerElements(layer)) {
            std::array<double, 4> l{};
            if (!Doc().GetLineData(e, l[0], l[1], l[2], l[3])) {
                continue;
            }
            const double dx = l[2] - l[0], dy = l[3] - l[1];
            const double own = std::hypot(dx, dy);
            const double mx = (l[0] + l[2]) / 2, my = (l[1] + l[3]) / 2;
            const double along = (mx - side[0]) * ux + (my - side[1]) * uy;
            const double off = -(mx - side[0]) * uy + (my - side[1]) * ux;
            if (own > bestLength && std::abs(dx * uy - dy * ux) < 0.001 * own &&
                std::abs(off - sign * amount) < 0.5 && along > 0 && along < length) {
                best = std::array<double, 2>{mx, my};
                bestLength = own;
            }
        }
        return best;
    }

    // The composite dialog answered: the kind, each member grid's part (on the finish row
    // given), the boxes and options, a handrail's opening rows, and OK.
    void AnswerComposite(int kind, std::vector<std::pair<int, std::u16string>> grids, int finishRow,
                         std::vector<std::pair<std::string, std::u16string>> boxes,
                         std::vector<takeofftest::CompositeOpening> openings = {}) {
        std::map<int, takeofftest::CompositeFinish> finishes;
        for (const auto& [grid, part] : grids) {
            finishes[grid] = {part, finishRow};
        }
        H().Dialogs().AnswerForm("frmSynchroInspection", [=](forms::FormDriver& d) {
            takeofftest::FillCompositeDialog(d, kind, finishes, boxes, openings);
            d.Click(forms::IndexedName("cmdRet", 0));
        });
    }
    // A composite measurement by range as an estimator takes it on a room: handrail walls
    // 1.1 high on a slab of 0.15 with an opening of 0.8 x 0.5 (outer face 壁, coping 巾木, the
    // opening's count 器具) along two legs, or a balcony (floor 床 inside walls of 0.1, soffit
    // 天井) over a rectangle; the command then ended with Esc.
    std::optional<std::string> Composite(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const double w = room->X2 - room->X1, h = room->Y2 - room->Y1;
        const double x1 = Snap(room->X1 + a.U * w), x2 = Snap(room->X1 + a.W * w);
        const double y1 = Snap(room->Y1 + a.V * h), y2 = Snap(room->Y1 + a.Z * h);
        const int finishRow = a.B % 2 + 1;
        const bool rail = a.A % 2 == 0;
        if (rail) {
            AnswerComposite(3, {{0, u"壁"}, {2, u"巾木"}}, finishRow,
                            {{"txtSet(8)", u"1100"},
                             {"txtSet(9)", u"150"},
                             {"txtSet(10)", u"1"},
                             {"optArea(1)", u""},
                             {"optRenge(0)", u""}},
                            {{u"800", u"500", u"1"}});
        } else {
            AnswerComposite(4, {{4, u"床"}, {5, u"天井"}}, finishRow,
                            {{"txtSet(12)", u"100"},
                             {"txtSet(13)", u"1"},
                             {"optArea2(0)", u""},
                             {"optRenge(2)", u""}});
        }
        Start(CommandId::SynchroInspect);
        H().Click(room->PickX(), room->PickY());
        if (H().Depth() != 1) {
            CheckQuiet("the composite measurement");
            throw SessionFailure("the composite measurement did not start its input");
        }
        if (rail) {
            H().Dialogs().AnswerForm("frmFormulaPoint",
                                     [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
            H().Click(x1, y1);
            H().Click(x2, y1);
            H().Click(x2, y2);
            H().Enter();
        } else {
            H().Dialogs().AnswerForm("frmFormulaRect",
                                     [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
            H().Click(x1, y1);
            H().Click(x2, y2);
        }
        EscOut();
        return std::string("composite ") + (rail ? "handrail walls along (" : "balcony over (") +
               Num(x1) + "," + Num(y1) + ")" + (rail ? "-(" + Num(x2) + "," + Num(y1) + ")" : "") +
               "-(" + Num(x2) + "," + Num(y2) + ") in finishes " + std::to_string(finishRow) +
               " on room " + std::to_string(room->RecordNo);
    }

    std::optional<std::string> EscMid(const Action& a) {
        switch (a.A % 4) {
        case 0: {
            const std::vector<int> free = FreeSlots();
            if (free.empty()) {
                return std::nullopt;
            }
            const int slot = free[static_cast<std::size_t>(a.Room) % free.size()];
            takeofftest::PlanBuilder::AnswerMaster(H(), u"事務室");
            Start(CommandId::RoomDataSet);
            takeofftest::ModelessDriver window(H(), "frmCmdRoomDataSet");
            window.SetChecked("optTenRetsu", true);
            const int clicks = a.B % 3;
            const double x = SlotX(slot), y = SlotY(slot);
            const double xs[] = {x, x + 4000, x + 4000};
            const double ys[] = {y, y, y + 3000};
            for (int i = 0; i < clicks; ++i) {
                H().Click(xs[i], ys[i]);
            }
            EscOut(4);
            return "Esc in the room definition after " + std::to_string(clicks) + " point(s)";
        }
        case 1: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            std::u16string height;
            const int row = FindRow(*room, PartCodes[a.B % 4], false, &height);
            if (row == 0) {
                return std::nullopt;
            }
            // The part's first row may be a composite member's, a source deducted from the
            // walls: the list refuses 拾い設定 there and stays open, and the estimator closes it
            // (a refusal, checked as one: nothing changes, no undo step).
            bool refused = false;
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [this, row, &refused](
                                                              forms::FormDriver& d) {
                if ((refused = StartListRange(d, row))) {
                    return;
                }
                // The confirmation comes only when a range is done: Esc gives the list back.
                CloseListAgain();
            });
            const std::string what = std::string("the list's 拾い設定 on the ") +
                                     PartNames[a.B % 4] + " part's row " + std::to_string(row) +
                                     " of room " + std::to_string(room->RecordNo);
            OpenList(*room);
            if (refused) {
                if (H().Depth() != 0) {
                    throw SessionFailure(what + " refused, but a command is still running");
                }
                return what + " (a composite member's row)";
            }
            if (InputWindow() != nullptr) {
                InputWindow()->optKukei->click();
            }
            H().Click(room->X1 + 500, room->Y1 + 500);
            EscOut(4);
            return "Esc in " + what + " after one corner";
        }
        case 2: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            const auto walls = WallLines(room->RecordNo, true);
            if (walls.empty()) {
                return std::nullopt;
            }
            const auto& l = walls.front();
            H().Dialogs().AnswerForm("frmCmdAddFits", [](forms::FormDriver& d) {
                GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
                grid.Click(2, 1);
                d.Click("cmdOK");
            });
            Start(CommandId::AddFits);
            H().Click((l[0] + l[2]) / 2, (l[1] + l[3]) / 2);
            EscOut(4);
            return "Esc in the fitting placement on room " + std::to_string(room->RecordNo) +
                   " after the wall";
        }
        default: {
            const auto room = RoomOf(a);
            if (!room) {
                return std::nullopt;
            }
            Start(CommandId::MoveRoom);
            H().Click(room->PickX(), room->PickY());
            if (a.B % 2 == 1) {
                H().Click(room->X1, room->Y1);
            }
            EscOut(4);
            return "Esc in the room move of room " + std::to_string(room->RecordNo) +
                   (a.B % 2 == 1 ? " after the base point" : " after the pick");
        }
        }
    }

    // ---- Deductions of the rows deleted or cleared ----

    // The terms composite openings and columns of the room keep beside their rows
    // ("-(0.80*0.50)"), each with the number of live rows carrying it.
    std::map<std::u16string, int> CompositeTerms(std::int16_t recordNo) {
        std::map<std::u16string, int> terms;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo) {
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                const std::int32_t o = T::SlotOffset(k);
                const std::u16string link = Doc().ReadElementStr(e, T::sOpeningLink.Position + o);
                if (Doc().GetUserAreaInt(e, T::nDetailNum.Position + o) != 0 && !link.empty()) {
                    ++terms[u"-" + link];
                }
            }
        }
        return terms;
    }
    // A composite member's row gone with the list's delete or clear takes its term out of
    // the rows of its room (the rail's faces, which the audit reads as the composite's own
    // arithmetic): no row may hold the term of a composite opening none of whose rows is left.
    void CheckCompositeTermsGone(std::int16_t recordNo,
                                 const std::map<std::u16string, int>& before) {
        const std::map<std::u16string, int> after = CompositeTerms(recordNo);
        for (const auto& [term, n] : before) {
            if (after.contains(term)) {
                continue;
            }
            for (const std::int32_t e : Doc().DrawElements()) {
                if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo) {
                    continue;
                }
                for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                    if (Doc().GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) == 0) {
                        continue;
                    }
                    for (const RecordField* field : {&T::sFormulaArea, &T::sFormulaLength}) {
                        const std::u16string f =
                            mdlCommon::FetchFormulaString(Doc(), e, field->Position, k);
                        // The whole term only: "-1.24*1.2" is not in "-1.24*1.24".
                        const std::vector<std::u16string> terms = takeofftest::OuterTerms(f);
                        if (std::find(terms.begin(), terms.end(), term) != terms.end()) {
                            throw SessionFailure("the term " + Utf8(term) + " of a composite row " +
                                                 "gone stays in " + Utf8(f) + " of room " +
                                                 std::to_string(recordNo));
                        }
                    }
                }
            }
        }
    }

    // ---- Typed formulas in the takeoff list ----

    // The text the estimator types for the action's pattern on a row showing `formula`.
    static std::u16string TypedFormula(const std::u16string& pattern,
                                       const std::u16string& formula) {
        // "~": the row's formula typed again without its deductions (its first term).
        if (pattern == u"~") {
            const std::vector<std::u16string> terms = takeofftest::OuterTerms(formula);
            return terms.empty() ? formula : terms.front();
        }
        if (!pattern.empty() && pattern.front() == u'^') {
            std::vector<std::u16string> terms = takeofftest::OuterTerms(formula);
            std::u16string typed = pattern.substr(1);
            for (std::size_t i = 1; i < terms.size(); ++i) {
                typed += terms[i];
            }
            return typed;
        }
        std::u16string typed;
        for (const char16_t c : pattern) {
            typed += c == u'@' ? formula : std::u16string(1, c);
        }
        return typed;
    }
    // Texts the list can never take: they must change nothing.
    static bool Unreadable(const std::u16string& pattern) {
        return pattern == u"3.85*(5.70" || pattern == u"3.85**2" || pattern == u"0-5";
    }
    // A formula typed into the formula cell of a measured row. The list takes it (the row's
    // formula is the text typed, its quantity the text's value, which the audit holds the
    // list, the labels and the output file to) or refuses it (negative, unreadable), and a
    // refused formula changes nothing and records no undo step.
    std::optional<std::string> FormulaType(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int row = FindRow(*room, RowPart(a), true, nullptr, a.B);
        if (row == 0) {
            return std::nullopt;
        }
        constexpr std::size_t formulaColumn = GatherCol::Formula - GatherCol::LayerSet;
        const std::u16string shown =
            ListOf(*room)[static_cast<std::size_t>(row - 1)][formulaColumn];
        const std::u16string text = TypedFormula(a.Text, shown);
        if (text == shown) {
            return std::nullopt;
        }
        const Fingerprint before = Take();
        const std::int32_t targetBefore = UndoTarget();
        auto typed = std::make_shared<bool>(false);
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row, text, typed](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Click(GatherCol::Formula, row);
            if (g.Grid() != nullptr && g.Grid()->IsUserEditable(GatherCol::Formula, row)) {
                g.SetCell(GatherCol::Formula, row, text);
                *typed = true;
            }
            d.Click("cmdClose");
        });
        OpenList(*room);
        if (!*typed) {
            return std::nullopt;
        }
        CheckQuiet("the typed formula");
        const ListRows after = ListOf(*room);
        // A count row shows its count where others show their formula.
        const std::u16string now = row <= static_cast<int>(after.size())
                                       ? after[static_cast<std::size_t>(row - 1)][formulaColumn]
                                       : std::u16string();
        const bool taken =
            now == text || (!now.empty() && std::all_of(now.begin(), now.end(), [](char16_t c) {
                return c >= u'0' && c <= u'9';
            }));
        const bool unchanged = Take() == before && UndoTarget() == targetBefore;
        if (Unreadable(a.Text) && !unchanged) {
            throw SessionFailure("the list took the formula " + Utf8(text) +
                                 ", which it must refuse: " + Difference(before, Take()));
        }
        if (!taken && !unchanged) {
            throw SessionFailure("the formula " + Utf8(text) +
                                 " was neither taken nor refused: the row shows " +
                                 Utf8(now) + ", " + Difference(before, Take()));
        }
        return "list formula " + Utf8(text) + (taken ? " typed" : " refused") + " on the " +
               RowPartName(a) + " row " + std::to_string(row) + " of room " +
               std::to_string(room->RecordNo);
    }
#include "RandomSessionsDrafting.inc"
#include "RandomSessionsShared.inc"
#include "RandomSessionsFollowUp.inc"
#include "RandomSessionsTyped.inc"
#include "RandomSessionsAutoSave.inc"
#include "RandomSessionsViewLimit.inc"
#include "RandomSessionsItemPaste.inc"
#include "RandomSessionsSteps.inc"
#include "RandomSessionsPlacement.inc"

    // ---- Counting by location clicks and click measuring ----
    static constexpr char16_t CountPart[] = u"060";
    // The grid rows (1-based) of the room's count rows, in list order: rows of the fixtures
    // counted in 箇所 (a composite's members of that part are measured otherwise).
    std::vector<int> CountRowsOf(const LiveRoom& room) {
        const ListRows rows = ListOf(room);
        CheckQuiet("reading the list");
        std::vector<int> found;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r][GatherCol::PartCode - GatherCol::LayerSet] == CountPart &&
                rows[r][GatherCol::Unit - GatherCol::LayerSet] == u"箇所") {
                found.push_back(static_cast<int>(r) + 1);
            }
        }
        return found;
    }
    // The places clicked: `n` from U across the room's extent at V up, 100 mm apart at least.
    static std::vector<std::pair<double, double>> ClickPlaces(const LiveRoom& room, const Action& a,
                                                              int n) {
        const double w = room.X2 - room.X1, h = room.Y2 - room.Y1;
        std::vector<std::pair<double, double>> places;
        for (int i = 0; i < n; ++i) {
            places.emplace_back(Snap(room.X1 + w * (a.U + 0.12 * i)), Snap(room.Y1 + h * a.V));
        }
        return places;
    }
    static std::string PlacesText(const std::vector<std::pair<double, double>>& places) {
        std::string t;
        for (const auto& [x, y] : places) {
            t += " (" + Num(x) + "," + Num(y) + ")";
        }
        return t;
    }
    // Clicks, the last taken back by F8 when asked, then Enter; the clicks that count.
    int ClickAndEnter(const std::vector<std::pair<double, double>>& places, bool f8) {
        for (const auto& [x, y] : places) {
            H().Click(x, y);
        }
        if (f8) {
            H().FunctionKey(8);
        }
        H().Enter();
        return static_cast<int>(places.size()) - (f8 ? 1 : 0);
    }

    std::optional<std::string> CountRow(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const std::vector<int> rows = CountRowsOf(*room);
        if (rows.empty() || rows.size() >= 3) {
            return std::nullopt;
        }
        const int row = rows.front();
        CopyItemsInList(*room, *room, [row](GridDriver& g) { g.Tick(row); });
        return "list count item copied and pasted in room " + std::to_string(room->RecordNo);
    }

    std::optional<std::string> Count(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const std::vector<int> rows = CountRowsOf(*room);
        if (rows.empty()) {
            return std::nullopt;
        }
        std::set<int> ticked;
        for (int k = 0; k < 2; ++k) {
            if ((a.A % 3 + 1) >> k & 1) {
                ticked.insert(rows[static_cast<std::size_t>(k) % rows.size()]);
            }
        }
        const bool f8 = a.W >= 0.7;
        const bool cancel = a.Z >= 0.85;
        const auto places = ClickPlaces(*room, a, a.B % 4 + 1);
        const std::u16string formula = a.Text;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [ticked](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            for (const int r : ticked) {
                g.Tick(r);
            }
            d.SetChecked("optRange", true);
            d.Click("cmdGather");
        });
        const int counted = static_cast<int>(places.size()) - (f8 ? 1 : 0);
        // Enter with no click left posts nothing: the estimator gives up with Esc. Without a
        // mark file (the test catalogue's program folder has none) no row takes the count and
        // no confirmation comes.
        if (counted > 0) {
            m_seam->MayAnswer("frmCmdGatherConfirm", [formula, cancel](forms::FormDriver& d) {
                if (!formula.empty()) {
                    d.SetText("txtCountFormula", formula);
                }
                d.Click(cancel ? "cmdCancel" : "cmdEnd");
            });
        }
        CloseListAgain();
        OpenList(*room);
        if (H().Depth() != 1) {
            CheckQuiet("the list's count by clicks");
            throw SessionFailure("the list's count by clicks did not start its input");
        }
        ClickAndEnter(places, f8);
        EscOut();
        m_seam->ForgetMayAnswers();
        std::string rowsText;
        for (const int r : ticked) {
            rowsText += " " + std::to_string(r);
        }
        return "list 拾い設定 by clicks on the count row(s)" + rowsText + " of room " +
               std::to_string(room->RecordNo) + ":" + PlacesText(places) + (f8 ? ", F8" : "") +
               ", Enter" +
               (counted == 0 ? ", Esc"
                             : cancel ? ", キャンセル"
                                      : ", 終了" + (formula.empty() ? std::string()
                                                                     : " with " + Utf8(formula)));
    }

    std::optional<std::string> MarkChange(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const std::vector<int> rows = CountRowsOf(*room);
        if (rows.empty()) {
            return std::nullopt;
        }
        const int row = rows[static_cast<std::size_t>(a.A % 3) % rows.size()];
        const int mark = a.B % 10, color = (a.A / 3) % 8;
        const bool ok = a.U >= 0.25;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
            GridDriver(d.GetForm(), QStringLiteral("vaSpread")).DoubleClick(GatherCol::Hatch, row);
        });
        auto marks = std::make_shared<bool>(false);
        m_seam->MayAnswer("frmPartEdit", [mark, color, ok, marks](forms::FormDriver& d) {
            *marks = true;
            d.SelectIndex("cmbLocationMark", mark);
            d.SelectIndex("imcColor", color);
            d.Click(ok ? "cmdRet(0)" : "cmdRet(1)");
        });
        // A count row that a composite measured with lines shows the line dialog: the
        // estimator closes it.
        auto lines = std::make_shared<bool>(false);
        m_seam->MayAnswer("frmElmEdit", [lines](forms::FormDriver& d) {
            *lines = true;
            d.Click("cmdRet(1)");
        });
        CloseListAgain();
        OpenList(*room);
        m_seam->ForgetMayAnswers();
        const std::string what = "of count row " + std::to_string(row) + " of room " +
                                 std::to_string(room->RecordNo);
        const std::string markDialog = "mark " + std::to_string(mark + 1) + ", colour " +
                                       std::to_string(color) + (ok ? ", OK" : ", Cancel");
        if (*lines) {
            return "list figure dialogs " + what + ": " +
                   (*marks ? "the mark dialog " + markDialog + ", " : std::string()) +
                   "the line dialog closed";
        }
        return "list mark dialog " + what + ": " + markDialog;
    }

    std::optional<std::string> ClickMeasure(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int kind = a.A % 5;
        int row = 0;
        if (kind < 4) {
            row = FindRow(*room, PartCodes[kind], false, nullptr, a.A / 5);
        } else if (const std::vector<int> rows = CountRowsOf(*room); !rows.empty()) {
            row = rows[static_cast<std::size_t>(a.A / 5) % rows.size()];
        }
        if (row == 0) {
            return std::nullopt;
        }
        const bool f8 = a.W >= 0.7;
        const auto places = ClickPlaces(*room, a, a.B % 4 + 1);
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(row);
            d.Click("cmdClick");
        });
        CloseListAgain();
        OpenList(*room);
        if (H().Depth() != 1) {
            CheckQuiet("the list's click measuring");
            throw SessionFailure("the list's click measuring did not start its input");
        }
        ClickAndEnter(places, f8);
        EscOut();
        return "list クリック計測 on row " + std::to_string(row) + " (" +
               (kind < 4 ? PartNames[kind] : "count") + ") of room " +
               std::to_string(room->RecordNo) + ":" + PlacesText(places) + (f8 ? ", F8" : "") +
               ", Enter";
    }

    // ---- The older list, the drawing's decimals and the layer display ----
    // An entry of the older list: the row it starts at, its detail and what the row shows.
    struct OlderRow {
        int Row = 0;
        std::int16_t Detail = 0;
        std::u16string Part, Formula, Total, Set;
    };
    void OpenOlderList(const LiveRoom& room) {
        Start(CommandId::GatherView);
        H().Click(room.PickX(), room.PickY());
    }
    // The older list of the room as shown, one entry per measured row, read and closed.
    std::vector<OlderRow> OlderRows(const LiveRoom& room) {
        std::vector<OlderRow> rows;
        H().Dialogs().AnswerForm("frmCmdGatherView", [&rows](forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdGatherView&>(d.GetForm());
            GridDriver g(form, QStringLiteral("vaSpread"));
            for (std::int16_t i = 0; i < form.m_nRowRecCount && i < form.m_nEntryCount; ++i) {
                const int r = form.m_nStartRowAry[static_cast<std::size_t>(i)];
                rows.push_back({r, form.m_nDetailNoAry[static_cast<std::size_t>(i)],
                                g.Cell(GatherViewCol::PartCode, r),
                                g.Cell(GatherViewCol::Formula, r), g.Cell(GatherViewCol::Total, r),
                                g.Cell(GatherViewCol::LayerSet, r)});
            }
            d.Click("cmdClose");
        });
        OpenOlderList(room);
        CheckQuiet("reading the older list");
        return rows;
    }
    // Part A's B-th entry (A 8 to 11: of any part, an opening's among them).
    static std::optional<OlderRow> OlderRowOf(const Action& a, const std::vector<OlderRow>& rows) {
        std::vector<OlderRow> found;
        for (const OlderRow& row : rows) {
            if (a.A >= 8 || row.Part == PartCodes[a.A % 4]) {
                found.push_back(row);
            }
        }
        if (found.empty()) {
            return std::nullopt;
        }
        return found[static_cast<std::size_t>(a.B) % found.size()];
    }
    std::string OlderRowName(const LiveRoom& room, const OlderRow& row) const {
        return "the " + (row.Part.empty() ? std::string("opening") : Utf8(row.Part)) + " row \"" +
               Utf8(row.Formula) + "\" (detail " + std::to_string(row.Detail) + ") of room " +
               std::to_string(room.RecordNo);
    }
    bool LayerShown(std::int16_t layer) {
        std::u16string name;
        bool active = false, visible = false, selectable = false;
        return Doc().GetLayerNoInfo(layer, name, active, visible, selectable) && visible;
    }
    // Whether an element of the room other than a formula label carries the detail.
    bool DetailCarried(std::int16_t recordNo, std::int16_t detail) {
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 11 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo) {
                continue;
            }
            for (int k = 0; k < T::SlotCount; ++k) {
                if (Doc().GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) == detail) {
                    return true;
                }
            }
        }
        return false;
    }
    // An action that must leave the drawing as it was and record no undo step (a view, a
    // cancel, a refusal): checked here, for the session's own rules know it as a change.
    void ExpectNoStep(const Fingerprint& before, std::int32_t target, const std::string& what) {
        if (const Fingerprint now = Take(); !(now == before)) {
            throw SessionFailure(what + " changed the drawing: " + Difference(before, now));
        }
        if (UndoTarget() != target) {
            throw SessionFailure(what + " recorded an undo step");
        }
    }

    std::optional<std::string> OlderFormula(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const auto row = OlderRowOf(a, OlderRows(*room));
        if (!row) {
            return std::nullopt;
        }
        const int outcome = OlderFormulaOutcome(a.Text);
        // A row that deducts something (an opening, a fitting) keeps its terms: the estimator
        // adds to its formula. A refused formula may go over any row.
        const bool add = outcome == 0 && (a.Text.starts_with(u"+") ||
                                          row->Formula.find(u'-') != std::u16string::npos);
        const std::u16string typed =
            add ? row->Formula + (a.Text.starts_with(u"+") ? u"" : u"+") + a.Text : a.Text;
        if (typed == row->Formula) {
            return std::nullopt;
        }
        const Fingerprint before = Take();
        const std::int32_t target = UndoTarget();
        const int r = row->Row;
        H().Dialogs().AnswerForm("frmCmdGatherView", [r, typed](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.SetCell(GatherViewCol::Formula, r, typed);
            d.Click("cmdClose");
        });
        OpenOlderList(*room);
        const std::string what =
            "older list formula \"" + Utf8(typed) + "\" typed on " + OlderRowName(*room, *row);
        CheckQuiet(what);
        const std::vector<std::u16string> notices = m_seam->TakeNotices();
        // An opening's new size larger than what a row it is deducted from holds.
        if (outcome == 0 &&
            notices == std::vector<std::u16string>{u"開口の合計が仕上の数量を超えています。"}) {
            ExpectNoStep(before, target, what + " (refused)");
            return what + " (refused: the openings exceed a row)";
        }
        if (outcome != 0) {
            if (outcome == 1 &&
                notices != std::vector<std::u16string>{u"0以上の数値を入力して下さい。"}) {
                throw SessionFailure(what +
                                     ": a negative formula was not refused with its message");
            }
            ExpectNoStep(before, target, what + " (refused)");
            return what + " (refused)";
        }
        // The row shows what was typed (a count row its count).
        for (const OlderRow& now : OlderRows(*room)) {
            if (now.Detail == row->Detail && now.Formula != typed && now.Formula != now.Total) {
                throw SessionFailure(what + ": the row shows \"" + Utf8(now.Formula) + "\"");
            }
        }
        return what;
    }
    // 0 taken, 1 refused as negative, 2 unreadable (the row total shows "err").
    static int OlderFormulaOutcome(const std::u16string& text) {
        if (text == u"0-5" || text == u"2.5-7.35") {
            return 1;
        }
        return text.ends_with(u"*") ? 2 : 0;
    }

    std::optional<std::string> OlderDelete(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const auto row = OlderRowOf(a, OlderRows(*room));
        if (!row) {
            return std::nullopt;
        }
        const bool cancel = a.U < 0.3;
        const bool all = a.V < 0.5;
        const Fingerprint before = Take();
        const std::int32_t target = UndoTarget();
        const int r = row->Row;
        auto asked = std::make_shared<bool>(false);
        H().Dialogs().AnswerForm("frmCmdGatherView", [this, r, cancel, all, asked,
                                                      recordNo =
                                                          room->RecordNo](forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdGatherView&>(d.GetForm());
            GridDriver g(form, QStringLiteral("vaSpread"));
            g.Click(GatherViewCol::PartName, r);
            // The question about figures measured with other rows comes once, when a figure of
            // the row carries another row too.
            for (const std::int32_t e : Doc().DrawElements()) {
                if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo ||
                    Doc().ElementLayer(e) == LayerNo(u"Fits")) {
                    continue;
                }
                int used = 0;
                bool carries = false;
                for (int k = 0; k < T::SlotCount; ++k) {
                    const std::int16_t detail =
                        Doc().GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
                    used += detail != 0 ? 1 : 0;
                    carries = carries || detail == form.pb_nDetailNum;
                }
                *asked = *asked || (carries && used > 1);
            }
            if (*asked) {
                H().Dialogs().AnswerMsgBox(all ? forms::vbYes : forms::vbNo);
            }
            H().Dialogs().AnswerMsgBox(cancel ? forms::vbCancel : forms::vbOK, u"削除しますか？");
            if (cancel) {
                CloseOlderListAgain();
            }
            d.Click("cmdDel");
        });
        // A door the row deducts with another row (the neighbour's wall) stays whole for it.
        const auto fittings = FittingMakeUps();
        OpenOlderList(*room);
        const std::string what = std::string("older list 削除") + (cancel ? " cancelled" : "") +
                                 " of " + OlderRowName(*room, *row) +
                                 (*asked ? (all ? " (all its figures)" : " (its own slots)") : "");
        CheckQuiet(what);
        if (cancel) {
            ExpectNoStep(before, target, what);
        } else if (DetailCarried(room->RecordNo, row->Detail)) {
            throw SessionFailure(what + ": a figure still carries the row");
        }
        CheckFittingsWhole(fittings, what);
        return what;
    }
    void CloseOlderListAgain() {
        H().Dialogs().AnswerForm("frmCmdGatherView",
                                 [](forms::FormDriver& d) { d.Click("cmdClose"); });
    }

    std::optional<std::string> OlderLayerSet(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const auto row = OlderRowOf(a, OlderRows(*room));
        const int set = std::clamp(1 + static_cast<int>(a.Z * 5), 1, 5);
        const std::u16string chosen = QString::number(set).toStdU16String();
        if (!row || row->Set == chosen) {
            return std::nullopt;
        }
        const int r = row->Row;
        H().Dialogs().AnswerForm("frmCmdGatherView", [r, chosen](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Click(GatherViewCol::LayerSet, r);
            g.Choose(GatherViewCol::LayerSet, r, chosen);
            d.Click("cmdClose");
        });
        OpenOlderList(*room);
        const std::string what = "older list: " + OlderRowName(*room, *row) +
                                 " moved from layer set " + Utf8(row->Set) + " to " +
                                 std::to_string(set);
        CheckQuiet(what);
        // Every figure of the row lies on a takeoff layer of the set now.
        std::set<std::int16_t> layers;
        for (const std::int16_t index : {static_cast<std::int16_t>(set - 1)}) {
            layers.insert(LayerNo(mdlDevelopTools::GetAreaLayerName(index)));
            layers.insert(LayerNo(mdlDevelopTools::GetLengthLayerName(index)));
            layers.insert(LayerNo(mdlDevelopTools::GetPartLayerName(index)));
        }
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 11 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room->RecordNo ||
                Doc().ElementLayer(e) == LayerNo(u"Fits")) {
                continue;
            }
            for (int k = 0; k < T::SlotCount; ++k) {
                if (Doc().GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) ==
                        row->Detail &&
                    !layers.contains(Doc().ElementLayer(e))) {
                    throw SessionFailure(what + ": a figure of the row stays on layer " +
                                         std::to_string(Doc().ElementLayer(e)));
                }
            }
        }
        return what;
    }

    std::optional<std::string> OlderDrawCheck(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const auto row = OlderRowOf(a, OlderRows(*room));
        if (!row) {
            return std::nullopt;
        }
        const Fingerprint before = Take();
        const std::int32_t target = UndoTarget();
        const int r = row->Row;
        H().Dialogs().AnswerForm("frmCmdGatherView", [r](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Click(GatherViewCol::PartName, r);
            d.Click("cmdDrawChk");
        });
        OpenOlderList(*room);
        const bool click = a.U < 0.5;
        const std::string what = "older list 図面確認 of " + OlderRowName(*room, *row) +
                                 (click ? ", ended by a click" : ", ended by Esc");
        if (H().Depth() != 1) {
            CheckQuiet(what);
            throw SessionFailure(what + ": the rows were not shown on the drawing");
        }
        if (click) {
            CloseOlderListAgain();
            H().Click(room->X1 - 700, room->Y1 - 700);
        } else {
            H().Esc();
        }
        CheckQuiet(what);
        ExpectNoStep(before, target, what);
        return what;
    }

    // 環境設定 from the list: one of the four decimals.
    std::optional<std::string> Decimals(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        static const char* const boxes[] = {"cmbAreaBeam", "cmbAreaCalBeam", "cmbLengthBeam",
                                            "cmbLengthCalBeam"};
        static const RecordField fields[] = {
            DrawingSettingsArea::AreaDecimals, DrawingSettingsArea::AreaTermDecimals,
            DrawingSettingsArea::LengthDecimals, DrawingSettingsArea::LengthTermDecimals};
        static const char* const names[] = {"area", "area term", "length", "length term"};
        const int which = a.A % 4;
        const int wanted = std::stoi(Utf8(a.Text));
        const int was = ReadInt(Doc().ReadDrawingArea(), fields[which]);
        if (was == wanted) {
            return std::nullopt;
        }
        const std::int32_t target = UndoTarget();
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& d) {
            d.Click("cmdEnvSetting");
            d.Click("cmdClose");
        });
        const std::u16string text = a.Text;
        const char* box = boxes[which];
        H().Dialogs().AnswerForm("frmCmdEnvSet", [box, text](forms::FormDriver& d) {
            d.SetText(box, text);
            d.Click("cmdOK");
        });
        OpenList(*room);
        const std::string what = std::string("環境設定: the ") + names[which] + " decimals " +
                                 std::to_string(was) + " -> " + Utf8(text);
        CheckQuiet(what);
        if (const int now = ReadInt(Doc().ReadDrawingArea(), fields[which]); now != wanted) {
            throw SessionFailure(what + ": the drawing has " + std::to_string(now));
        }
        if (UndoTarget() == target) {
            // No stored quantity changed: the settings alone, outside the undo history. They
            // belong to the drawing they were changed on: the Redo goes as for any new work, an
            // Undo that leaves this drawing gives back the drawing before with its own
            // decimals, and a Redo that comes back to it these again.
            m_states.resize(m_cursor + 1);
            m_states[m_cursor] = Take();
            m_settingsOnly = true;
            return what + " (no quantity changed)";
        }
        return what;
    }

    // The layer display of a list: one set hidden, or shown again.
    std::optional<std::string> LayerView(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const auto index = static_cast<std::int16_t>(a.A % 3);
        const std::u16string names[] = {mdlDevelopTools::GetAreaLayerName(index),
                                        mdlDevelopTools::GetLengthLayerName(index),
                                        mdlDevelopTools::GetPartLayerName(index)};
        auto shown = [this](const std::u16string& name) {
            std::int16_t layer = 0;
            bool active = false, visible = false, selectable = false;
            return Doc().GetLayerNameInfo(name, layer, active, visible, selectable) && visible;
        };
        const bool show = !shown(names[0]);
        const bool older = a.B % 2 == 0;
        const QString box = forms::IndexedName(QStringLiteral("chkView"), index);
        H().Dialogs().AnswerForm(older ? "frmCmdGatherView" : "frmCmdGatherViewEx",
                                 [box, show](forms::FormDriver& d) {
                                     d.SetChecked(box, show);
                                     d.Click("cmdDisp");
                                     d.Click("cmdClose");
                                 });
        if (older) {
            OpenOlderList(*room);
        } else {
            OpenList(*room);
        }
        const std::string what = std::string(older ? "older" : "newer") +
                                 " list 画層表示設定: set " + std::to_string(index + 1) +
                                 (show ? " shown again" : " hidden");
        CheckQuiet(what);
        for (const std::u16string& name : names) {
            if (shown(name) != show) {
                throw SessionFailure(what + ": layer " + Utf8(name) + " is " +
                                     (show ? "still hidden" : "still shown"));
            }
        }
        return what;
    }

    // ---- Elevation drawings and the offset by picked lines ----
    // An elevation session draws the kinds that mean the same on an elevation (the list's
    // ranges, rows and formulas, deletes, undo, saving) and its own; the kinds that place
    // things by a plan's walls are skipped there.
    static bool OnElevation(Kind kind) {
        switch (kind) {
        case Kind::ListRange: case Kind::ListType: case Kind::RowDelete: case Kind::RowClear:
        case Kind::RowCopy: case Kind::FormulaPaste: case Kind::FitDelete: case Kind::RoomDelete:
        case Kind::EscMid: case Kind::Undo: case Kind::Redo: case Kind::SaveReopen:
        case Kind::AutoTakeoff: case Kind::SaveAs: case Kind::ElevWall: case Kind::ElevColumn:
        case Kind::ElevOpening: case Kind::ElevFitting: case Kind::ElevStorey:
        case Kind::ElevStoreyMember: case Kind::ElevStoreyDelete: case Kind::ZoomOutLimit:
        case Kind::FitMove: case Kind::FitCopy:
            return true;
        default:
            return false;
        }
    }
    // The drawing made an elevation by its basic information, as the estimator starts one.
    void MakeElevationDrawing() {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2400");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        Start(CommandId::BaseDataSet);
        CheckQuiet("the elevation's basic information");
    }
    // The wall figures of a room on an elevation: the hatches of its wall rows that are no
    // composite member, on the area layers.
    std::vector<elevation::Box> ElevationWalls(std::int16_t recordNo) {
        std::set<std::int16_t> areaLayers;
        for (std::int16_t set = 0; set < 10; ++set) {
            areaLayers.insert(LayerNo(mdlDevelopTools::GetAreaLayerName(set)));
        }
        std::vector<elevation::Box> walls;
        for (const std::int32_t e : Doc().DrawElements()) {
            elevation::Box b;
            if (Doc().ElementType(e) != 15 || !areaLayers.contains(Doc().ElementLayer(e)) ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo ||
                Doc().GetUserAreaInt(e, T::nDetailNum.Position) <= 0 ||
                Doc().GetUserAreaInt(e, T::nSynchroMemberCode.Position) != 0 ||
                Doc().ReadElementStr(e, T::sPartsCode.Position) != u"030" ||
                !Doc().GetArea(e, b.X1, b.Y1, b.X2, b.Y2)) {
                continue;
            }
            walls.push_back(b);
        }
        return walls;
    }
    static std::string BoxText(const elevation::Box& b) {
        return "(" + Num(b.X1) + "," + Num(b.Y1) + ")-(" + Num(b.X2) + "," + Num(b.Y2) + ")";
    }
    // 仕上拾い (84) of the wall on room R by a rectangle: the whole elevation (A % 3 == 0) or
    // U..W across and V..Z up it, in the wall's finish B % 2 + 1; an elevation has no wall
    // height, so the plane area is confirmed; the formula label placed inside it.
    std::optional<std::string> ElevWall(const Action& a) {
        const auto room = RoomOf(a);
        if (!room || !OffersPortions(*room)) {
            return std::nullopt;
        }
        const double w = room->X2 - room->X1, h = room->Y2 - room->Y1;
        elevation::Box r{room->X1, room->Y1, room->X2, room->Y2};
        if (a.A % 3 != 0) {
            r = {Snap(room->X1 + a.U * w), Snap(room->Y1 + a.V * h), Snap(room->X1 + a.W * w),
                 Snap(room->Y1 + a.Z * h)};
        }
        const int finish = a.B % 2 + 1;
        return "elevation wall (finish " + std::to_string(finish) + ") " +
               MeasureElevationWall(*room, r, finish);
    }
    // 仕上拾い of the wall (finish `finish`) on the room by the rectangle `r`, its label inside
    // it; what was measured.
    std::string MeasureElevationWall(const LiveRoom& room, const elevation::Box& r, int finish) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [finish](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", 2);
            GridDriver(d.GetForm(), "vaSpread").Click(2, finish);
            d.SetChecked("optRange", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                                 u"このまま平面積を計測する場合は、「はい」、\r\n"
                                                 u"計測を中止する場合は「いいえ」を選択してください。");
        Start(CommandId::GatherMsr);
        H().Click(room.PickX(), room.PickY());
        if (H().Depth() != 1) {
            CheckQuiet("the wall's takeoff");
            throw SessionFailure("the wall's takeoff did not start its input");
        }
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(r.X1, r.Y1);
        H().Click(r.X2, r.Y2);
        // The label: its place and the end of its leader, inside the wall.
        const double lx = (r.X1 + r.X2) / 2, ly = (r.Y1 + r.Y2) / 2;
        H().Click(lx, ly);
        H().Click(lx + 300, ly + 300);
        EscOut();
        return BoxText(r) + " on room " + std::to_string(room.RecordNo);
    }
    // A composite column (A odd: opening) drawn inside the A / 2-th wall figure of room R:
    // the column 600, 450 or 1235 wide over the figure's height or part of it, its faces in
    // the wall's finish B % 2 + 1; the opening 900 x 2000, 1235 x 1235 or 800 x 1100 with a
    // reveal of 200 as ceiling. A shape the program finds on no wall is refused with its
    // message, which the estimator reads.
    std::optional<std::string> ElevMember(const Action& a, bool opening) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const std::vector<elevation::Box> walls = ElevationWalls(room->RecordNo);
        if (walls.empty()) {
            return std::nullopt;
        }
        const elevation::Box wall = walls[static_cast<std::size_t>(a.A / 2) % walls.size()];
        const int size = (a.B / 2) % 3;
        std::optional<elevation::Box> shape;
        if (opening) {
            static const double sizes[][2] = {{900, 2000}, {1235, 1235}, {800, 1100}};
            shape = elevation::Inside(wall, sizes[size][0], sizes[size][1], a.U, a.V, 100);
        } else {
            static const double widths[] = {600, 450, 1235};
            const double height = a.Z >= 0.5 ? wall.Height() : Snap(wall.Height() * a.Z);
            shape = elevation::Inside(wall, widths[size], height, a.U, 0);
        }
        if (!shape || shape->Height() <= 0) {
            return std::nullopt;
        }
        const int finish = a.B % 2 + 1;
        H().Dialogs().AnswerForm("frmSynchroInspection", [opening, finish](forms::FormDriver& d) {
            if (opening) {
                takeofftest::FillCompositeDialog(
                    d, 2, {{7, {u"天井", finish}}},
                    {{"txtWidth", u"200"}, {"txtNum", u"1"}, {"optInspect2(0)", u""}});
            } else {
                takeofftest::FillCompositeDialog(
                    d, 0, {{0, {u"壁", finish}}},
                    {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
            }
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        m_seam->MayAnswer("frmFormulaRect", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        Start(CommandId::SynchroInspect);
        H().Click(room->PickX(), room->PickY());
        if (H().Depth() != 1) {
            m_seam->ForgetMayAnswers();
            CheckQuiet("the composite measurement");
            throw SessionFailure("the composite measurement did not start its input");
        }
        H().Click(shape->X1, shape->Y1);
        H().Click(shape->X2, shape->Y2);
        EscOut();
        m_seam->ForgetMayAnswers();
        return std::string(opening ? "composite opening " : "composite column ") +
               BoxText(*shape) + " in the wall " + BoxText(wall) + " (finish " +
               std::to_string(finish) + ") of room " + std::to_string(room->RecordNo);
    }
    // Fittings placed on the A-th wall figure of room R by the elevation command: the wall
    // picked on its left side, the fitting chosen with its count (B % 2 + 1), one or two of it
    // (A / 2 % 2) placed at fractions U and W across, each with its mark above it, and Enter.
    // The door stands at the figure's foot; the window (shipped data: 腰窓 1200 x 1000) at
    // fraction V up.
    // 建具移動 or 建具コピー of a fitting on an elevation: picked on one of its lines and carried
    // along its wall by U across the wall's width from its middle, at the height it stands;
    // room 10 and 11 carry it as far up or down as the wall is high, off the wall, which the
    // command refuses.
    std::optional<std::string> ElevFitCarry(const Action& a, const LiveFitting& fit) {
        const std::vector<elevation::Box> walls = ElevationWalls(fit.Wall);
        if (walls.empty()) {
            return std::nullopt;
        }
        const elevation::Box wall = walls[static_cast<std::size_t>(a.B) % walls.size()];
        const double dx = Snap((a.U - 0.5) * wall.Width());
        const double dy = a.Room == 10 ? wall.Height() : a.Room == 11 ? -wall.Height() : 0.0;
        const bool move = a.What == Kind::FitMove;
        Start(move ? CommandId::AddFitsMove : CommandId::AddFitsCopy);
        H().Click(fit.PickX, fit.PickY);
        H().Click(fit.PickX + dx, fit.PickY + dy);
        if (H().Depth() != 0) {
            EscOut();
        }
        return std::string("elevation fitting ") + std::to_string(fit.Number) +
               (move ? " moved" : " copied") + " from (" + Num(fit.PickX) + "," + Num(fit.PickY) +
               ") to (" + Num(fit.PickX + dx) + "," + Num(fit.PickY + dy) + ")";
    }
    std::optional<std::string> ElevFitting(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const std::vector<elevation::Box> walls = ElevationWalls(room->RecordNo);
        if (walls.empty()) {
            return std::nullopt;
        }
        const elevation::Box wall = walls[static_cast<std::size_t>(a.A) % walls.size()];
        const bool window = m_plan.Shipped && a.B / 2 % 2 == 1;
        const std::u16string mark = window ? u"AW2" : u"WD1";
        const double fw = window ? 1200 : 900, fh = window ? 1000 : 2000;
        const int count = a.B % 2 + 1;
        std::vector<elevation::Box> places;
        for (const double u : {a.U, a.W}) {
            // A door stands just above the wall's foot (a fitting touching the room's
            // outline is off the wall); a window keeps clear of its sides.
            if (auto p = window ? elevation::Inside(wall, fw, fh, u, a.V, 100)
                                : elevation::Inside(wall, fw, fh, u, 0.0, 10)) {
                places.push_back(*p);
            }
            if ((a.A / 2) % 2 == 0) {
                break;
            }
        }
        if (places.empty()) {
            return std::nullopt;
        }
        m_seam->MayAnswer("frmCmdAddFits", [mark, count](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == mark) {
                    grid.Click(2, r);
                    break;
                }
            }
            d.SetText("txtFitsNum", QString::number(count).toStdU16String());
            d.Click("cmdOK");
        });
        Start(CommandId::AddFitsElev);
        const double pickY = wall.Y1 + wall.Height() * 0.37;
        H().Click(wall.X1, pickY);
        std::string what = "elevation fitting " + Utf8(mark) + " x" + std::to_string(count) +
                           " on the wall " + BoxText(wall) + " of room " +
                           std::to_string(room->RecordNo) + " at";
        if (H().Depth() != 1 || m_seam->MayAnswersLeft() != 0) {
            EscOut();
            m_seam->ForgetMayAnswers();
            return what + " (no wall taken)";
        }
        for (const elevation::Box& p : places) {
            const double x = (p.X1 + p.X2) / 2, y = (p.Y1 + p.Y2) / 2;
            H().Click(x, y);
            what += " (" + Num(x) + "," + Num(y) + ")";
            // A fitting the program does not take (off the wall, or more than the wall's
            // area) asks for no mark: the estimator ends the run with what is placed.
            if (H().Prompt().find(u"建具記号を位置決めします") != 0) {
                break;
            }
            H().Click(x, p.Y2 + 300);
        }
        H().Enter();
        EscOut();
        return what;
    }
    // ---- Elevations of two and three storeys ----
    // The storeys of an action: B % 10, two or three.
    static int Storeys(const Action& a) { return std::clamp(a.B % 10, 2, 3); }
    static elevation::Box RoomBox(const LiveRoom& room) {
        return {room.X1, room.Y1, room.X2, room.Y2};
    }
    // The wall row measured over the band, by its hatch: the latest whose extent is the band.
    std::optional<std::int16_t> StoreyWallRow(std::int16_t recordNo, const elevation::Box& band) {
        std::set<std::int16_t> areaLayers;
        for (std::int16_t set = 0; set < 10; ++set) {
            areaLayers.insert(LayerNo(mdlDevelopTools::GetAreaLayerName(set)));
        }
        std::optional<std::int16_t> found;
        for (const std::int32_t e : Doc().DrawElements()) {
            elevation::Box b;
            const std::int16_t detail = Doc().GetUserAreaInt(e, T::nDetailNum.Position);
            if (Doc().ElementType(e) != 15 || !areaLayers.contains(Doc().ElementLayer(e)) ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != recordNo || detail <= 0 ||
                Doc().GetUserAreaInt(e, T::nSynchroMemberCode.Position) != 0 ||
                Doc().ReadElementStr(e, T::sPartsCode.Position) != u"030" ||
                !Doc().GetArea(e, b.X1, b.Y1, b.X2, b.Y2)) {
                continue;
            }
            if (std::abs(b.X1 - band.X1) < 1 && std::abs(b.Y1 - band.Y1) < 1 &&
                std::abs(b.X2 - band.X2) < 1 && std::abs(b.Y2 - band.Y2) < 1 &&
                (!found || detail > *found)) {
                found = detail;
            }
        }
        return found;
    }
    // Storey A of the action's storeys on room R measured as a wall row of its own.
    std::optional<std::string> ElevStorey(const Action& a) {
        const auto room = RoomOf(a);
        if (!room || !OffersPortions(*room)) {
            return std::nullopt;
        }
        const int n = Storeys(a);
        const elevation::Box band = elevation::Storey(RoomBox(*room), a.A % n, n);
        if (band.Height() < 500 || StoreyWallRow(room->RecordNo, band)) {
            return std::nullopt;
        }
        return "storey " + std::to_string(a.A % n + 1) + " of " + std::to_string(n) +
               ", its wall " + MeasureElevationWall(*room, band, 1);
    }
    // The grid row of the takeoff list that shows row `detail`; 0 when none.
    static int ListRowOf(forms::FormDriver& d, std::int16_t detail) {
        auto& form = dynamic_cast<frmCmdGatherViewEx&>(d.GetForm());
        for (int r = 1; r <= form.vaSpread->MaxRows(); ++r) {
            const std::u16string v = form.vaSpread->GetValue(GatherCol::DataIndex, r);
            if (!runtime::IsNumeric(v)) {
                continue;
            }
            const auto entry = static_cast<std::size_t>(runtime::CDbl(v).Value());
            if (entry < form.m_nDetailNoAry.size() && form.m_nDetailNoAry[entry] == detail) {
                return r;
            }
        }
        return 0;
    }
    // The same member on each storey: on the wall of storey A a composite opening, column or
    // beam, or a list opening posted from the storey's wall row, sized by the storeys' common
    // height and placed at U, V of what the wall leaves free.
    std::optional<std::string> ElevStoreyMember(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int n = Storeys(a);
        const elevation::Box band = elevation::Storey(RoomBox(*room), a.A % n, n);
        const auto wall = StoreyWallRow(room->RecordNo, band);
        const auto kind = static_cast<elevation::StoreyMember>(a.B / 10 % 10 % 4);
        const auto shape = elevation::OnStorey(band, elevation::StoreyHeight(RoomBox(*room), n),
                                               kind, a.B / 100 % 3, a.U, a.V);
        if (!wall || !shape) {
            return std::nullopt;
        }
        static const char* const names[] = {"composite opening", "composite column",
                                            "composite beam", "list opening"};
        const std::string what = std::string(names[a.B / 10 % 10 % 4]) + " " + BoxText(*shape) +
                                 " on storey " + std::to_string(a.A % n + 1) + " of " +
                                 std::to_string(n) + " (wall row " + std::to_string(*wall) +
                                 ") of room " + std::to_string(room->RecordNo);
        if (kind == elevation::StoreyMember::ListOpening) {
            const std::int16_t detail = *wall;
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [detail](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(ListRowOf(d, detail));
                d.Click("CmdAperture");
            });
            H().Dialogs().AnswerForm("frmCmdAperture", [](forms::FormDriver& d) { d.Click("cmdOK"); });
            // Over another source it is refused where it is marked: no confirmation.
            m_seam->MayAnswer("frmCmdGatherConfirm",
                              [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            CloseListAgain();
            OpenList(*room);
            if (H().Depth() != 1 || InputWindow() == nullptr) {
                m_seam->ForgetMayAnswers();
                CheckQuiet("the list opening");
                throw SessionFailure("the list opening did not start its input");
            }
            InputWindow()->optKukei->click();
            H().Click(shape->X1, shape->Y1);
            H().Click(shape->X2, shape->Y2);
            EscOut();
            m_seam->ForgetMayAnswers();
            return what;
        }
        H().Dialogs().AnswerForm("frmSynchroInspection", [kind](forms::FormDriver& d) {
            switch (kind) {
            case elevation::StoreyMember::Opening:
                takeofftest::FillCompositeDialog(
                    d, 2, {{7, {u"天井", 1}}},
                    {{"txtWidth", u"200"}, {"txtNum", u"1"}, {"optInspect2(0)", u""}});
                break;
            case elevation::StoreyMember::Column:
                takeofftest::FillCompositeDialog(
                    d, 0, {{0, {u"壁", 1}}},
                    {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
                break;
            default:
                takeofftest::FillCompositeDialog(
                    d, 1, {{0, {u"壁", 1}}},
                    {{"txtSet(5)", u"150"}, {"txtSet(6)", u"150"}, {"txtSet(7)", u"0"}});
                break;
            }
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        m_seam->MayAnswer("frmFormulaRect", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        Start(CommandId::SynchroInspect);
        H().Click(room->PickX(), room->PickY());
        if (H().Depth() != 1) {
            m_seam->ForgetMayAnswers();
            CheckQuiet("the composite measurement");
            throw SessionFailure("the composite measurement did not start its input");
        }
        H().Click(shape->X1, shape->Y1);
        H().Click(shape->X2, shape->Y2);
        EscOut();
        m_seam->ForgetMayAnswers();
        return what;
    }
    // The row of the member of the action's kind on storey A deleted, in the list or the older
    // list: the first such member whose figure lies in the storey.
    std::optional<std::string> ElevStoreyDelete(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const int n = Storeys(a);
        const elevation::Box band = elevation::Storey(RoomBox(*room), a.A % n, n);
        const int kind = a.B / 10 % 10 % 4;
        std::int16_t detail = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            elevation::Box b;
            const std::int16_t d = Doc().GetUserAreaInt(e, T::nDetailNum.Position);
            // The member's hatch or its outline (a hatch of the pattern なし is hidden).
            const std::int16_t type = Doc().ElementType(e);
            if ((type != 15 && type != 5) || d <= 0 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room->RecordNo ||
                !Doc().GetArea(e, b.X1, b.Y1, b.X2, b.Y2)) {
                continue;
            }
            const double cy = (b.Y1 + b.Y2) / 2;
            if (cy <= band.Y1 || cy >= band.Y2) {
                continue;
            }
            const std::int16_t code = Doc().GetUserAreaInt(e, T::nSynchroMemberCode.Position);
            const bool bare = Doc().ReadElementStr(e, T::sPartsCode.Position).empty() &&
                              Doc().ReadElementStr(e, T::sFinishCode.Position).empty();
            const bool linked = !Doc().ReadElementStr(e, T::sOpeningLink.Position).empty();
            const bool of = kind == 3 ? code == 0 && bare
                                      : code / 100 == (kind == 0 ? 3 : kind == 1 ? 1 : 2) && linked;
            if (of) {
                detail = d;
                break;
            }
        }
        if (detail == 0) {
            return std::nullopt;
        }
        const bool older = a.B / 1000 % 2 == 1;
        const std::string what = std::string(older ? "older list" : "list") + " 削除 of row " +
                                 std::to_string(detail) + " (the member on storey " +
                                 std::to_string(a.A % n + 1) + " of " + std::to_string(n) +
                                 ") of room " + std::to_string(room->RecordNo);
        if (!older) {
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [detail](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(ListRowOf(d, detail));
                d.Click("cmdDel");
            });
            H().Dialogs().AnswerMsgBox(forms::vbYes);
            CloseListAgain();
            OpenList(*room);
            return what;
        }
        H().Dialogs().AnswerForm("frmCmdGatherView", [this, detail, recordNo = room->RecordNo](
                                                         forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdGatherView&>(d.GetForm());
            GridDriver g(form, QStringLiteral("vaSpread"));
            int row = 0;
            for (std::int16_t i = 0; i < form.m_nRowRecCount && i < form.m_nEntryCount; ++i) {
                if (form.m_nDetailNoAry[static_cast<std::size_t>(i)] == detail) {
                    row = form.m_nStartRowAry[static_cast<std::size_t>(i)];
                }
            }
            if (row == 0) {
                d.Click("cmdClose");
                return;
            }
            g.Click(GatherViewCol::PartName, row);
            // Figures measured with other rows go too: the question comes when a figure of the
            // row carries another row.
            bool shared = false;
            for (const std::int32_t e : Doc().DrawElements()) {
                if (Doc().ElementLayer(e) == LayerNo(u"Fits")) {
                    continue;
                }
                int used = 0;
                bool carries = false;
                for (int k = 0; k < T::SlotCount; ++k) {
                    const std::int16_t n =
                        Doc().GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
                    used += n != 0 ? 1 : 0;
                    carries = carries || n == detail;
                }
                shared = shared || (carries && used > 1 &&
                                    Doc().GetUserAreaInt(e, R::nRecNum.Position) == recordNo);
            }
            if (shared) {
                H().Dialogs().AnswerMsgBox(forms::vbYes);
            }
            H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
            d.Click("cmdDel");
        });
        OpenOlderList(*room);
        return what;
    }

    // The list's offset posting (オフセット) of part A's row of room R by picked lines: the
    // lines of the room's outline as reference lines (B % 2 == 0) or the outline's lines by
    // the per-line method (B % 2 == 1), each with its own amount (Text, then others) to the
    // inner (B / 2 % 2 == 0) or outer side; an area row takes the whole outline, a length row
    // a run of its lines from the U-th; Enter, then 終了 in the confirmation.
    std::optional<std::string> OffsetLines(const Action& a) {
        const auto room = RoomOf(a);
        if (!room) {
            return std::nullopt;
        }
        const std::u16string part = PartCodes[a.A % 4];
        std::u16string height;
        const ListRows rows = ListOf(*room);
        CheckQuiet("reading the list");
        int row = 0;
        for (std::size_t r = 0; r < rows.size() && row == 0; ++r) {
            if (rows[r][GatherCol::PartCode - GatherCol::LayerSet] == part &&
                rows[r][GatherCol::Formula - GatherCol::LayerSet].empty()) {
                row = static_cast<int>(r) + 1;
                height = rows[r][GatherCol::Height - GatherCol::LayerSet];
            }
        }
        if (row == 0) {
            return std::nullopt;
        }
        // The outline's outer loop: a hole's lines touch no side of the room's extent.
        std::vector<elevation::Piece> pieces;
        std::vector<std::int32_t> elements;
        for (const std::int32_t e : Doc().LayerElements(LayerNo(u"Room"))) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != room->RecordNo) {
                continue;
            }
            elevation::Piece p;
            if (Doc().GetLineData(e, p.Start[0], p.Start[1], p.End[0], p.End[1])) {
                p.Middle = {(p.Start[0] + p.End[0]) / 2, (p.Start[1] + p.End[1]) / 2};
            } else if (mdlGatherCommon::GetArcThreePoints(Doc(), e, p.Start[0], p.Start[1],
                                                          p.Middle[0], p.Middle[1], p.End[0],
                                                          p.End[1])) {
                p.Arc = true;
            } else {
                continue;
            }
            auto inside = [&room](const std::array<double, 2>& q) {
                return q[0] > room->X1 + 1 && q[0] < room->X2 - 1 && q[1] > room->Y1 + 1 &&
                       q[1] < room->Y2 - 1;
            };
            if (inside(p.Start) && inside(p.End) && inside(p.Middle)) {
                continue;
            }
            p.Index = static_cast<int>(pieces.size());
            pieces.push_back(p);
        }
        const elevation::Chained chain = elevation::Chain(pieces);
        if (!chain.Closed || chain.Pieces.size() != pieces.size()) {
            return std::nullopt;
        }
        // Area rows (the floor, the ceiling, a wall without a height) need a closed loop.
        const bool length = part == u"020" || (part == u"030" && !height.empty());
        const std::size_t n = chain.Pieces.size();
        const std::size_t first = length ? static_cast<std::size_t>(a.U * 20) % n : 0;
        const std::size_t count = length ? 1 + static_cast<std::size_t>(a.W * 20) % n : n;
        static const char16_t* const others[] = {u"100", u"200", u"50", u"150", u"305"};
        // Beside an arc that runs past its tangent lines (more than a half circle) lines
        // offset by other amounts than the arc's meet it nowhere, which the program refuses:
        // a curved outline is offset by one amount.
        const bool curved = std::any_of(chain.Pieces.begin(), chain.Pieces.end(),
                                        [](const elevation::Piece& p) { return p.Arc; });
        const bool outward = (a.B / 2) % 2 == 1;
        // Where each line is picked: a point along it that nothing else covers (a reference
        // pick sees the takeoff's lines too, and several under the cursor ask to choose).
        struct Pick {
            double X, Y, SX, SY;
            std::u16string Amount;
        };
        std::vector<Pick> picks;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = (first + k) % n;
            const elevation::Piece& p = chain.Pieces[i];
            const auto& in = chain.Inward[i];
            std::optional<std::array<double, 2>> at;
            for (const double t : {0.5, 0.3, 0.7, 0.2, 0.8}) {
                std::array<double, 2> q{p.Start[0] + (p.End[0] - p.Start[0]) * t,
                                        p.Start[1] + (p.End[1] - p.Start[1]) * t};
                if (p.Arc) {
                    if (t != 0.5) {
                        continue;
                    }
                    q = p.Middle;
                }
                if (a.B % 2 == 1 || !Covered(q[0], q[1])) {
                    at = q;
                    break;
                }
            }
            if (!at) {
                return std::nullopt;
            }
            const double side = outward ? -400.0 : 400.0;
            picks.push_back({(*at)[0], (*at)[1], (*at)[0] + in[0] * side, (*at)[1] + in[1] * side,
                             k == 0 || curved ? a.Text
                                              : others[(k + static_cast<std::size_t>(a.A)) % 5]});
        }
        const bool reference = a.B % 2 == 0;
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row](forms::FormDriver& d) {
            GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
            g.Tick(row);
            d.Click("cmdOffset");
        });
        H().Dialogs().AnswerForm("frmCmdGatherOffset", [reference](forms::FormDriver& d) {
            d.SetChecked(reference ? "optReference" : "optRoomAreaLine", true);
            d.Click("cmdOK");
        });
        if (!reference) {
            H().Dialogs().AnswerForm("frmCmdGatherOffsetMode", [](forms::FormDriver& d) {
                d.SetChecked("optOffsetSelect", true);
                d.Click("cmdOK");
            });
        }
        OpenList(*room);
        if (H().Depth() != 1) {
            CheckQuiet("the list's offset posting");
            throw SessionFailure("the list's offset posting did not start its picking");
        }
        std::string what = std::string("list offset posting of the ") + PartNames[a.A % 4] +
                           " row of room " + std::to_string(room->RecordNo) + " by " +
                           (reference ? "reference lines" : "the outline's lines") + " to the " +
                           (outward ? "outside" : "inside") + ":";
        // A pick the program does not take (it says so, or asks to choose among several):
        // the estimator gives up, and the list comes back.
        auto giveUp = [this, &what](const std::string& why) {
            m_seam->MayAnswer("frmCmdGatherViewEx", [](forms::FormDriver& d) { d.Click("cmdClose"); });
            EscOut(4);
            m_seam->ForgetMayAnswers();
            return what + " (" + why + ")";
        };
        for (const Pick& p : picks) {
            H().Click(p.X, p.Y);
            if (H().Prompt().find(u"オフセット量を設定し") != 0) {
                return giveUp("a line not taken at (" + Num(p.X) + "," + Num(p.Y) + ")");
            }
            frmCmdOffset::Instance().txtOffset->setText(QString::fromStdU16String(p.Amount));
            H().Click(p.SX, p.SY);
            what += " (" + Num(std::round(p.X)) + "," + Num(std::round(p.Y)) + ") by " +
                    Utf8(p.Amount);
        }
        m_seam->MayAnswer("frmCmdGatherConfirm", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        m_seam->MayAnswer("frmCmdGatherViewEx", [](forms::FormDriver& d) { d.Click("cmdClose"); });
        H().Enter();
        if (H().Depth() != 0 || m_seam->MayAnswersLeft() != 0) {
            return giveUp("not posted");
        }
        return what;
    }

    // ---- Rooms with holes and additions, outside areas and miscellaneous areas ----
    // The kind of a room's area (0 a room, 1 a miscellaneous area, 2 an outside area), as its
    // outline says (a hole's lines keep a short record, without it).
    std::int16_t AreaKindOf(std::int16_t recordNo) {
        const std::int16_t layer = LayerNo(u"Room");
        for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == recordNo &&
                !mdlCommon::IsRoomHoleLine(Doc(), e)) {
                return Doc().GetUserAreaInt(e, R::nRoomType.Position);
            }
        }
        return 0;
    }
    // The room's outline has a loop of its own inside it: a hole.
    bool HasHole(const LiveRoom& room) {
        const std::int16_t layer = LayerNo(u"Room");
        for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
                mdlCommon::IsRoomHoleLine(Doc(), e)) {
                return true;
            }
        }
        return false;
    }
    // The ordinal among Rooms() of the `nth` area these actions work on: the outside and
    // miscellaneous areas and the rooms with a hole, in record order; 1000 and above the newest
    // room (the one AreaDefine made last). None when there is none.
    std::optional<int> AreaOrdinal(int nth) {
        const std::vector<LiveRoom> rooms = Rooms();
        std::vector<int> areas;
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            if (AreaKindOf(rooms[i].RecordNo) != 0 || HasHole(rooms[i])) {
                areas.push_back(static_cast<int>(i));
            }
        }
        if (rooms.empty() || (areas.empty() && nth < 1000)) {
            return std::nullopt;
        }
        if (nth >= 1000) {
            // The newest room, whatever its kind: the one AreaDefine made last.
            return static_cast<int>(rooms.size()) - 1;
        }
        return areas[static_cast<std::size_t>(nth) % areas.size()];
    }
    static const char* AreaKindName(int kind) {
        return kind == 1 ? "miscellaneous area" : kind == 2 ? "outside area" : "room";
    }

    // AreaDefine: the area command of kind A % 3, the outline of shape A / 3 % 3, the changes
    // B % 5 entered as point rows (the other way round when B / 5 is odd), placed by B / 10 % 5
    // across and B / 50 % 5 up (quarters); its own takeoff when W > 0.
    std::optional<std::string> AreaDefine(const Action& a) {
        const std::vector<int> free = FreeSlots();
        if (free.empty()) {
            return std::nullopt;
        }
        const int slot = free[static_cast<std::size_t>(a.Room) % free.size()];
        const std::int16_t kind = static_cast<std::int16_t>(a.A % 3);
        const int shape = a.A / 3 % 3;
        const int changes = a.B % 5;
        const bool reversed = a.B / 5 % 2 == 1;
        const areas::Layout l = areas::Make(shape, changes, reversed, SlotX(slot), SlotY(slot),
                                            a.U, a.V, (a.B / 10 % 5) * 0.25, (a.B / 50 % 5) * 0.25,
                                            a.W > 0, a.W, a.Z);
        // The number after the highest, where the proposed one is taken (as MakeRoom).
        std::u16string number;
        {
            std::set<int> taken;
            const std::int16_t layer = LayerNo(u"Room");
            for (const std::int32_t e : layer < 0 ? std::vector<std::int32_t>{} : Doc().LayerElements(layer)) {
                taken.insert(Doc().GetUserAreaInt(e, R::nRoomNo.Position));
            }
            if (taken.contains(CurrentRoomValues.nRoomNo + 1)) {
                number = QString::number(*taken.rbegin() + 1).toStdU16String();
            }
        }
        static const char16_t* const names[] = {u"事務室", u"屋上", u"外構"};
        const std::u16string name = names[kind];
        const std::string dialog = takeofftest::PlanBuilder::DialogName(kind);
        // The dialog's way on after each showing: 加算・減算 while changes are left, then OK or
        // 仕上拾い.
        auto answer = [takeoff = l.Takeoff](forms::FormDriver& d, const areas::Change* next) {
            if (next == nullptr) {
                d.Click(takeoff ? "cmdFinishDef" : "cmdOK");
                return;
            }
            d.SetChecked("chkPlusMinus", true);
            d.SetChecked(next->Add ? "optPlus" : "optMinus", true);
            d.Click("cmdPlusMinus");
        };
        takeofftest::PlanBuilder::AnswerMaster(H(), kind == 0 ? u"事務室" : u"");
        const areas::Change* first = l.Changes.empty() ? nullptr : &l.Changes.front();
        H().Dialogs().AnswerForm(dialog, [number, name, answer, first](forms::FormDriver& d) {
            if (!number.empty()) {
                d.SetText("txtRoomNo", number);
            }
            d.SetText("txtRoomName", name);
            answer(d, first);
        });
        // The takeoff's dialogs follow the room dialog's last showing: the answers are queued
        // in the order the dialogs come.
        auto takeoffAnswers = [this, kind] {
            // The first finish of the floor (an area's own items: the first of them), by range.
            H().Dialogs().AnswerForm("frmCmdGatherMsr", [kind](forms::FormDriver& d) {
                if (kind != 1) {
                    d.SelectIndex("cmbPortion", 0);
                }
                GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                d.SetChecked("optRange", true);
                d.Click("cmdOK");
            });
        };
        if (l.Takeoff && l.Changes.empty()) {
            takeoffAnswers();
        }
        Start(static_cast<CommandId>(takeofftest::PlanBuilder::CommandOf(kind)));
        if (H().Depth() != 1 || InputWindow() == nullptr) {
            EscOut();
            throw SessionFailure("the area command did not start its input");
        }
        // Points near a room's lines are moved onto them: with a large pick aperture at the
        // whole plan's scale a piece added along a side, or a hole, has all its points moved
        // onto the outline and encloses nothing. The estimator zooms onto the area to draw it
        // (and its own takeoff), and back.
        struct ViewBack {
            takeofftest::CommandHarness& h;
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ~ViewBack() { h.Velmora().SetViewArea(x1, y1, x2, y2); }
        } viewBack{H()};
        H().ViewArea(viewBack.x1, viewBack.y1, viewBack.x2, viewBack.y2);
        // The area's view, and a view onto each change in turn: a piece a metre wide added to
        // a side of a room several metres long still has its far corners moved onto the side
        // at the area's scale in a small window.
        double areaView[4] = {};
        auto zoomOnto = [this](const std::vector<areas::Point>& points) {
            double x1 = points.front().X, y1 = points.front().Y, x2 = x1, y2 = y1;
            for (const areas::Point& p : points) {
                x1 = std::min(x1, p.X);
                y1 = std::min(y1, p.Y);
                x2 = std::max(x2, p.X);
                y2 = std::max(y2, p.Y);
            }
            const double margin = std::max(200.0, 0.25 * std::max(x2 - x1, y2 - y1));
            H().Velmora().SetViewArea(x1 - margin, y1 - margin, x2 + margin, y2 + margin);
        };
        {
            double x1 = l.Range[0], y1 = l.Range[1], x2 = l.Range[2], y2 = l.Range[3];
            if (!l.Takeoff) {
                x1 = x2 = l.Outline.front().X;
                y1 = y2 = l.Outline.front().Y;
            }
            auto take = [&](const areas::Point& p) {
                x1 = std::min(x1, p.X);
                y1 = std::min(y1, p.Y);
                x2 = std::max(x2, p.X);
                y2 = std::max(y2, p.Y);
            };
            std::for_each(l.Outline.begin(), l.Outline.end(), take);
            for (const areas::Change& c : l.Changes) {
                std::for_each(c.Points.begin(), c.Points.end(), take);
            }
            areaView[0] = x1 - 1000, areaView[1] = y1 - 1000;
            areaView[2] = x2 + 1000, areaView[3] = y2 + 1000;
            H().Velmora().SetViewArea(areaView[0], areaView[1], areaView[2], areaView[3]);
        }
        std::string what = std::string("new ") + AreaKindName(kind) + " of shape " +
                           std::to_string(shape) + " at (" + Num(SlotX(slot)) + "," +
                           Num(SlotY(slot)) + ") " + Num(a.U) + " x " + Num(a.V);
        auto click = [this](const std::vector<areas::Point>& points, bool rectangle) {
            (rectangle ? InputWindow()->optKukei : InputWindow()->optTenRetsu)->click();
            InputWindow()->chkArc->setChecked(false);
            for (const areas::Point& p : points) {
                H().Click(p.X, p.Y);
            }
            if (!rectangle) {
                H().Press(13);
            }
        };
        click(l.Outline, l.Rectangle);
        for (std::size_t i = 0; i < l.Changes.size(); ++i) {
            const areas::Change* next = i + 1 < l.Changes.size() ? &l.Changes[i + 1] : nullptr;
            H().Dialogs().AnswerForm(dialog, [answer, next](forms::FormDriver& d) { answer(d, next); });
            if (l.Takeoff && next == nullptr) {
                takeoffAnswers();
            }
            if (H().Depth() != 1 || InputWindow() == nullptr) {
                EscOut();
                throw SessionFailure(what + ": the command ended before its 加算・減算");
            }
            const areas::Change& c = l.Changes[i];
            zoomOnto(c.Points);
            click(c.Points, false);
            H().Velmora().SetViewArea(areaView[0], areaView[1], areaView[2], areaView[3]);
            what += c.Add ? ", added" : ", cut";
            for (const areas::Point& p : c.Points) {
                what += " (" + Num(p.X) + "," + Num(p.Y) + ")";
            }
        }
        if (l.Takeoff) {
            if (H().Depth() != 1 || InputWindow() == nullptr) {
                EscOut();
                throw SessionFailure(what + ": the own takeoff did not start its input (depth " +
                                     std::to_string(H().Depth()) + ", prompt " +
                                     Utf8(H().Prompt()) + ")");
            }
            // The confirmation ends the takeoff; where the range posted nothing the finish
            // dialog comes again, and the estimator is done.
            m_seam->MayAnswer("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            m_seam->MayAnswer("frmCmdGatherMsr", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
            ClickRange(l.Range[0], l.Range[1], l.Range[2], l.Range[3]);
            if (H().Prompt() == u"引き出し線の作成位置を指定して下さい。") {
                const double lx = Snap((l.Range[0] + l.Range[2]) / 2), ly = Snap(l.Range[1] + 800);
                H().Click(lx, ly);
                H().Click(lx + 600, ly + 600);
            }
            what += ", its own takeoff over (" + Num(l.Range[0]) + "," + Num(l.Range[1]) + ")-(" +
                    Num(l.Range[2]) + "," + Num(l.Range[3]) + ")";
        }
        // The name stays where the command put it.
        if (H().Depth() != 0 && (l.Changes.empty() || l.Takeoff)) {
            H().Press(13);
        }
        m_seam->ForgetMayAnswers();
        if (H().Depth() != 0) {
            const std::u16string prompt = H().Prompt();
            EscOut();
            throw SessionFailure(what + ": the area command did not finish: " + Utf8(prompt));
        }
        return what;
    }

    // A rectangular range by its corners; by its four corners as a point row where the input
    // window offers no rectangle (after an area change of the command).
    void ClickRange(double x1, double y1, double x2, double y2) {
        if (InputWindow()->optKukei->isEnabled()) {
            InputWindow()->optKukei->click();
            H().Click(x1, y1);
            H().Click(x2, y2);
            return;
        }
        InputWindow()->optTenRetsu->click();
        InputWindow()->chkArc->setChecked(false);
        for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}) {
            H().Click(x, y);
        }
        H().Press(13);
    }
    // The list's items of the area measured as an estimator measures them: an area by a
    // rectangle (the fractions U..W, V..Z of the area's extent, or all of it), a length by a
    // line along its bottom side, a count by clicks.
    std::string MeasureByUnit(const LiveRoom& room, const std::u16string& unit, const Action& a,
                              bool whole) {
        const double w = room.X2 - room.X1, h = room.Y2 - room.Y1;
        double x1 = Snap(room.X1 + a.U * w), x2 = Snap(room.X1 + a.W * w);
        double y1 = Snap(room.Y1 + a.V * h), y2 = Snap(room.Y1 + a.Z * h);
        if (whole) {
            x1 = room.X1, y1 = room.Y1, x2 = room.X2, y2 = room.Y2;
        }
        if (unit == u"箇所") {
            const auto places = ClickPlaces(room, a, a.B % 3 + 1);
            ClickAndEnter(places, false);
            return "counted at" + PlacesText(places);
        }
        if (unit == u"ｍ" || unit == u"m") {
            InputWindow()->optTenRetsu->click();
            H().Click(x1, room.Y1);
            H().Click(x2, room.Y1);
            H().Enter();
            return "a line (" + Num(x1) + "," + Num(room.Y1) + ")-(" + Num(x2) + "," +
                   Num(room.Y1) + ")";
        }
        ClickRange(x1, y1, x2, y2);
        return "a rectangle (" + Num(x1) + "," + Num(y1) + ")-(" + Num(x2) + "," + Num(y2) + ")";
    }

    // AreaTakeoff: the room takeoff (仕上拾い) on the area: of a miscellaneous area its item
    // B % 3 + 1, else the finish B % 2 + 1 of the floor, skirting or ceiling (A % 3), measured
    // by range (the whole extent when A / 3 is odd).
    std::optional<std::string> AreaTakeoff(const Action& a) {
        const auto ordinal = AreaOrdinal(a.Room);
        if (!ordinal) {
            return std::nullopt;
        }
        const LiveRoom room = Rooms()[static_cast<std::size_t>(*ordinal)];
        if (Covered(room.PickX(), room.PickY())) {
            return std::nullopt;
        }
        const bool misc = AreaKindOf(room.RecordNo) == 1;
        static const int portions[] = {0, 1, 3};
        const int portion = portions[a.A % 3];
        const int row = misc ? a.B % 3 + 1 : a.B % 2 + 1;
        auto unit = std::make_shared<std::u16string>();
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [misc, portion, row, unit](forms::FormDriver& d) {
            if (!misc) {
                d.SelectIndex("cmbPortion", portion);
            }
            GridDriver g(d.GetForm(), "vaSpread");
            const int r = std::min(row, g.RowCount());
            g.Click(2, r);
            d.SetChecked("optRange", true);
            d.Click("cmdOK");
            *unit = static_cast<frmCmdGatherMsr&>(d.GetForm()).pb_sUnit;
        });
        m_seam->MayAnswer("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        Start(CommandId::GatherMsr);
        H().Click(room.PickX(), room.PickY());
        if (H().Prompt().find(u"複数の図形を選択しました") != std::u16string::npos) {
            H().Press(13);
        }
        std::string what = std::string("room takeoff of ") + AreaKindName(AreaKindOf(room.RecordNo)) +
                           " " + std::to_string(room.RecordNo) + ", " +
                           (misc ? "item " + std::to_string(row)
                                 : std::string(PartNames[portion]) + " finish " + std::to_string(row));
        if (H().Depth() != 1 || InputWindow() == nullptr) {
            EscOut(4);
            m_seam->ForgetMayAnswers();
            return what + " (not started)";
        }
        // The takeoff offers the next finish when one ends: the estimator is done.
        m_seam->MayAnswer("frmCmdGatherMsr", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
        what += " (" + Utf8(*unit) + ") by " + MeasureByUnit(room, *unit, a, a.A / 3 % 2 == 1);
        // Without the mark files (the test catalogue's program folder) every count is refused;
        // the takeoff still asks where its label goes, and the estimator, who counted nothing,
        // gives up with Esc.
        const bool nothingCounted = *unit == u"箇所" && !m_plan.Shipped;
        if (!nothingCounted && H().Prompt() == u"引き出し線の作成位置を指定して下さい。") {
            const double cx = Snap((room.X1 + room.X2) / 2), cy = Snap(room.Y1 + 800);
            H().Click(cx, cy);
            H().Click(cx + 600, cy + 600);
        }
        EscOut(4);
        m_seam->ForgetMayAnswers();
        return what;
    }

    // AreaRow: on the area's B-th row of any part, what A % 8 says: 0 ticked and measured by
    // range (the whole extent when A / 8 is odd), 1 measured by clicks (クリック計測), 2 a
    // formula typed (as FormulaType), 3 the row deleted, 4 a formula given in the older list (as
    // OlderFormula), 5 the row deleted there (as OlderDelete), 6 the offset posting of the floor
    // or ceiling row (as Offset), 7 the room takeoff of the skirting by reference lines, the
    // hole's among them (as RoomTakeoff).
    std::optional<std::string> AreaRow(const Action& a) {
        const auto ordinal = AreaOrdinal(a.Room);
        if (!ordinal) {
            return std::nullopt;
        }
        const LiveRoom room = Rooms()[static_cast<std::size_t>(*ordinal)];
        Action b = a;
        b.Room = *ordinal;
        b.A = 8;
        switch (a.A % 8) {
        case 2:
            b.What = Kind::FormulaType;
            break;
        case 3:
            b.What = Kind::RowDelete;
            break;
        case 4:
            b.What = Kind::OlderFormula;
            break;
        case 5:
            b.What = Kind::OlderDelete;
            break;
        case 6: {
            // The outline offset as a whole: of a room with a hole the outer loop, the hole
            // left out, which the estimator must be told (its floor would count the hole).
            b.What = Kind::Offset;
            b.A = a.B % 2 == 0 ? 0 : 3;
            b.B = a.B / 2 % 2;
            const std::optional<std::string> ran = Offset(b, true);
            if (!ran) {
                return std::nullopt;
            }
            const bool told = std::any_of(m_seam->Notices().begin(), m_seam->Notices().end(),
                                          EstimatorSeam::IsPassingNotice);
            if (HasHole(room) && ran->find("(no candidate") == std::string::npos && !told) {
                throw SessionFailure(*ran + ": the offset of a room with a hole did not say that "
                                            "the hole is left out");
            }
            return "on " + std::string(AreaKindName(AreaKindOf(room.RecordNo))) + " " +
                   std::to_string(room.RecordNo) + ": " + *ran;
        }
        case 7:
            b.What = Kind::RoomTakeoff;
            b.A = 0;
            b.B = 63 - a.B % 8;
            break;
        default: {
            // Ticked and measured in the list, by range or by clicks.
            const ListRows rows = ListOf(room);
            CheckQuiet("reading the list");
            if (rows.empty()) {
                return std::nullopt;
            }
            const int row = a.B % static_cast<int>(rows.size()) + 1;
            const std::u16string unit = rows[static_cast<std::size_t>(row - 1)][GatherCol::Unit - GatherCol::LayerSet];
            const bool clicks = a.A % 8 == 1;
            H().Dialogs().AnswerForm("frmCmdGatherViewEx", [row, clicks](forms::FormDriver& d) {
                GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
                g.Tick(row);
                if (clicks) {
                    d.Click("cmdClick");
                } else {
                    d.SetChecked("optRange", true);
                    d.Click("cmdGather");
                }
            });
            OpenList(room);
            std::string what = std::string("list ") + (clicks ? "クリック計測" : "拾い設定") +
                               " on row " + std::to_string(row) + " (" + Utf8(unit) + ") of " +
                               AreaKindName(AreaKindOf(room.RecordNo)) + " " +
                               std::to_string(room.RecordNo);
            if (H().Depth() != 1 || InputWindow() == nullptr) {
                // A row of an area's item takes ticks like any item's row (a miscellaneous
                // area's items have no part).
                const std::u16string prompt = H().Prompt();
                EscOut(4);
                m_seam->ForgetMayAnswers();
                throw SessionFailure(what + ": the ticked row's posting did not start (" +
                                     Utf8(prompt) + ")");
            }
            // After the input: its confirmation, then the list again, which the estimator closes.
            m_seam->MayAnswer("frmCmdGatherConfirm", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
            m_seam->MayAnswer("frmCmdGatherViewEx", [](forms::FormDriver& d) { d.Click("cmdClose"); });
            if (clicks) {
                const auto places = ClickPlaces(room, a, a.B % 4 + 1);
                ClickAndEnter(places, false);
                what += ":" + PlacesText(places);
            } else {
                what += " by " + MeasureByUnit(room, unit, a, a.A / 8 % 2 == 1);
            }
            EscOut(4);
            m_seam->ForgetMayAnswers();
            return what;
        }
        }
        const auto measured = [this, &room] {
            std::size_t n = 0;
            for (const auto& row : ListOf(room)) {
                n += row[GatherCol::Formula - GatherCol::LayerSet].empty() ? 0 : 1;
            }
            return n;
        };
        const std::size_t before = b.What == Kind::RowDelete ? measured() : 0;
        const std::optional<std::string> ran = Run(b);
        if (!ran) {
            return std::nullopt;
        }
        // The list deletes an area's measured row like any other (a miscellaneous area's
        // row once stayed locked).
        if (b.What == Kind::RowDelete && measured() + 1 != before) {
            throw SessionFailure(*ran + ": " + std::to_string(before) + " measured rows before, " +
                                 std::to_string(measured()) + " after");
        }
        return "on " + std::string(AreaKindName(AreaKindOf(room.RecordNo))) + " " +
               std::to_string(room.RecordNo) + ": " + *ran;
    }

public:
    void SetReporter(testing::TestPartResultArray* reporter) { m_reporter = reporter; }

private:
    takeofftest::TakeoffFixture f;
    // The forms are driven, not looked at: painting them was a quarter of a session's time.
    takeofftest::Unpainted m_unpainted;
    std::unique_ptr<EstimatorSeam> m_seam;
    std::unique_ptr<forms::ModalSeamGuard> m_seamGuard;
    Plan m_plan;
    std::u16string m_drawingName;
    std::vector<Fingerprint> m_states;
    std::size_t m_cursor = 0;
    std::vector<std::string> m_baseFile;
    std::vector<std::string> m_dialogFailures;
    // The rooms whose lists the audit read clean, with what it read of them: a room whose
    // elements an action left alone is not listed again.
    std::map<std::int16_t, std::string> m_listedRooms;
    testing::TestPartResultArray* m_reporter = nullptr;
    int m_seen = 0;
    // The last action changed the drawing's settings alone, carried into every state.
    bool m_settingsOnly = false;
    // An action that recorded its steps in m_states itself (the list's edits one by one, the
    // UNDO in a run).
    bool m_statesPushed = false;
};

// ---- Drawing actions ----

double Fraction(std::mt19937_64& rng, double lo, double hi) {
    std::uniform_int_distribution<int> d(static_cast<int>(lo * 20), static_cast<int>(hi * 20));
    return d(rng) / 20.0;
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::NewRoom: return "NewRoom";
    case Kind::ListRange: return "ListRange";
    case Kind::ListType: return "ListType";
    case Kind::RowDelete: return "RowDelete";
    case Kind::FitPlace: return "FitPlace";
    case Kind::FitDelete: return "FitDelete";
    case Kind::RoomDelete: return "RoomDelete";
    case Kind::RoomMove: return "RoomMove";
    case Kind::EscMid: return "EscMid";
    case Kind::Undo: return "Undo";
    case Kind::Redo: return "Redo";
    case Kind::SaveReopen: return "SaveReopen";
    case Kind::AutoTakeoff: return "AutoTakeoff";
    case Kind::RowClear: return "RowClear";
    case Kind::RowCopy: return "RowCopy";
    case Kind::FormulaPaste: return "FormulaPaste";
    case Kind::Opening: return "Opening";
    case Kind::FitMove: return "FitMove";
    case Kind::FitCopy: return "FitCopy";
    case Kind::RoomCopy: return "RoomCopy";
    case Kind::RoomTurn: return "RoomTurn";
    case Kind::RoomTakeoff: return "RoomTakeoff";
    case Kind::SaveAs: return "SaveAs";
    case Kind::AreaChange: return "AreaChange";
    case Kind::Renumber: return "Renumber";
    case Kind::RoomDataEdit: return "RoomDataEdit";
    case Kind::ItemCopy: return "ItemCopy";
    case Kind::FinishChange: return "FinishChange";
    case Kind::Offset: return "Offset";
    case Kind::Composite: return "Composite";
    case Kind::FormulaType: return "FormulaType";
    case Kind::SideCorrect: return "SideCorrect";
    case Kind::CommentPut: return "CommentPut";
    case Kind::CommentEdit: return "CommentEdit";
    case Kind::CommentDelete: return "CommentDelete";
    case Kind::NoteEdit: return "NoteEdit";
    case Kind::Legend: return "Legend";
    case Kind::FormulaHide: return "FormulaHide";
    case Kind::FormulaShow: return "FormulaShow";
    case Kind::AuxLine: return "AuxLine";
    case Kind::AuxDelete: return "AuxDelete";
    case Kind::WindowDelete: return "WindowDelete";
    case Kind::OlderFormula: return "OlderFormula";
    case Kind::OlderDelete: return "OlderDelete";
    case Kind::OlderLayerSet: return "OlderLayerSet";
    case Kind::OlderDrawCheck: return "OlderDrawCheck";
    case Kind::Decimals: return "Decimals";
    case Kind::LayerView: return "LayerView";
    case Kind::CountRow: return "CountRow";
    case Kind::Count: return "Count";
    case Kind::MarkChange: return "MarkChange";
    case Kind::ClickMeasure: return "ClickMeasure";
    case Kind::ElevWall: return "ElevWall";
    case Kind::ElevColumn: return "ElevColumn";
    case Kind::ElevOpening: return "ElevOpening";
    case Kind::ElevFitting: return "ElevFitting";
    case Kind::OffsetLines: return "OffsetLines";
    case Kind::ElevStorey: return "ElevStorey";
    case Kind::ElevStoreyMember: return "ElevStoreyMember";
    case Kind::ElevStoreyDelete: return "ElevStoreyDelete";
    case Kind::SharedRefList: return "SharedRefList";
    case Kind::SharedTakeoff: return "SharedTakeoff";
    case Kind::SharedDoor: return "SharedDoor";
    case Kind::FormulaPlace: return "FormulaPlace";
    case Kind::LabelEdit: return "LabelEdit";
    case Kind::AreaDefine: return "AreaDefine";
    case Kind::AreaTakeoff: return "AreaTakeoff";
    case Kind::AreaRow: return "AreaRow";
    // Typed values.
    case Kind::TypedValue: return "TypedValue";
    // The automatic save.
    case Kind::AutoSave: return "AutoSave";
    case Kind::ZoomOutLimit: return "ZoomOutLimit";
    // Items pasted from outside text.
    case Kind::ItemPaste: return "ItemPaste";
    // Undo steps in the list.
    case Kind::ListEdits: return "ListEdits";
    case Kind::UndoMidRun: return "UndoMidRun";
    case Kind::PlaceAcross: return "PlaceAcross";
    case Kind::ShapeCopy: return "ShapeCopy";
    }
    return "?";
}

// Kinds a long run leaves out while a fault they reach is open: TOLVANE_RANDOM_EXCLUDE lists
// their names ("RoomDelete,FitPlace").
std::vector<Kind>& LeftOutKinds() {
    static std::vector<Kind> kinds;
    return kinds;
}

bool Excluded(Kind kind) {
    if (std::find(LeftOutKinds().begin(), LeftOutKinds().end(), kind) != LeftOutKinds().end()) {
        return true;
    }
    const char* list = std::getenv("TOLVANE_RANDOM_EXCLUDE");
    if (list == nullptr) {
        return false;
    }
    const std::string names = std::string(",") + list + ",";
    return names.find(std::string(",") + KindName(kind) + ",") != std::string::npos;
}

Action DrawOne(std::mt19937_64& rng);

Action Draw(std::mt19937_64& rng) {
    Action a = DrawOne(rng);
    for (int i = 0; i < 100 && Excluded(a.What); ++i) {
        a = DrawOne(rng);
    }
    return a;
}

Action DrawOne(std::mt19937_64& rng) {
    // Weights: what an estimator does most comes up most.
    static const std::pair<Kind, int> weights[] = {
        {Kind::NewRoom, 3},   {Kind::ListRange, 10}, {Kind::ListType, 6}, {Kind::RowDelete, 4},
        {Kind::FitPlace, 5},  {Kind::FitDelete, 3},  {Kind::RoomDelete, 2}, {Kind::RoomMove, 3},
        {Kind::EscMid, 4},    {Kind::Undo, 6},       {Kind::Redo, 4},     {Kind::SaveReopen, 1},
        {Kind::AutoTakeoff, 2}, {Kind::RowClear, 2}, {Kind::RowCopy, 2}, {Kind::FormulaPaste, 3},
        {Kind::Opening, 3},   {Kind::FitMove, 2},    {Kind::FitCopy, 2},  {Kind::RoomCopy, 2},
        {Kind::RoomTurn, 2},  {Kind::RoomTakeoff, 5},
        {Kind::SaveAs, 2},    {Kind::AreaChange, 3}, {Kind::Renumber, 2}, {Kind::RoomDataEdit, 3},
        {Kind::ItemCopy, 2},
        {Kind::FinishChange, 3},
        {Kind::Offset, 2},
        {Kind::Composite, 2},
        {Kind::FormulaType, 4},
        {Kind::SideCorrect, 2}, {Kind::CommentPut, 2}, {Kind::CommentEdit, 2}, {Kind::CommentDelete, 2}, {Kind::NoteEdit, 1}, {Kind::Legend, 1}, {Kind::FormulaHide, 2}, {Kind::FormulaShow, 1}, {Kind::AuxLine, 2}, {Kind::AuxDelete, 1}, {Kind::WindowDelete, 2},
        {Kind::OlderFormula, 3}, {Kind::OlderDelete, 2}, {Kind::OlderLayerSet, 2},
        {Kind::OlderDrawCheck, 1}, {Kind::Decimals, 2}, {Kind::LayerView, 2},
        {Kind::CountRow, 1}, {Kind::Count, 4}, {Kind::MarkChange, 2}, {Kind::ClickMeasure, 4},
        {Kind::ElevWall, 3}, {Kind::ElevColumn, 2}, {Kind::ElevOpening, 2}, {Kind::ElevFitting, 3}, {Kind::OffsetLines, 3},
    };
    int total = 0;
    for (const auto& [k, w] : weights) {
        total += w;
    }
    int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
    Kind kind = Kind::Undo;
    for (const auto& [k, w] : weights) {
        if (pick < w) {
            kind = k;
            break;
        }
        pick -= w;
    }
    Action a;
    a.What = kind;
    a.Room = std::uniform_int_distribution<int>(0, 11)(rng);
    a.A = std::uniform_int_distribution<int>(0, 11)(rng);
    a.B = std::uniform_int_distribution<int>(0, 5)(rng);
    switch (kind) {
    case Kind::NewRoom:
        // Any shape the plans have, the holed room too (its hole cut in the room dialog).
        a.A = a.A % 4;
        a.U = std::uniform_int_distribution<int>(40, 100)(rng) * 100.0;
        a.V = std::uniform_int_distribution<int>(40, 100)(rng) * 100.0;
        // A third of the new rooms of sizes that round at the last decimal.
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            std::uniform_int_distribution<int> odd(0, static_cast<int>(std::size(OddSizes)) - 1);
            a.U = OddSizes[odd(rng)];
            a.V = OddSizes[odd(rng)];
        }
        // Half the rectangles measure their floor in the room command's own takeoff, by a
        // range from the room's first corner.
        if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
            a.W = std::uniform_int_distribution<int>(5, 10)(rng) * 0.05;
            a.Z = std::uniform_int_distribution<int>(5, 10)(rng) * 0.05;
        }
        break;
    case Kind::ListRange:
        a.A = a.A % 4;
        a.B = a.B % 2;
        a.U = Fraction(rng, 0.05, 0.45);
        a.W = Fraction(rng, 0.55, 0.95);
        a.V = Fraction(rng, 0.05, 0.45);
        a.Z = Fraction(rng, 0.55, 0.95);
        break;
    case Kind::ListType: {
        a.A = a.A % 4;
        a.B = a.B % 2;
        static const char16_t* const heights[] = {u"2.4", u"2.7", u"3", u"2.45", u"2.5"};
        static const char16_t* const factors[] = {u"1.5", u"2", u"0.5", u"1", u"3", u"1.25"};
        a.Text = a.B == 0 ? heights[std::uniform_int_distribution<int>(0, 4)(rng)]
                          : factors[std::uniform_int_distribution<int>(0, 5)(rng)];
        break;
    }
    case Kind::RowDelete:
        break;
    case Kind::FitPlace:
        a.U = Fraction(rng, 0.15, 0.85);
        break;
    case Kind::EscMid:
        a.A = a.A % 4;
        break;
    case Kind::RowClear:
    case Kind::RowCopy:
        break;
    case Kind::FormulaPaste:
        a.A = a.A % 4;
        a.B = std::uniform_int_distribution<int>(0, 3)(rng);
        break;
    case Kind::Opening: {
        a.U = Fraction(rng, 0.1, 0.4);
        a.W = Fraction(rng, 0.5, 0.9);
        static const char16_t* const heights[] = {u"2000", u"1200", u"900", u"1235"};
        a.Text = heights[std::uniform_int_distribution<int>(0, 3)(rng)];
        break;
    }
    case Kind::FitMove:
    case Kind::FitCopy:
        a.U = Fraction(rng, 0.15, 0.85);
        break;
    case Kind::SaveAs:
        a.A = a.A % 3;
        break;
    case Kind::AreaChange:
        a.A = a.A % 3;
        a.U = Fraction(rng, 0.2, 0.45);
        a.W = Fraction(rng, 0.55, 0.8);
        a.V = Fraction(rng, 0.2, 0.45);
        a.Z = Fraction(rng, 0.55, 0.8);
        break;
    case Kind::Renumber:
        a.A = a.A % 4;
        break;
    case Kind::RoomDataEdit:
        a.A = a.A % 3;
        break;
    case Kind::RoomTakeoff:
        a.A = a.A % 2;
        a.B = std::uniform_int_distribution<int>(0, 63)(rng);
        break;
    case Kind::ItemCopy:
        a.B = std::uniform_int_distribution<int>(0, 14)(rng);
        break;
    case Kind::Composite:
        a.A = a.A % 2;
        a.U = Fraction(rng, 0.05, 0.45);
        a.W = Fraction(rng, 0.55, 0.95);
        a.V = Fraction(rng, 0.05, 0.45);
        a.Z = Fraction(rng, 0.55, 0.95);
        break;
    case Kind::Offset: {
        a.A = a.A % 4;
        a.B = a.B % 2;
        static const char16_t* const amounts[] = {u"300", u"500", u"800"};
        a.Text = amounts[std::uniform_int_distribution<int>(0, 2)(rng)];
        break;
    }
    case Kind::FinishChange: {
        // Half of the changes keep the part (the other finish), half go to another part.
        const int from = a.A % 4;
        const int to = std::uniform_int_distribution<int>(0, 1)(rng) == 0
                           ? from
                           : (from + std::uniform_int_distribution<int>(1, 3)(rng)) % 4;
        a.A = from + 4 * to + 16 * std::uniform_int_distribution<int>(0, 1)(rng);
        // A third of them by 拾い変更 on the drawing.
        a.A += std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 32 : 0;
        break;
    }
    case Kind::FormulaType: {
        // Terms added or a first term retyped, sizes that round at the last decimal among
        // them; a fifth of the texts the list must refuse (negative, unreadable). Any part's
        // measured row: a room's rows of one part are seldom measured.
        a.A = 8 + a.A % 4;
        static const char16_t* const texts[] = {
            u"@+1.235*0.85", u"@+0.125",     u"@-0.005",   u"^3.85*5.70", u"^(3.85+1.235)*2.45",
            u"^12.345",      u"@+2*1.235",   u"^4.615",    u"0-5",        u"@-99999",
            u"3.85*(5.70",   u"3.85**2",     u"^0.005*0.5"};
        a.Text = texts[std::uniform_int_distribution<int>(0, std::size(texts) - 1)(rng)];
        break;
    }
    // Drafting aids and the side correction.
    case Kind::SideCorrect: {
        a.U = std::uniform_int_distribution<int>(40, 90)(rng) * 100.0;
        a.V = std::uniform_int_distribution<int>(40, 90)(rng) * 100.0;
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
            std::uniform_int_distribution<int> odd(0, static_cast<int>(std::size(OddSizes)) - 1);
            a.U = std::min(OddSizes[odd(rng)], 9000.0);
            a.V = std::min(OddSizes[odd(rng)], 9000.0);
        }
        static const double deltas[] = {0.05, -0.1, 0.25, 0.125, -0.035, 0.5};
        a.W = deltas[std::uniform_int_distribution<int>(0, 5)(rng)];
        break;
    }
    case Kind::CommentPut: {
        static const char16_t* const texts[] = {u"段差あり", u"床張替え範囲", u"A-1",
                                                u"要確認箇所", u"既存のまま"};
        a.Text = texts[std::uniform_int_distribution<int>(0, 4)(rng)];
        a.U = Fraction(rng, 0.1, 0.6);
        a.V = Fraction(rng, 0.1, 0.7);
        break;
    }
    case Kind::CommentEdit:
    case Kind::NoteEdit: {
        // Texts a room label may take too (the edit renames the room).
        static const char16_t* const texts[] = {u"会議室", u"倉庫", u"廊下", u"書庫", u"要確認"};
        a.Text = texts[std::uniform_int_distribution<int>(0, 4)(rng)];
        break;
    }
    case Kind::Legend:
        a.U = Fraction(rng, 0.0, 0.3);
        a.W = Fraction(rng, 0.6, 1.0);
        a.V = Fraction(rng, 0.0, 0.3);
        a.Z = Fraction(rng, 0.6, 1.0);
        break;
    case Kind::AuxLine:
        a.U = Fraction(rng, 0.05, 0.45);
        a.W = Fraction(rng, 0.55, 0.95);
        a.V = Fraction(rng, 0.05, 0.45);
        a.Z = Fraction(rng, 0.55, 0.95);
        break;
    case Kind::OlderFormula: {
        // Sizes that round at the last decimal, additions, and formulas the list refuses.
        static const char16_t* const formulas[] = {u"3.85*5.70", u"1.235*2.40", u"4.235*6.125",
                                                   u"5.765+7.335", u"+1.235*0.50", u"+3.85",
                                                   u"+0.615*2", u"12", u"0-5", u"2.5-7.35",
                                                   u"3.85*"};
        a.Text = formulas[std::uniform_int_distribution<int>(0, std::size(formulas) - 1)(rng)];
        break;
    }
    case Kind::OlderDelete:
    case Kind::OlderDrawCheck:
        a.U = Fraction(rng, 0.0, 1.0);
        a.V = Fraction(rng, 0.0, 1.0);
        break;
    case Kind::OlderLayerSet:
        a.Z = Fraction(rng, 0.0, 0.95);
        break;
    case Kind::Decimals: {
        a.A = a.A % 4;
        static const char16_t* const decimals[] = {u"2", u"3", u"3", u"2", u"4"};
        a.Text = decimals[std::uniform_int_distribution<int>(0, 4)(rng)];
        break;
    }
    case Kind::LayerView:
        a.A = a.A % 3;
        a.B = a.B % 2;
        break;
    case Kind::Count:
    case Kind::ClickMeasure: {
        a.A = std::uniform_int_distribution<int>(0, 9)(rng);
        a.B = std::uniform_int_distribution<int>(0, 3)(rng);
        a.U = Fraction(rng, 0.1, 0.4);
        a.V = Fraction(rng, 0.2, 0.8);
        a.W = Fraction(rng, 0, 1);
        a.Z = Fraction(rng, 0, 1);
        // Mostly the count as clicked; some typed: a product, 0, a fraction, one above the
        // limit and one below 0 (refused).
        static const char16_t* const formulas[] = {u"",  u"",    u"",      u"",   u"2*2",
                                                   u"0", u"0.4", u"40000", u"0-2"};
        if (kind == Kind::Count) {
            a.Text = formulas[std::uniform_int_distribution<int>(0, 8)(rng)];
        }
        break;
    }
    case Kind::MarkChange:
        a.A = std::uniform_int_distribution<int>(0, 23)(rng);
        a.B = std::uniform_int_distribution<int>(0, 9)(rng);
        a.U = Fraction(rng, 0, 1);
        break;
    case Kind::ElevWall:
    case Kind::ElevColumn:
    case Kind::ElevOpening:
    case Kind::ElevFitting:
        a.U = Fraction(rng, 0.05, 0.45);
        a.W = Fraction(rng, 0.55, 0.95);
        a.V = Fraction(rng, 0.05, 0.45);
        a.Z = Fraction(rng, 0.3, 0.95);
        if (kind == Kind::ElevWall) {
            a.Z = Fraction(rng, 0.55, 0.95);
        }
        break;
    case Kind::OffsetLines: {
        a.A = a.A % 4;
        a.B = a.B % 4;
        static const char16_t* const amounts[] = {u"300", u"125", u"50", u"235"};
        a.Text = amounts[std::uniform_int_distribution<int>(0, 3)(rng)];
        a.U = Fraction(rng, 0.0, 0.95);
        a.W = Fraction(rng, 0.0, 0.95);
        break;
    }
    default:
        break;
    }
    return a;
}

// Runs a session; `next` gives the actions: the generator draws them, a replay hands out the
// list. Every failure, the harness's and gtest's included, ends the session with a message.
template <class Next>
Outcome RunSession(const Plan& plan, Next&& next, bool generated) {
    Outcome o;
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        try {
            Session session(plan);
            session.SetReporter(&results);
            try {
                session.Open();
            } catch (const SessionFailure& e) {
                o.Failed = true;
                o.Message = std::string("while the plan was made: ") + e.what();
                return o;
            }
            Action a;
            while (next(a)) {
                std::string done;
                bool ran = false;
                try {
                    ran = session.Step(a, done);
                } catch (const SessionFailure& e) {
                    o.Actions.push_back(a);
                    o.Log.push_back(Describe(a));
                    o.Failed = true;
                    o.FailedAt = static_cast<int>(o.Actions.size()) - 1;
                    o.Message = e.what() + session.ToldDuringAction();
                    return o;
                }
                // A skipped action is kept too: it may have gone as far as a dialog and its
                // Cancel, which the program can remember (the room a room command picked), so a
                // replay without it would be another session.
                o.Actions.push_back(a);
                o.Log.push_back(ran ? done : "(skipped) " + Describe(a));
                if (generated && !ran) {
                    next.Redraw();
                }
            }
            try {
                session.Finish();
            } catch (const SessionFailure& e) {
                o.Failed = true;
                o.Message = std::string("at the end: ") + e.what();
                return o;
            }
        } catch (const std::exception& e) {
            o.Failed = true;
            o.Message = std::string("exception: ") + e.what();
        }
    }
    if (!o.Failed) {
        for (int i = 0; i < results.size(); ++i) {
            if (results.GetTestPartResult(i).failed()) {
                o.Failed = true;
                o.Message = std::string("failure when the session closed: ") +
                            results.GetTestPartResult(i).message();
                break;
            }
        }
    }
    return o;
}

// The first words of a failure, by which a shrunk run must fail the same way.
std::string Category(const std::string& message) {
    const std::size_t end = message.find_first_of(":\n");
    std::string head = message.substr(0, end);
    // "failures in <step>" names the step; only the kind of failure counts.
    for (const char* kind : {"failures in", "audit rule", "refused action", "cancelled command",
                             "the output file", "exception", "an undo step that changes nothing",
                             "a refused action recorded", "a viewing or cancelled action"}) {
        if (head.rfind(kind, 0) == 0) {
            return head.substr(0, std::string(kind).size() + (std::string(kind) == "audit rule" ? 2 : 0));
        }
    }
    return head;
}

} // namespace

std::string Code(const Action& a) {
    std::ostringstream s;
    s << "{Kind::" << KindName(a.What) << ", " << a.Room << ", " << a.A << ", "
      << a.B << ", " << Num(a.U) << ", " << Num(a.V) << ", " << Num(a.W) << ", " << Num(a.Z)
      << ", u\"" << EscapedValue(a.Text) << "\"}";
    return s.str();
}

std::string Describe(const Action& a) {
    switch (a.What) {
    case Kind::NewRoom: return "new room";
    case Kind::ListRange: return std::string("list 拾い設定 ") + PartNames[a.A % 4];
    case Kind::ListType: return "list typed " + Utf8(a.Text);
    case Kind::RowDelete: return std::string("list row delete ") + RowPartName(a);
    case Kind::FitPlace: return "fitting placed";
    case Kind::FitDelete: return "fitting deleted";
    case Kind::RoomDelete: return "room deleted";
    case Kind::RoomMove: return "room moved";
    case Kind::EscMid: return "Esc in a command";
    case Kind::Undo: return "undo";
    case Kind::Redo: return "redo";
    case Kind::SaveReopen: return "save and reopen";
    case Kind::AutoTakeoff: return "automatic takeoff";
    case Kind::RowClear: return std::string("list row clear ") + RowPartName(a);
    case Kind::RowCopy: return std::string("list row copy ") + RowPartName(a);
    case Kind::FormulaPaste: return "list formula copy and paste";
    case Kind::Opening: return "list opening";
    case Kind::FitMove: return "fitting moved";
    case Kind::FitCopy: return "fitting copied";
    case Kind::RoomCopy: return "room copied and pasted";
    case Kind::RoomTurn: return "room turned";
    case Kind::RoomTakeoff: return "room takeoff";
    case Kind::SaveAs: return "save as";
    case Kind::AreaChange: return "room area change";
    case Kind::Renumber: return "room number batch edit";
    case Kind::RoomDataEdit: return "room data edit";
    case Kind::ItemCopy: return "list item copy and paste";
    case Kind::Offset: return std::string("list offset posting ") + PartNames[a.A % 4];
    case Kind::Composite: return a.A % 2 == 0 ? "composite handrail" : "composite balcony";
    case Kind::ElevWall: return "elevation wall";
    case Kind::ElevColumn: return "elevation composite column";
    case Kind::ElevOpening: return "elevation composite opening";
    case Kind::ElevFitting: return "elevation fitting";
    case Kind::ElevStorey: return "elevation storey's wall";
    case Kind::ElevStoreyMember: return "the same member on an elevation storey";
    case Kind::ElevStoreyDelete: return "an elevation storey's member deleted";
    case Kind::AreaDefine: return "new area (room, 雑領域 or 外部領域) with 加算・減算";
    case Kind::AreaTakeoff: return "room takeoff on an area";
    case Kind::AreaRow: return "an area's row measured, typed or deleted";
    case Kind::OffsetLines:
        return std::string("list offset posting by picked lines ") + PartNames[a.A % 4];
    case Kind::FinishChange:
        return std::string((a.A / 32) % 2 == 1 ? "拾い変更 " : "list 仕上げ変更 ") +
               PartNames[a.A % 4] + " to " + PartNames[(a.A / 4) % 4] + " " +
               Utf8(FinishCodes[(a.A / 16) % 2]);
    case Kind::FormulaType: return "list formula typed " + Utf8(a.Text);
    case Kind::SideCorrect: return "new room with a side corrected";
    case Kind::CommentPut: return "comment placed";
    case Kind::CommentEdit: return "comment edited";
    case Kind::CommentDelete: return "comment deleted";
    case Kind::NoteEdit: return "note edited";
    case Kind::Legend: return "legend placed";
    case Kind::FormulaHide: return "formula labels hidden";
    case Kind::FormulaShow: return "formula labels shown";
    case Kind::AuxLine: return "auxiliary line";
    case Kind::AuxDelete: return "auxiliary line deleted";
    case Kind::WindowDelete: return "削除 by a window";
    case Kind::OlderFormula: return "older list formula " + Utf8(a.Text);
    case Kind::OlderDelete: return a.U < 0.3 ? "older list delete cancelled" : "older list delete";
    case Kind::OlderLayerSet: return "older list layer set";
    case Kind::OlderDrawCheck: return "older list 図面確認";
    case Kind::Decimals: return "decimals " + Utf8(a.Text);
    case Kind::LayerView: return "layer display set " + std::to_string(a.A % 3 + 1);
    case Kind::CountRow: return "list count row added";
    case Kind::Count: return "list count by clicks";
    case Kind::MarkChange: return "list mark dialog";
    case Kind::ClickMeasure: return "list click measuring";
    case Kind::SharedRefList: return std::string("list 参照計測 with shared sides ") + PartNames[a.A % 3];
    case Kind::SharedTakeoff:
        return a.A % 2 == 0 ? "room takeoff of the skirting with shared sides"
                            : "room takeoff of the wall with shared sides";
    case Kind::SharedDoor:
        return (a.B / 2) % 2 == 0 ? "door by 建具複壁 on a shared wall" : "door by 建具 on a shared wall";
    case Kind::FormulaPlace: return a.Z >= 0.5 ? "older list 計算式配置" : "list 計算式配置";
    case Kind::LabelEdit:
        return (a.B / 5) % 2 == 1 ? "room label edited" : "formula label edited";
    // Typed values.
    case Kind::TypedValue:
        return std::string("typed \"") + ShownValue(a.Text) + "\" into " + TypedDialogName(a.A);
    // The automatic save.
    case Kind::AutoSave:
        return a.A % 2 == 1 ? "automatic save, then reopened" : "automatic save";
    case Kind::ZoomOutLimit: return "縮小 to the limit, saved and reopened";
    case Kind::ItemPaste: return "項目貼付 of text edited outside the program";
    // Undo steps in the list.
    case Kind::ListEdits: return "list edits in one showing, undone and redone";
    case Kind::UndoMidRun: return std::string("UNDO in the middle of ") + MidRunName(a.A);
    case Kind::PlaceAcross: return "a source across its wall's edge";
    case Kind::ShapeCopy: return "柱・梁型コピー";
    }
    return "?";
}

Plan PlanOf(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Plan plan;
    const int rooms = std::uniform_int_distribution<int>(2, 4)(rng);
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    std::shuffle(order.begin(), order.end(), rng);
    for (int i = 0; i < rooms; ++i) {
        PlanRoom r;
        // Every plan has its point rows, its arc room and its hole, as far as its rooms go.
        r.Kind = static_cast<PlanRoom::Shape>(
            i < 4 ? (i + std::uniform_int_distribution<int>(0, 3)(rng)) % 4 : 0);
        r.Slot = order[static_cast<std::size_t>(i)];
        r.Width = std::uniform_int_distribution<int>(40, 100)(rng) * 100.0;
        r.Height = std::uniform_int_distribution<int>(40, 100)(rng) * 100.0;
        plan.Rooms.push_back(r);
    }
    return plan;
}

namespace {

// The plan a generated run of the seed draws: most seeds on the shipped data folder, and half
// the rooms of sizes that round at the last decimal. Drawn from a stream of its own, so that
// the older plan (which the older scenarios replay) stays as it was.
Plan CurrentPlanOf(std::uint64_t seed) {
    Plan plan = PlanOf(seed);
    std::mt19937_64 rng(seed * 0x2545f4914f6cdd1dULL + 17);
    plan.Shipped = std::uniform_int_distribution<int>(0, 4)(rng) != 0;
    std::uniform_int_distribution<int> odd(0, static_cast<int>(std::size(OddSizes)) - 1);
    for (PlanRoom& r : plan.Rooms) {
        if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
            r.Width = OddSizes[odd(rng)];
            r.Height = OddSizes[odd(rng)];
        }
    }
    // A fifth of the seeds an elevation of the rooms' walls, each a rectangle as wide as the
    // room and a storey high; from a stream of its own, so that the plans stay as they were.
    std::mt19937_64 storeyStream(seed * 0x9fb21c651e98df25ULL + 45);
    plan.Elevation = std::uniform_int_distribution<int>(0, 4)(storeyStream) == 0;
    if (plan.Elevation) {
        // On the program's own data: its hatch patterns are what the elevation's walls are
        // hatched with.
        plan.Shipped = true;
        static const double storeys[] = {2400, 2700, 3000, 2450, 3235};
        for (PlanRoom& r : plan.Rooms) {
            r.Kind = PlanRoom::Rectangle;
            r.Height = storeys[std::uniform_int_distribution<int>(0, 4)(storeyStream)];
        }
    }
    // A quarter of the other seeds from 9,000,000 up offices along a corridor, sharing their
    // sides, on the program's own data, with the reference option on or off; the plan's rooms
    // of the lower row of slots give way to them. From a stream of its own, and only on seeds
    // above those the kept scenarios and the fixed seeds replay, whose plans stay as they were.
    std::mt19937_64 sharedStream(seed * 0xbf58476d1ce4e5b9ULL + 101);
    if (seed >= 9000000 && !plan.Elevation &&
        std::uniform_int_distribution<int>(0, 3)(sharedStream) == 0) {
        plan.Shipped = true;
        plan.Shared = shared::Corridor(sharedStream, SlotX(0), SlotY(0), SlotY(0) + SlotSize);
        plan.RefOption = std::uniform_int_distribution<int>(0, 1)(sharedStream);
        std::erase_if(plan.Rooms, [](const PlanRoom& r) { return r.Slot < 3; });
    }
    // A quarter of the other seeds define outside areas, miscellaneous areas and rooms with
    // holes and additions: their catalogue has the miscellaneous items to measure.
    plan.MiscItems = !plan.Elevation && areas::DrawsAreas(seed);
    return plan;
}

} // namespace

// The plan a generated run of the seed draws now: an eighth of the seeds that draw no
// elevation start as a new user does, from a picture of the plan imported right after a first
// start, on the program's own data; from a stream of its own. Apart from CurrentPlanOf, whose
// plans the older scenarios replay.
Plan GeneratedPlanOf(std::uint64_t seed) {
    Plan plan = CurrentPlanOf(seed);
    std::mt19937_64 importStream(seed * 0xbf58476d1ce4e5b9ULL + 61);
    if (!plan.Elevation && std::uniform_int_distribution<int>(0, 7)(importStream) == 0) {
        plan.FirstImport = true;
        plan.Shipped = true;
    }
    return plan;
}

namespace {
// The actions of a generated run: drawn from the seed's own stream after the plan.
struct Drawer {
    explicit Drawer(std::uint64_t seed, bool elevation = false, int sharedRooms = 0)
        : rng(seed ^ 0x9e3779b97f4a7c15ULL), storeyRng(seed * 0xd1b54a32d192ed03ULL + 7),
          typedRng(seed * 0xa0761d6478bd642fULL + 59), storeys(elevation),
          sharedRng(seed * 0x94d049bb133111ebULL + 29), sharedRooms(sharedRooms),
          areaRng(areas::AreaStream(seed)), areas(!elevation && areas::DrawsAreas(seed)),
          followRng(seed * 0x8cb92ba72f3d8dd7ULL + 31),
          autoSaveRng(seed * 0xe7037ed1a0b428dbULL + 67),
          viewRng(seed * 0xe7037ed1a0b428dbULL + 83),
          pasteRng(seed * 0xe7037ed1a0b428dbULL + 101),
          stepsRng(seed * 0x2545f4914f6cdd1dULL + 67),
          placeRng(seed * 0x2545f4914f6cdd1dULL + 113) {
        count = std::uniform_int_distribution<int>(30, 60)(rng);
        follows = !elevation && std::uniform_int_distribution<int>(0, 2)(followRng) == 0;
    }
    bool operator()(Action& a) {
        // A sequence of edits that follow one another, between the seed's own actions: they
        // do not count among them, so that those stay the seed's.
        following = false;
        // The automatic save firing between two of the seed's actions, from a stream of its own
        // and not counted among them either (a skipped one is no redraw of the seed's).
        if (done > 0 && done < count && !Excluded(Kind::AutoSave) &&
            std::uniform_int_distribution<int>(0, 11)(autoSaveRng) == 0) {
            a = {Kind::AutoSave, 0, std::uniform_int_distribution<int>(0, 3)(autoSaveRng), 0,
                 0, 0, 0, 0, u""};
            following = true;
            return true;
        }
        if (follows && followPending.empty() && done < count &&
            std::uniform_int_distribution<int>(0, 9)(followRng) == 0) {
            FollowUps(followRng, followPending);
        }
        if (!followPending.empty()) {
            a = followPending.front();
            followPending.erase(followPending.begin());
            following = true;
            return true;
        }
        // Now and then the view zoomed out to its limit, saved and reopened there: from a
        // stream of its own and over the seed's own count, so that the seed's actions stay.
        if (done < count && !Excluded(Kind::ZoomOutLimit) &&
            std::uniform_int_distribution<int>(0, 79)(viewRng) == 0) {
            a = {Kind::ZoomOutLimit, std::uniform_int_distribution<int>(0, 11)(viewRng), 0, 0,
                 0, 0, 0, 0, u""};
            following = true;
            return true;
        }
        if (done >= count) {
            return false;
        }
        ++done;
        if (pending.empty() && storeys && !Excluded(Kind::ElevStorey) &&
            std::uniform_int_distribution<int>(0, 5)(storeyRng) == 0) {
            Storeys();
        }
        if (pending.empty() && sharedRooms > 0 &&
            std::uniform_int_distribution<int>(0, 4)(sharedRng) == 0) {
            Shared();
        }
        // Areas with holes and additions, outside and miscellaneous areas, from their own
        // stream and over the seed's own count: the seed's other actions all come as before.
        if (pending.empty() && areas && areaRuns < 2 && !Excluded(Kind::AreaDefine) &&
            std::uniform_int_distribution<int>(0, 7)(areaRng) == 0) {
            pending = areas::Actions(areaRng);
            count += static_cast<int>(pending.size());
            ++areaRuns;
        }
        // A value typed into a dialog field, one action in eight of a plan's (the elevations'
        // dialogs are others): drawn from a stream of its own.
        if (pending.empty() && !storeys && !Excluded(Kind::TypedValue) &&
            std::uniform_int_distribution<int>(0, 7)(typedRng) == 0) {
            a = DrawTypedValue(typedRng);
            return true;
        }
        // Items pasted from text edited outside the program, one action in twelve of a plan's:
        // from a stream of its own, as the typed values.
        if (pending.empty() && !storeys && !Excluded(Kind::ItemPaste) &&
            std::uniform_int_distribution<int>(0, 11)(pasteRng) == 0) {
            a = DrawItemPaste(pasteRng);
            return true;
        }
        // The list's undo steps, one action in ten of a plan's, from a stream of their own.
        if (pending.empty() && !storeys && std::uniform_int_distribution<int>(0, 9)(stepsRng) == 0) {
            Action steps = DrawListSteps(stepsRng);
            if (!Excluded(steps.What)) {
                a = steps;
                return true;
            }
        }
        // Sources that meet, lie across an edge or are copied elsewhere, from a stream of their
        // own over the seed's own count.
        if (pending.empty() && !Excluded(Kind::PlaceAcross) &&
            std::uniform_int_distribution<int>(0, 9)(placeRng) == 0) {
            pending = placement::Actions(placeRng, storeys);
            count += static_cast<int>(pending.size());
        }
        if (!pending.empty()) {
            a = pending.front();
            pending.erase(pending.begin());
            return true;
        }
        a = Draw(rng);
        return true;
    }
    // An elevation of two or three storeys, each a wall row of its own, with the same member
    // on each, and often one of them deleted: drawn from a stream of its own, so that the
    // other actions of a seed stay as they were.
    void Storeys() {
        std::mt19937_64& r = storeyRng;
        const int room = std::uniform_int_distribution<int>(0, 11)(r);
        const int n = std::uniform_int_distribution<int>(2, 3)(r);
        for (int i = 0; i < n; ++i) {
            pending.push_back({Kind::ElevStorey, room, i, n, 0, 0, 0, 0, u""});
        }
        const int kind = std::uniform_int_distribution<int>(0, 3)(r);
        const int size = std::uniform_int_distribution<int>(0, 2)(r);
        const double u = Fraction(r, 0.05, 0.6), v = Fraction(r, 0.1, 0.6);
        for (int i = 0; i < n; ++i) {
            pending.push_back(
                {Kind::ElevStoreyMember, room, i, n + 10 * kind + 100 * size, u, v, 0, 0, u""});
        }
        if (std::uniform_int_distribution<int>(0, 2)(r) != 0) {
            const int storey = std::uniform_int_distribution<int>(0, n - 1)(r);
            const int older = std::uniform_int_distribution<int>(0, 1)(r);
            pending.push_back(
                {Kind::ElevStoreyDelete, room, storey, n + 10 * kind + 1000 * older, 0, 0, 0, 0, u""});
        }
    }
    // On rooms that share sides: a room (of the corridor's, which are made first) and its
    // neighbour measured by reference picks on their shared sides, a door on the wall between
    // them, and often that door deleted, copied or moved, one of the rooms deleted or copied, or
    // the step undone. Drawn from a stream of their own, so that the other actions of a seed
    // stay as they were.
    void Shared() {
        std::mt19937_64& r = sharedRng;
        auto pick = [&r](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
        const int room = pick(0, sharedRooms - 1);
        // The next office, or the corridor (the first room).
        const int neighbour = room == 0 || pick(0, 1) == 0 ? (room + 1) % sharedRooms : 0;
        const double u = Fraction(r, 0, 1);
        switch (pick(0, 3)) {
        case 0:
        case 1: {
            // Both rooms' walls by reference on every side (and half the time the room's
            // skirting too, which a door through the wall leaves as it is), the door between
            // them.
            for (const int which : {room, neighbour}) {
                if (pick(0, 1) == 0) {
                    pending.push_back({Kind::SharedTakeoff, which, 1, 63 + 64 * pick(0, 2), u, 0, 0, 0, u""});
                } else {
                    pending.push_back({Kind::SharedRefList, which, 2, 63 + 64 * pick(0, 2), u, 0, 0, 0, u""});
                }
            }
            if (pick(0, 1) == 0) {
                pending.push_back({Kind::SharedRefList, room, 1, 63, u, 0, 0, 0, u""});
            }
            pending.push_back({Kind::SharedDoor, room, pick(0, 7), pick(0, 3), Fraction(r, 0.1, 0.9), 0, 0, 0, u""});
            // After it the door deleted, copied or moved, the step undone, or either room
            // deleted or copied with the door on its side.
            static const Kind after[] = {Kind::FitDelete, Kind::FitCopy,    Kind::FitMove,
                                         Kind::Undo,      Kind::RoomDelete, Kind::RoomCopy};
            if (pick(0, 2) != 0) {
                const Kind next = after[pick(0, 5)];
                const bool ofRoom = next == Kind::RoomDelete || next == Kind::RoomCopy;
                const int which = ofRoom && pick(0, 1) == 1 ? neighbour : room;
                pending.push_back({next, which, pick(0, 11), pick(0, 5), Fraction(r, 0.15, 0.85), 0, 0, 0, u""});
            }
            break;
        }
        case 2:
            // A neighbour measured first, then the room by reference on their shared sides.
            pending.push_back({Kind::SharedRefList, neighbour, pick(0, 2), pick(0, 255), u, 0, 0, 0, u""});
            pending.push_back({Kind::SharedRefList, room, pick(0, 2), pick(0, 255), Fraction(r, 0, 1), 0, 0, 0, u""});
            break;
        default:
            pending.push_back({Kind::SharedTakeoff, neighbour, pick(0, 1), pick(0, 255), u, 0, 0, 0, u""});
            pending.push_back({Kind::SharedTakeoff, room, pick(0, 1), pick(0, 255), Fraction(r, 0, 1), 0, 0, 0, u""});
            break;
        }
    }
    // The last action did not apply: it does not count.
    void Redraw() {
        if (following) {
            return;
        }
        if (++redraws < 200) {
            --done;
        }
    }
    std::mt19937_64 rng;
    std::mt19937_64 storeyRng;
    std::mt19937_64 typedRng;
    bool storeys = false;
    std::mt19937_64 sharedRng;
    int sharedRooms = 0;
    std::mt19937_64 areaRng;
    bool areas = false;
    int areaRuns = 0;
    std::vector<Action> pending;
    int count = 0;
    int done = 0;
    int redraws = 0;
    // The sequences of edits that follow one another (a third of the plan seeds draw them).
    std::mt19937_64 followRng;
    bool follows = false;
    bool following = false;
    std::vector<Action> followPending;
    // The automatic save between actions (RandomSessionsAutoSave.inc).
    std::mt19937_64 autoSaveRng;
    // The view zoomed out to its limit.
    std::mt19937_64 viewRng;
    // The item pastes from outside text.
    std::mt19937_64 pasteRng;
    // The list's undo steps.
    std::mt19937_64 stepsRng;
    std::mt19937_64 placeRng;
};
struct Lister {
    const std::vector<Action>* actions;
    std::size_t next = 0;
    bool operator()(Action& a) {
        if (next >= actions->size()) {
            return false;
        }
        a = (*actions)[next++];
        return true;
    }
    void Redraw() {}
};
} // namespace

void LeaveOut(std::vector<Kind> kinds) { LeftOutKinds() = std::move(kinds); }

Outcome RunSeed(std::uint64_t seed) {
    const Plan plan = GeneratedPlanOf(seed);
    Drawer drawer(seed, plan.Elevation, static_cast<int>(plan.Shared.size()));
    return RunSession(plan, drawer, true);
}

Outcome Replay(std::uint64_t seed, const std::vector<Action>& actions, bool wallHeights,
               bool current) {
    Lister lister{&actions};
    Plan plan = current ? CurrentPlanOf(seed) : PlanOf(seed);
    plan.WallHeights = wallHeights;
    return RunSession(plan, lister, false);
}

Outcome ReplayGenerated(std::uint64_t seed, const std::vector<Action>& actions) {
    Lister lister{&actions};
    return RunSession(GeneratedPlanOf(seed), lister, false);
}

std::vector<Action> Shrink(std::uint64_t seed, const Outcome& failed, int budget) {
    std::vector<Action> best = failed.Actions;
    if (failed.FailedAt >= 0) {
        best.resize(static_cast<std::size_t>(failed.FailedAt) + 1);
    }
    const std::string category = Category(failed.Message);
    auto stillFails = [&](const std::vector<Action>& candidate) {
        if (budget-- <= 0) {
            return false;
        }
        const Outcome o = ReplayGenerated(seed, candidate);
        return o.Failed && Category(o.Message) == category;
    };
    // Chunks first, halving their size; then single actions, until nothing more can go.
    for (std::size_t chunk = std::max<std::size_t>(best.size() / 2, 1); chunk >= 1 && budget > 0;) {
        bool progress = false;
        for (std::size_t start = 0; start < best.size() && budget > 0;) {
            std::vector<Action> candidate = best;
            const std::size_t end = std::min(start + chunk, candidate.size());
            candidate.erase(candidate.begin() + static_cast<long>(start),
                            candidate.begin() + static_cast<long>(end));
            if (stillFails(candidate)) {
                best = candidate;
                progress = true;
            } else {
                start += chunk;
            }
        }
        if (chunk == 1 && !progress) {
            break;
        }
        if (chunk > 1) {
            chunk /= 2;
        }
    }
    return best;
}

std::string Report(std::uint64_t seed, const Outcome& failed, const std::vector<Action>& shrunk) {
    std::ostringstream s;
    s << "random session " << seed << " failed";
    if (failed.FailedAt >= 0) {
        s << " after action " << failed.FailedAt + 1;
    }
    s << ":\n  " << failed.Message << "\n";
    s << "the session's plan" << (CurrentPlanOf(seed).Shipped ? " (shipped data)" : "")
      << (CurrentPlanOf(seed).Elevation ? " (elevation)" : "")
      << (GeneratedPlanOf(seed).Shared.empty()
              ? std::string()
              : " (" + std::to_string(GeneratedPlanOf(seed).Shared.size()) +
                    " rooms along a corridor, RefOption " +
                    std::to_string(GeneratedPlanOf(seed).RefOption) + ")")
      << (GeneratedPlanOf(seed).MiscItems ? " (miscellaneous items)" : "")
      << (GeneratedPlanOf(seed).FirstImport ? " (first import from a picture)" : "") << ":";
    for (const PlanRoom& r : CurrentPlanOf(seed).Rooms) {
        s << " shape " << r.Kind << " slot " << r.Slot << " " << r.Width << "x" << r.Height << ";";
    }
    s << "\nthe actions it ran:\n";
    for (std::size_t i = 0; i < failed.Log.size(); ++i) {
        s << "  " << i + 1 << ". " << failed.Log[i] << "\n";
    }
    const Outcome again = ReplayGenerated(seed, shrunk);
    s << "the shortest sequence that still fails (" << shrunk.size() << " actions):\n";
    for (std::size_t i = 0; i < again.Log.size(); ++i) {
        s << "  // " << again.Log[i] << "\n";
    }
    s << "  const std::vector<Action> actions{\n";
    for (const Action& a : shrunk) {
        s << "      " << Code(a) << ",\n";
    }
    s << "  };\n  EXPECT_FALSE(ReplayGenerated(" << seed << "u, actions).Failed);\n";
    s << "  it fails with: " << again.Message << "\n";
    return s.str();
}

} // namespace sessiontest
