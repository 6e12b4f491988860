#include "dialogs/about_dialog.h"

// Nothing of its own: OK, Enter, Escape and the close box are the base dialog's.
const MessageMap CAboutDlg::messageMap{&CDialog::messageMap, nullptr, 0};
