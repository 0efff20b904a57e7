#pragma once

class ImageList;
class QObject;

// The pictures of the main window, drawn by the program.

// The section buttons, 24 pixels square, in this order.
enum SectionGlyph { sgDocs, sgWarehouse, sgFinances, sgReports, sgRefs, sgService, sgInternet };
ImageList *SectionGlyphs(QObject *parent);

// The history buttons and the status bar, 16 pixels square.
enum SmallGlyph { gBack, gForward, gUser, gSingleMode };
ImageList *SmallGlyphs(QObject *parent);
