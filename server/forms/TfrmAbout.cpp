/*
 * Builds a frameless box from a picture with three text labels over it and closes it or opens the
 * browser on a click. The constructor calls FormCreate(), which makes the labels and has
 * FillTexts() set their contents. Clicks arrive through eventFilter(), which is installed on the
 * picture and the address label and passes them to the matching click method.
 */
#include "server/forms/TfrmAbout.h"

#include "common/BrandingBundle.h"
#include "server/SrvLog.h"
#include "server/TdmData.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The size of the box when the bundle has no picture.
constexpr QSize PlainSize(420, 280);

QLabel *textLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: #d0d0d0; background: transparent;"));
    return label;
}

} // namespace

bool isWebAddress(const QString &address)
{
    // Surrounding blanks are tolerated, other malformed input is not. A bare host name has no
    // scheme and is refused, and so is an http address whose host part is empty.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

TfrmAbout::TfrmAbout(srv::TdmData &dmData, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dmData(dmData)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    FormCreate();
}

// The labels lie over the lower part of the picture.
void TfrmAbout::FormCreate()
{
    const QImage picture = BrandingBundle::picture(QStringLiteral("splash"));
    // Without a picture the box is 420 by 280 and shows the black window background set in the
    // constructor.
    const QSize size = picture.isNull() ? PlainSize : picture.size();
    imageStd = new QLabel(this);
    imageStd->setObjectName(QStringLiteral("imageStd"));
    imageStd->setPixmap(QPixmap::fromImage(picture));
    imageStd->setGeometry(QRect(QPoint(0, 0), size));
    // QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    imageStd->installEventFilter(this);

    lVersion = textLabel(QStringLiteral("lVersion"), this);
    lCopyright = textLabel(QStringLiteral("lCopyright"), this);
    lWWW = textLabel(QStringLiteral("lWWW"), this);
    QFont underlined = lWWW->font();
    underlined.setUnderline(true);
    lWWW->setFont(underlined);
    lWWW->setCursor(Qt::PointingHandCursor);
    lWWW->installEventFilter(this);

    // The picture is left out of the layout and keeps its fixed geometry. The labels were created
    // after it and so lie above it; the stretch pushes them to the bottom.
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lVersion);
    layout->addWidget(lCopyright);
    layout->addWidget(lWWW);
    setFixedSize(size);
    FillTexts();
}

void TfrmAbout::FillTexts()
{
    lVersion->setText(m_dmData.GetVersionText());
    lCopyright->setText(BrandRightsLine());
    lWWW->setText(BrandWebAddress());
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres within the area free of task bars. For a 420 by 280 box on a free area of 1920 by
    // 1040 at the origin, (959, 519) minus (209, 139) puts the corner at (750, 380).
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The button is not examined, so releasing any mouse button counts as a click. The event still
    // goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imageStd)
            imageStdClick();
        else if (watched == lWWW)
            lWWWClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::imageStdClick()
{
    accept();
}

// The address comes from the bundle: only a web address is handed to the browser.
void TfrmAbout::lWWWClick()
{
    const QString address = lWWW->text();
    if (!isWebAddress(address)) {
        WriteSrvLog(QStringLiteral("TfrmAbout: not a web address, not opened: ") + address, 0);
        return;
    }
    // isWebAddress() trims before it parses, so the same trimming is needed here.
    QDesktopServices::openUrl(QUrl(address.trimmed()));
}
