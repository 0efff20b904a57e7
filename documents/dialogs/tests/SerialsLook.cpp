// Shows the serial numbers dialog with a few numbers typed ("view": only
// shown), or with "panels" the optional panels chooser of a goods position
// editor, in the language VT_LOOK_LANG picks by its index in lng.ini (0
// English), for a person to look at. Built, not run by the tests.

#include "testsupport/client/LookTexts.h"

#include "core/session/ClientSession.h"
#include "documents/dialogs/Serials.h"
#include "documents/dialogs/SetPanels.h"
#include "platform/data/TMemoryDataSet.h"

#include <QApplication>

namespace {

std::unique_ptr<TBaseDlg> serialsDialog(bool editable)
{
    auto dialog = std::make_unique<TfrmSerials>();
    dialog->setSNEditable(editable);
    const QStringList serials{QStringLiteral("SN-100231"), QStringLiteral("SN-100232"), QStringLiteral("SN-100240"),
                              QString(), QString()};
    for (int i = 0; i < serials.size(); ++i)
        dialog->appendSerial(i + 1, serials.at(i));
    dialog->mdSN->first();
    return dialog;
}

std::unique_ptr<TBaseDlg> panelsDialog(QWidget &editor)
{
    auto dialog = std::make_unique<TfrmSetPanels>();
    const char *const keys[] = {"PanMat", "PanPrice", "PanSN", "PanAddProps", "PanDiscount", "PanInterval", "PanSummary"};
    for (const char *key : keys) {
        auto *panel = new QWidget(&editor);
        const QString name = QString::fromLatin1(key);
        panel->setProperty("Tag", name == u"PanMat" || name == u"PanPrice" ? 1 : 0);
        panel->setVisible(name != u"PanInterval");
        dialog->PanelList.append({GetLangText(QStringLiteral("fmWaybill"), name), panel});
    }
    dialog->SetPanels();
    return dialog;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientSession session;
    LookTexts texts;
    QWidget editor;
    const QString shown = app.arguments().value(1);
    std::unique_ptr<TBaseDlg> dialog = shown == u"panels" ? panelsDialog(editor) : serialsDialog(shown != u"view");
    dialog->SetCaptions();
    dialog->show();
    return QApplication::exec();
}
