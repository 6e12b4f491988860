// Where a program finds the DLLs it loads by name.
#pragma once

// Later loads by name, by system DLLs and COM, would otherwise also search the program's folder,
// typically the user's Downloads folder: the system folder only, from here on. Windows 7 before
// KB2533623 lacks the call, and keeps its own order.
void SearchDllsInTheSystemFolderOnly();
