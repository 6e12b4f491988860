#include "checks/firewall.h"
