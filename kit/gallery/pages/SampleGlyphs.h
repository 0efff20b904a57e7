#pragma once

class ImageList;
class QObject;

// Toolbar glyphs for the gallery's pages, 16 × 16: new, edit, delete, refresh,
// print, find, list, tree.
ImageList *sampleGlyphs(QObject *parent);
