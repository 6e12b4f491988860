#include "support/prefix_fixtures.h"
