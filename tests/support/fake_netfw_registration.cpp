#include "support/fake_netfw_registration.h"
