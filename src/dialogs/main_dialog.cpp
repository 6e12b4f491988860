#include "dialogs/main_dialog.h"
