#ifndef QUORVEX_APP_PACK_LOG_FILES_H
#define QUORVEX_APP_PACK_LOG_FILES_H

// Lets the pack reader's debug log write its file, through the system's
// private files (platform/private_file.h). Programs that read packs call it
// once at their start.
void UsePackLogFiles();

#endif
