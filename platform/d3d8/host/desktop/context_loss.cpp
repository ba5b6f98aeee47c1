// The desktop's contexts are made without reset notification: none is ever taken away.
#include "context_loss.h"

bool hostTookContext() {
  return false;
}
