#include "dialogs/about_dialog.h"
