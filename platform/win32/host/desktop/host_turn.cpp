// The desktop's compositor and input run beside the program: nothing to give.
#include "host_turn.h"

void giveHostItsTurn() {}
