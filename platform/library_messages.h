#ifndef QUORVEX_PLATFORM_LIBRARY_MESSAGES_H
#define QUORVEX_PLATFORM_LIBRARY_MESSAGES_H

// What the libraries under the player write on standard error of their own
// accord: the sound system's complaints about its configuration (ALSA), the
// logs of SDL and of libopenmpt. A demo maker sees them only when asking for
// them; the player's own messages are not touched. Hidden until told
// otherwise, once SetLibraryMessages has been called.
void SetLibraryMessages(bool shown);
bool LibraryMessagesShown();

#endif
