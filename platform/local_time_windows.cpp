/*
 * Wraps localtime_s, whose nonzero result means the time couldn't be converted.
 */
#include <time.h>

#include "platform/local_time.h"

bool LocalTime(std::time_t t, std::tm* out) { return localtime_s(out, &t) == 0; }
