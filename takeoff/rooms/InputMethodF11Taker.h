// A command that shows the input-method window "入力方法指定" and takes F11 for something else
// in some of its steps. F11 brings the window back after the user closed it with its close box;
// closed in a step that takes F11 otherwise, the window adds no F11 hint to the prompt.
#pragma once

class InputMethodF11Taker {
public:
    // False while the running step takes F11 for something else.
    virtual bool F11ShowsInputMethod() const = 0;

protected:
    ~InputMethodF11Taker() = default;
};
