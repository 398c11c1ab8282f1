// What the value dialogs of the grid-line and auxiliary-line commands share: a confirmed flag
// that every show starts false, set by OK and cleared by Cancel, both of which hide the dialog;
// a close box that hides it unconfirmed instead of unloading it; and the text box they take
// their values in (BlTextBox), which reports every change and hands Enter to the dialog.
#pragma once

#include "platform/forms/qt/Form.h"

#include <QLineEdit>

#include <cstdint>
#include <optional>

class QPushButton;

class BlDialog : public forms::Form {
public:
    explicit BlDialog(QWidget* parent = nullptr);

    // True when the last show ended with OK.
    bool IsOK() const { return m_bOK; }

    // OK and Cancel: the result, and the dialog hidden (a modal show returns).
    void Confirm();
    void Abandon();

protected:
    void showEvent(QShowEvent* event) override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    // Runs at every show, after the result was reset (the form's activation).
    virtual void OnActivate() {}

    // A push button at a place in twips, its click running `onClick`.
    QPushButton* AddButton(const char* name, const char16_t* caption, int left, int top, int width,
                           int height);

private:
    bool m_bOK = false;
};

// The text box of the drafting dialogs. Every change is reported (textChanged); Enter is not
// taken by the dialog's default button but reported as enterPressed, so the dialog decides
// what it does. IsTyping() is true while a key typed by the user changes the text: a dialog
// that rewrites a box into its normal form waits for the end of the typing (editingFinished)
// instead of rewriting a number half typed.
class BlTextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit BlTextBox(QWidget* parent = nullptr);
    bool IsTyping() const { return m_typing; }

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_typing = false;
};

// The whole number a box holds (rounded, halves to the even neighbour), its text rewritten to
// that number's decimal form unless the user is typing in it; nothing when the box holds no
// number or one outside the type's range (its text then stays as it is).
std::optional<std::int16_t> TakeWhole16(BlTextBox& box);
std::optional<std::int32_t> TakeWhole32(BlTextBox& box);

// The main window, the owner a command's dialog is centred on; null without one (tests).
QWidget* MainWindowOwner();

// The box's text as a std::u16string.
std::u16string TextOf(const QLineEdit& box);
