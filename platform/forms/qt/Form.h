// A form of the forms toolkit over QDialog, with the toolkit's life cycle: Load (once, runs
// the form's load handler), Show modal (through the modal seam; returns when the form hides
// or unloads) or modeless, Hide, and Unload (asks the form's QueryUnload and Unload handlers,
// either of which may refuse). Dialog forms take plain values through a setData member before
// the modal show, their buttons store the result and hide the form, and the caller reads the
// values back (GetData, public results) before it unloads the form. The object outlives an
// unload: loading it again runs the load handler again.
//
// Every form carries one dialog result, the answer of its latest showing. Each show starts it
// at ResultCancel; only the form's own buttons set anything else (EndShow, SetResult); the close
// box and Esc set it to ResultCancel. So a showing that ends in any other way than through an
// accepting button reads as Cancel, whatever an earlier showing of the same object ended with,
// and no dialog needs a flag of its own for it.
//
// Child controls carry the toolkit's control name as objectName ("cmdOK", "txtRoomName"; a
// control array member as IndexedName("cmdRet", 0) = "cmdRet(0)"), so that a test script or a
// person finds them. Geometry given in twips goes through SetTwipsGeometry.
#pragma once

#include <QDialog>
#include <QString>

#include <string_view>

#include <vector>

class QAbstractButton;
class QEventLoop;

namespace forms {

// A text of the program (UTF-16) as Qt's string.
inline QString QText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Why a form is being unloaded, as its QueryUnload handler is told.
constexpr int vbFormControlMenu = 0; // the user closed it (close box, window menu)
constexpr int vbFormCode = 1;        // the program unloaded it
constexpr int vbAppWindows = 2;      // the desktop session ends
constexpr int vbAppTaskManager = 3;  // the system ends the program
constexpr int vbFormMDIForm = 4;     // the main window that holds it closes
constexpr int vbFormOwner = 5;       // its owner form closes

class Form : public QDialog {
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Runs the load handler unless the form is loaded already.
    void Load();
    bool IsLoaded() const { return m_loaded; }
    // Loads the form if needed, sets its result to ResultCancel and shows it modally through
    // ModalSeam::Current(); returns once the form has been hidden or unloaded (by its own
    // buttons, the close box or the program).
    void ShowModal();
    // Loads the form if needed, sets its result to ResultCancel and shows it without waiting.
    void ShowModeless();
    // Hides the form; a modal show of it returns.
    void Hide();
    // Unloads the form from the program: QueryUnload (vbFormCode), then Unload; false, with
    // the form unchanged, when either handler refused. An unloaded form is hidden.
    bool Unload();

    // ---- The dialog result ----
    // Codes of the two answers every dialog knows; a dialog with more answers (retry, add,
    // subtract) gives them codes of its own above these.
    static constexpr int ResultCancel = 0;
    static constexpr int ResultOK = 1;
    // The answer of the latest showing (ResultCancel before any and while shown).
    int Result() const { return m_result; }
    bool IsOK() const { return m_result == ResultOK; }
    bool IsCancel() const { return m_result == ResultCancel; }

    // Esc presses this button (the toolkit's Cancel button), after setting the result to
    // ResultCancel; without one Esc does nothing.
    void SetCancelButton(QAbstractButton* button) { m_cancelButton = button; }
    QAbstractButton* CancelButton() const { return m_cancelButton; }

    // Used by modal seams: the event loop that waits for this form to hide.
    void PushModalLoop(QEventLoop* loop) { m_modalLoops.push_back(loop); }
    void PopModalLoop() { m_modalLoops.pop_back(); }

    void setVisible(bool visible) override;

    // Every form object that exists, in the order of creation (see LoadedForms in Screen.h).
    static const std::vector<Form*>& AllForms();

protected:
    // Sets the answer of the current showing; the form stays shown.
    void SetResult(int result) { m_result = result; }
    // Sets the answer and hides the form, which ends its modal show: what an OK or Cancel
    // button does.
    void EndShow(int result);

    // The form's handlers. Load runs at Load(); QueryUnload and Unload run at every unload,
    // from the program (vbFormCode) or from the user's close box (vbFormControlMenu), and may
    // set `cancel` to keep the form loaded.
    virtual void OnLoad() {}
    virtual void OnQueryUnload(bool& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void OnUnload(bool& cancel) { (void)cancel; }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool RunUnloadHandlers(int unloadMode);

    bool m_loaded = false;
    int m_result = ResultCancel;
    QAbstractButton* m_cancelButton = nullptr;
    std::vector<QEventLoop*> m_modalLoops;
};

// The objectName of member `index` of a control array: "name(index)".
QString IndexedName(const QString& name, int index);

// Places a widget by twips (15 per pixel): left and top within its parent, width and height.
void SetTwipsGeometry(QWidget& widget, int left, int top, int width, int height);
// Sizes a widget by twips. For a form this is its client area: the toolkit's form sizes
// include the caption and border, so a form comes out that much larger than designed, while
// its controls keep their designed places.
void SetTwipsSize(QWidget& widget, int width, int height);

} // namespace forms
