#pragma once

class ImageList;

// The glyphs of the search edits' buttons, one list for every edit.
enum SearchGlyph { RefGlyph = 0, FindGlyph = 1, FindParamsGlyph = 2 };
ImageList *SearchGlyphs();
