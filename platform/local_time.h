#ifndef QUORVEX_PLATFORM_LOCAL_TIME_H
#define QUORVEX_PLATFORM_LOCAL_TIME_H

#include <ctime>

// `t` as the calendar shows it in the user's time zone; false when the
// system cannot tell (a time out of its range).
bool LocalTime(std::time_t t, std::tm* out);

#endif
