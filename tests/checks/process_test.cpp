#include "checks/process.h"

#include <gtest/gtest.h>
