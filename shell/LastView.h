#pragma once

#include <QtGlobal>

// The section and the kind of navigation node the user worked in last: the
// navigation windows keep them up to date, the program starts in them again.
// Stored as "ViewType" and "CurrNode" under Software\Fenwald\Dorna of the user.

// The view type of the navigation window last switched; documents (2) at first.
quint8 &LastViewType();
// The group type of the navigation node last selected; -1 for none.
int &LastCurrNode();

// A missing "ViewType" reads as documents; a missing "CurrNode" changes nothing.
void ReadLastView();
void WriteLastView();
