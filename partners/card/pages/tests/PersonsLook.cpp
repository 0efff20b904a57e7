// Shows the partner card's persons and accounts pages in a small host of the
// card, and the bank account and contact person dialogs, over a test server
// with sample rows, for a person to look at: "persons", "person", "accounts",
// "account", "accountdialog" or "persondialog". VT_LOOK_LANG picks the
// language. Built, not run by the tests.

#include "partners/card/pages/tests/KAgentTestHost.h"
#include "partners/dialogs/tests/PartnersFixture.h"
#include "testsupport/client/LookSession.h"

#include "kit/forms/FormRegistry.h"
#include "partners/Register.h"
#include "partners/dialogs/EditKAAccount.h"
#include "partners/dialogs/EditKAPersons.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

template<typename Dialog>
int showDialog(TdnSocketConnection &connection, int id)
{
    Dialog dialog;
    dialog.setConnection(&connection);
    dialog.SetParentName(QStringLiteral("fmKAgent"));
    dialog.KAID = PartnerRows::Firm;
    dialog.lKAName->setText(QStringLiteral("Oak Timber"));
    dialog.setid(id);
    return dialog.exec();
}

int showPage(TdnSocketConnection &connection, const QString &page)
{
    KAgentTestHost host(connection);
    host.addRegisteredUnits();
    host.setCaptions();
    host.load(PartnerRows::Firm);
    QTreeWidgetItem *entry = host.Entry(page.startsWith(u"person") ? -4 : -3);
    host.tvMain->setCurrentItem(page.endsWith(u's') ? entry : entry->child(1));
    host.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FormRegistry forms;
    RegisterPartnerForms(forms);
    LookSession session(PartnerRows::seed());
    if (!session.isLoggedIn())
        return 1;
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("persons");
    if (what == u"accountdialog")
        return showDialog<TfrmEditKAAccount>(session.connection(), PartnerRows::AccountFree);
    if (what == u"persondialog")
        return showDialog<TfrmEditKAPersons>(session.connection(), PartnerRows::Boris);
    return showPage(session.connection(), what);
}
