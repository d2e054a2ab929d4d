/*
 * Installs a message-box recorder that ignores every message and answers each with no.
 */
#include "fuzz/entries/fuzz_entries.h"
#include "platform/message_box.h"

namespace {

MessageAnswer Discard(const char*, const char*, MessageButtons, MessageIcon) { return kAnswerNo; }

}  // namespace

void SilenceMessageBoxes() { SetMessageBoxRecorder(Discard); }
