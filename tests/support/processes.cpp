#include "support/processes.h"
