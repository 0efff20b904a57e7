#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// A page of the gallery: one control or form base with sample data. Each page
// file registers itself with a static initializer:
//   const bool buttonsPageRegistered = registerGalleryPage(QStringLiteral("Buttons"), [] { return new ButtonsPage; });
struct GalleryPage
{
    QString title;
    std::function<QWidget *()> make;
};

bool registerGalleryPage(const QString &title, std::function<QWidget *()> make);
// In the order of their titles.
std::vector<GalleryPage> galleryPages();
