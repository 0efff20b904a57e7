/*
 * Collects the gallery's pages as they register and hands them out as a sorted copy.
 */
#include "kit/gallery/GalleryPage.h"

#include <algorithm>

namespace {

std::vector<GalleryPage> &registered()
{
    // Made on first use, because pages register from static initializers, whose order across
    // source files is not fixed.
    static std::vector<GalleryPage> pages;
    return pages;
}

} // namespace

bool registerGalleryPage(const QString &title, std::function<QWidget *()> make)
{
    registered().push_back({title, std::move(make)});
    return true;
}

std::vector<GalleryPage> galleryPages()
{
    std::vector<GalleryPage> pages = registered();
    std::sort(pages.begin(), pages.end(),
              [](const GalleryPage &a, const GalleryPage &b) { return a.title.localeAwareCompare(b.title) < 0; });
    return pages;
}
