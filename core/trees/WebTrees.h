#pragma once

#include <functional>

class TdnSocketConnection;
class TkxTree;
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

// The program's shop-language tree "WebShopsLangList" with the values of every
// shop, read anew at every call; the tree read before is kept for those that
// use it until the catalogues go.
TkxTree &OpenProgramWebShopLanguages(TdnSocketConnection &connection);

// The repair of a shop's catalogue against the shop languages, answering how
// many nodes it counted. The exchange subsystem installs it; without one a
// catalogue is shown as stored.
using CatalogueRepair = std::function<int(TkxTree &catalogue, TkxTree &languages)>;
void SetCatalogueRepair(CatalogueRepair repair);
int RepairCatalogue(TkxTree &catalogue, TkxTree &languages);
