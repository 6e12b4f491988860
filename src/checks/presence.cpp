#include "checks/presence.h"
