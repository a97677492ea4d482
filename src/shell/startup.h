#pragma once

// The program's run from start to end: the splash window, then the main menu, until the menu
// closes (exit code 0). When the start-up fails, the splash picture missing or not a JPEG above
// all, the failure is shown in the standard error box and the exit code is 1.
int runDesk();
