#pragma once

class TdnSocketConnection;
class TkxWoods;

// The web catalogues of the program (the shops' group trees), shared by the
// navigation windows, the goods list and the goods card while the session
// lasts. Another connection, or a new one in place of a closed one, gets
// trees of its own.
TkxWoods &ProgramWebTrees(TdnSocketConnection &connection);

// Takes tree `treeID` out of the program's web catalogues, so that the next
// reader loads it from the server again. Windows may still show its nodes:
// the tree itself is kept until the catalogues go.
void DropProgramWebTree(TdnSocketConnection &connection, int treeID);
