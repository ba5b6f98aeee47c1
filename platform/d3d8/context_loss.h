// Whether the host has taken the device's GL context away for good.
#pragma once

bool hostTookContext();
