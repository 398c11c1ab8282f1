// The candidate dialog: the rooms whose walls one click hit, stepped through by name.
#include "fittings/frmWallSelect.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Steps through the rooms one click hit and returns the confirmed one as a position in the
// caller's list, not as a record number. ChooseWallRoom runs the whole sequence: load,
// SetCandidates, modal showing, reading the answer, unload. SetCandidates has to follow the load
// because OnLoad empties the list. The step buttons change m_position, and ShowName derives the
// displayed name from it. WallCandidateCount holds the number of rooms while the user steps and
// the chosen position once OK is clicked.
constexpr char16_t NoMore[] = u"これ以上候補はありません。";

} // namespace

frmWallSelect::frmWallSelect(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmWallSelect"));
    setWindowTitle(forms::QText(u"候補選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 5400, 2520);
    setFixedSize(size());

    auto* lblMany = new QLabel(forms::QText(u"選択した範囲に複数の候補が含まれています"), this);
    lblMany->setObjectName(QStringLiteral("Label1"));
    forms::SetTwipsGeometry(*lblMany, 240, 180, 4900, 255);
    auto* lblChoose = new QLabel(forms::QText(u"選択したい候補を選びOKをｸﾘｯｸしてください。"), this);
    lblChoose->setObjectName(QStringLiteral("Label2"));
    forms::SetTwipsGeometry(*lblChoose, 240, 480, 4900, 255);
    auto* lblName = new QLabel(forms::QText(u"部屋名"), this);
    lblName->setObjectName(QStringLiteral("Label3"));
    forms::SetTwipsGeometry(*lblName, 240, 960, 735, 255);
    txtRoomName = new QLineEdit(this);
    txtRoomName->setObjectName(QStringLiteral("txtRoomName"));
    txtRoomName->setReadOnly(true);
    forms::SetTwipsGeometry(*txtRoomName, 1020, 900, 4020, 330);

    cmdBack = new QPushButton(forms::QText(u"前の候補"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    forms::SetTwipsGeometry(*cmdBack, 240, 1620, 1140, 435);
    cmdNext = new QPushButton(forms::QText(u"次の候補"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    forms::SetTwipsGeometry(*cmdNext, 1470, 1620, 1140, 435);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    forms::SetTwipsGeometry(*cmdOk, 2790, 1620, 1140, 435);
    // The user may pick another wall instead: ｷｬﾝｾﾙ (and Esc) goes back to the wall pick.
    cmdCancel = new QPushButton(forms::QText(u"ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(*cmdCancel, 4020, 1620, 1140, 435);
    for (QPushButton* button : {cmdBack, cmdNext, cmdCancel}) {
        // In Qt an auto-default button becomes the default when it takes the focus. With that off,
        // Enter still means OK after a step button was clicked.
        button->setAutoDefault(false);
    }
    cmdOk->setDefault(true);
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // WallCandidateCount still holds the number of rooms after this, so the caller has to test
    // IsOK before using it as a position.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { EndShow(ResultCancel); });
    SetCancelButton(cmdCancel);
}

void frmWallSelect::OnLoad() {
    m_position = 0;
    WallCandidateRooms.clear();
}

// Scans the layer's elements in order and stops at the first match. No current document, no "Room"
// layer and no matching element all give an empty name.
std::u16string frmWallSelect::RecNumToRoomName(std::int16_t recNum) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return {};
    }
    const std::int16_t room = mdlDevelopTools::LayerNoOfName(*doc, u"Room");
    // A negative number means there is no such layer, so there is nothing to scan.
    if (room < 0) {
        return {};
    }
    for (const std::int32_t e : doc->LayerElements(room)) {
        if (doc->GetUserAreaInt(e, RoomRecordLayout::nRecNum.Position) == recNum) {
            return doc->ReadElementStr(e, RoomRecordLayout::sRoomName.Position);
        }
    }
    return {};
}

// Sets list, count and position together: the step buttons test the position against the count,
// while ShowName tests it against the list.
void frmWallSelect::SetCandidates(const std::vector<std::int16_t>& rooms) {
    WallCandidateRooms = rooms;
    WallCandidateCount = static_cast<std::int32_t>(rooms.size());
    m_position = 0;
    ShowName();
}

void frmWallSelect::ShowName() {
    // An empty list has no valid position; record number 0 is looked up then instead of indexing
    // the vector.
    const std::int16_t rec =
        m_position >= 0 && m_position < static_cast<std::int32_t>(WallCandidateRooms.size())
            ? WallCandidateRooms[static_cast<std::size_t>(m_position)]
            : 0;
    txtRoomName->setText(QString::fromStdU16String(RecNumToRoomName(rec)));
}

// Steps first and takes the step back at the end. With three rooms, position 2 becomes 3, the
// message appears and the position returns to 2; it does not wrap round.
void frmWallSelect::cmdNext_Click() {
    ++m_position;
    if (m_position >= WallCandidateCount) {
        forms::MsgBox(NoMore, forms::vbOKOnly, u"Check");
        --m_position;
    }
    ShowName();
}

// The same at the front: position 0 becomes -1, the message appears and it is set back to 0.
void frmWallSelect::cmdBack_Click() {
    --m_position;
    if (m_position < 0) {
        forms::MsgBox(NoMore, forms::vbOKOnly, u"Check");
        m_position = 0;
    }
    ShowName();
}

// Replaces the number of rooms with the position, so the step buttons have no valid limit until
// SetCandidates runs again.
void frmWallSelect::cmdOk_Click() {
    WallCandidateCount = m_position;
    EndShow(ResultOK);
}

std::int32_t ChooseWallRoom(const std::vector<std::int16_t>& rooms) {
    // No room gives -1 and a single room gives 0, both without showing the dialog.
    if (rooms.size() <= 1) {
        return rooms.empty() ? -1 : 0;
    }
    frmWallSelect dialog;
    dialog.Load();
    dialog.SetCandidates(rooms);
    forms::SetMousePointer(forms::vbArrow);
    dialog.ShowModal();
    forms::SetMousePointer(forms::vbDefault);
    // Read before the unload and only after OK. After a cancel with three rooms the member would
    // still say 3.
    const std::int32_t chosen = dialog.IsOK() ? dialog.WallCandidateCount : -1;
    dialog.Unload();
    // The range test keeps the promise that any result other than -1 can index rooms.
    return chosen >= 0 && chosen < static_cast<std::int32_t>(rooms.size()) ? chosen : -1;
}
