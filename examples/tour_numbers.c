/* The numbers tour. */
#include "host.h"

void tour_numbers(void) {}
