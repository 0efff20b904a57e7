/*
 * Shows a frameless box with a picture and three lines of text over its lower part. The
 * constructor builds and sizes the box but leaves the lines empty; SetCaptions fills them and has
 * to run before there is anything to read or open. A left click on the lWWW line opens its text as
 * a web address, and one anywhere else closes the box.
 */
#include "shell/About.h"

#include "common/BrandingBundle.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ReportFiles.h"
#include "shell/WebAddress.h"

#include <QMouseEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The size of the box when the branding bundle has no picture.
constexpr QSize PlainSize(480, 300);

QLabel *textLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #e0e0e0; background: transparent;"));
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : TfrmBaseSkin(parent),
      imgMain(new QLabel(this)),
      lVersion(textLabel("lVersion", this)),
      lRights(textLabel("lRights", this)),
      lWWW(textLabel("lWWW", this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(8, 16, 30));
    setPalette(dark);

    const QImage picture = BrandingBundle::picture(QStringLiteral("about"));
    const QSize size = picture.isNull() ? PlainSize : picture.size();
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setPixmap(QPixmap::fromImage(picture));
    // The picture stays outside the layout, so the text can share its area. Without a picture the
    // label is empty and the dark window colour shows.
    imgMain->setGeometry(QRect(QPoint(0, 0), size));

    QFont underlined = lWWW->font();
    underlined.setUnderline(true);
    lWWW->setFont(underlined);
    lWWW->setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 12);
    // Takes up the spare height and pushes the three lines to the bottom.
    layout->addStretch();
    layout->addWidget(lVersion);
    layout->addWidget(lRights);
    layout->addWidget(lWWW);
    setFixedSize(size);
}

void TfrmAbout::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    setWindowTitle(GetLangText(QStringLiteral("frmAbout"), QStringLiteral("Title")));
    lVersion->setText(GetShownVersionText());
    lRights->setText(GetRightsLine());
    lWWW->setText(GetBrandURL());
}

// The labels leave the clicks to the box.
void TfrmAbout::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (childAt(event->position().toPoint()) != lWWW) {
        done(mrOk);
        return;
    }
    // Strict parsing leaves a malformed address invalid instead of mending it; spaces around the
    // text are trimmed first, as they would spoil it.
    OpenWebAddress(QUrl(lWWW->text().trimmed(), QUrl::StrictMode));
}
