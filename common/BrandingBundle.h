#pragma once

#include <QImage>
#include <QString>

// The product's branding: the resource bundle "soapmgr32.rcc" beside a program,
// holding the product texts and the pictures of the about boxes. Loaded once
// for the process; a missing bundle or item gives an empty text or picture.
class BrandingBundle
{
public:
    static inline const QString FileName = QStringLiteral("soapmgr32.rcc");

    enum TextId { ProductTitle = 1, Subtitle = 2, RightsHolder = 3, WebAddress = 4 };

    // Registers the bundle of `folder` unless one is loaded already; false when
    // none is loaded afterwards.
    static bool load(const QString &folder);
    static bool isLoaded();

    // Texts 1 to 4 (TextId), trimmed.
    static QString text(int id);
    // "splash" (the server's about box), "about" (the client's).
    static QImage picture(const QString &name);
};
