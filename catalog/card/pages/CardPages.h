#pragma once

// Adds the goods card's page units (bundle, pictures, taxes, barcode) to every
// card made from now on. The order is that of their writes within the save.
void RegisterCardPages();
