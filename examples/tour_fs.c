/* The fs tour. */
#include "host.h"

void tour_fs(void) {}
