#include "checks/presence.h"

#include <gtest/gtest.h>
