#pragma once

// The stock and goods positions the navigation windows remember for the next
// window of their view; program-wide, -1 for none. Read from the user's
// "LastNodeID", "LastPNodeID" and "LastMatID" under Software\Fenwald\Dorna
// when a window is made, written when a window of the stock or the goods view
// is closed with a node selected.
int &LastNodeID();
int &LastPNodeID();
int &LastMatID();
void ReadLastPositions();
void WriteLastStockPosition();
void WriteLastGoodsPosition();
