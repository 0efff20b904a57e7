#pragma once

#include <QUrl>

// Opens a web address with the desktop's browser. Only http and https
// addresses are opened: anything else (a file, a program, another scheme)
// answers false, as does a desktop that cannot open it.
bool OpenWebAddress(const QUrl &url);

// The maker's online tutorial: "/tutorial" on the maker's web host over
// https; empty while that host is not set.
QUrl TutorialUrl();
