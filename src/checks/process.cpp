#include "checks/process.h"
