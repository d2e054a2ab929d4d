#ifndef QUORVEX_PLATFORM_MESSAGE_BOX_H
#define QUORVEX_PLATFORM_MESSAGE_BOX_H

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

// A recorder takes every box in place of the mode above (tests).
typedef MessageAnswer (*MessageBoxRecorder)(const char* caption, const char* text, MessageButtons buttons,
                                            MessageIcon icon);
void SetMessageBoxRecorder(MessageBoxRecorder recorder);

// How many boxes were shown since start; --check uses it for its exit status.
int MessageBoxCount();

#endif
