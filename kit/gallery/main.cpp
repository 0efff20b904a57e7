// The kit's gallery: every control and form base of the client in a window with
// sample data, so that a person can look at them. Built, not installed.

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "core/session/ClientSession.h"
#include "kit/forms/vtHintWindow.h"
#include "kit/gallery/GalleryPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientSession session;
    // The language texts of the staged client, so that captions read as in the program.
    TxLngManager texts;
    texts.setCfgFile(QStringLiteral(VT_GALLERY_LANGUAGES));
    texts.setDefaultSection(QStringLiteral("Common"));
    texts.setActive(true);
    SetLangManager(&texts);
    TvtHintWindow::Install(Profile().UserMainFont.Name);
    QWidget window;
    window.setObjectName(QStringLiteral("frmKitGallery"));
    window.setWindowTitle(QStringLiteral("Kit gallery"));
    auto *list = new QListWidget(&window);
    list->setObjectName(QStringLiteral("lstPages"));
    list->setMaximumWidth(220);
    auto *pages = new QStackedWidget(&window);
    pages->setObjectName(QStringLiteral("stkPages"));
    for (const GalleryPage &page : galleryPages()) {
        list->addItem(page.title);
        pages->addWidget(page.make());
    }
    QObject::connect(list, &QListWidget::currentRowChanged, pages, &QStackedWidget::setCurrentIndex);
    // A page title on the command line opens that page.
    const QList<QListWidgetItem *> asked =
        app.arguments().size() > 1 ? list->findItems(app.arguments().at(1), Qt::MatchExactly) : QList<QListWidgetItem *>();
    const int start = asked.isEmpty() ? 0 : list->row(asked.first());
    list->setCurrentRow(start);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(pages, 1);
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
