#pragma once

// Runs the server with its window and tray icon on the display, its messages
// shown in message boxes.
int runServerWithWindow(int &argc, char **argv);
