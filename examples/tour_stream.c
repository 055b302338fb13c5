/* The stream tour. */
#include "host.h"

void tour_stream(void) {}
