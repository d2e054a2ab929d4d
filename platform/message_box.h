#ifndef QUORVEX_PLATFORM_MESSAGE_BOX_H
#define QUORVEX_PLATFORM_MESSAGE_BOX_H

#include <string>
#include <vector>

// Modal boxes for the failures a user must see.
enum MessageButtons { kButtonsOk, kButtonsYesNo };
enum MessageIcon { kIconExclamation, kIconError, kIconInformation };
enum MessageAnswer { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

MessageAnswer ShowMessageBox(const char* caption, const char* text, MessageButtons buttons = kButtonsOk,
                             MessageIcon icon = kIconExclamation);

// Where boxes go. Interactive: a real box. NonInteractive: "CAPTION: text" on
// standard error, and a question is answered No.
enum MessageBoxMode { kMessageBoxInteractive, kMessageBoxNonInteractive };
void SetMessageBoxMode(MessageBoxMode mode);
MessageBoxMode GetMessageBoxMode();

// While one lives, every box goes into it instead of where the mode says,
// and a question gets `answer`: for tests of the code that shows boxes, and
// for fuzzing it. The latest one made takes the boxes; each hands over to
// the one before when it goes.
class MessageBoxCapture {
public:
    struct Box {
        std::string caption;
        std::string text;
        MessageButtons buttons;
        MessageIcon icon;
    };

    explicit MessageBoxCapture(MessageAnswer answer = kAnswerNo);
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    const std::vector<Box>& Boxes() const { return boxes; }
    void Clear() { boxes.clear(); }
    void Answer(MessageAnswer a) { answer = a; }

private:
    friend MessageAnswer ShowMessageBox(const char*, const char*, MessageButtons, MessageIcon);

    std::vector<Box> boxes;
    MessageAnswer answer;
    MessageBoxCapture* previous;
};

#endif
