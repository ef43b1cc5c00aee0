// Ids of the program's resources, shared by the resource script and the code. Plain macros,
// because the resource compiler reads this file too.
#pragma once

#define IDI_APP_ICON 1

#define IDB_ABOUT_FRAME0 101
#define IDB_ABOUT_FRAME1 102
#define IDB_ABOUT_FRAME2 103
#define IDB_ABOUT_FRAME3 104
// The same frames at twice the size, for a view larger than the frames.
#define IDB_ABOUT_FRAME0_2X 111
#define IDB_ABOUT_FRAME1_2X 112
#define IDB_ABOUT_FRAME2_2X 113
#define IDB_ABOUT_FRAME3_2X 114
