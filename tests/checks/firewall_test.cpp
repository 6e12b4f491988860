#include "checks/firewall.h"

#include <gtest/gtest.h>
