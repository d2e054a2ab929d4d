/*
 * Routes the pack reader's log file through the platform's private-file functions.
 */
#include "app/pack_log_files.h"

#include "data/rarpack/pack_log.h"
#include "platform/private_file.h"

void UsePackLogFiles() { SetPackLogFileAccess({OpenPrivateFile, WritePrivateFile, ClosePrivateFile}); }
