#pragma once

class TfmBaseWBDoc;

// The DoCheck of the inventories' journal: posts the current inventory when it
// is not posted, unposts it when it is (editing: the user wants to edit it),
// after asking, then stands on it again. An inventory that a write-off or an
// opening balance was made from (`hasMadeDocument`) stays as it is; the
// database refuses it as well, and checks the post right.
void PostCurrentInventory(TfmBaseWBDoc &journal, bool editing, bool hasMadeDocument);
