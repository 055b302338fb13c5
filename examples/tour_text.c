/* The text tour. */
#include "host.h"

void tour_text(void) {}
