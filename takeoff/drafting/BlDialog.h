// What the value dialogs of the grid-line and auxiliary-line commands share: OK and Cancel end
// the showing with the form's result and hide the dialog (every showing starts as Cancel, and
// the close box answers Cancel); the close box hides the dialog instead of unloading it, so the
// owner reads it and unloads it as after Cancel; the text box they take their values in
// (BlTextBox), which reports every change and hands Enter to the dialog; and the numbers in the
// boxes, read by the program's one field-number reader.
#pragma once

#include "platform/forms/qt/Form.h"

#include <QLineEdit>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

class BlTextBox;
class QCheckBox;
class QPushButton;

class BlDialog : public forms::Form {
public:
    explicit BlDialog(QWidget* parent = nullptr);

    // OK and Cancel: the result, and the dialog hidden (a modal show returns).
    void Confirm() { EndShow(ResultOK); }
    void Abandon() { EndShow(ResultCancel); }

protected:
    void showEvent(QShowEvent* event) override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    // Runs at every show (the form's activation).
    virtual void OnActivate() {}

    // A push button at a place in twips, its click running `onClick`.
    QPushButton* AddButton(const char* name, const char16_t* caption, int left, int top, int width,
                           int height);
    // A value box one line high, and a check box in the dialogs' left column.
    BlTextBox* AddTextBox(const char* name, int left, int top, int width);
    QCheckBox* AddCheck(const char* name, const char16_t* caption, int top);
};

// Why a scale cannot be taken for a text of that height and width (whole units, as the control
// keeps them): rounded as the edit rounds it, a size past the control's range or a size of 0
// would leave a string of no size or an invisible one. Empty when the scale can be taken.
std::u16string ScaledTextSizeRefusal(double scale, std::int32_t height, std::int32_t width);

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

// The number a box holds; a whole number of 16 or 32 bits (the nearest, halves to the even
// neighbour). Nothing when the box holds no number, or a whole number beyond its type.
std::optional<double> NumberIn(const QLineEdit& box);
std::optional<std::int16_t> Whole16In(const QLineEdit& box);
std::optional<std::int32_t> Whole32In(const QLineEdit& box);

// The same whole number, with the box's text rewritten to its decimal form unless the user is
// typing in it (then once the typing ends); a text that is no such number stays as it is.
std::optional<std::int16_t> TakeWhole16(BlTextBox& box);
std::optional<std::int32_t> TakeWhole32(BlTextBox& box);

// The main window, the owner a command's dialog is centred on; null without one (tests).
QWidget* MainWindowOwner();

// The box's text as a std::u16string.
std::u16string TextOf(const QLineEdit& box);

// The program's text rule over the enabled boxes given, in order: the first box holding a
// character code page 932 cannot hold gets the focus and the message naming the character
// (the field's name in it); false then, and the dialog stays open.
bool TextsHeld(std::initializer_list<QLineEdit*> boxes, const std::u16string& field);
