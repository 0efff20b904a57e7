#pragma once

// Adds the goods card's page units (bundle, web shops, pictures, analogues,
// taxes, barcode, several goods at once) to every card made from now on. The
// order is that of their writes within the save.
void RegisterCardPages();
