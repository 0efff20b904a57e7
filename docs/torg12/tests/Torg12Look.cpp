// Shows the goods waybill form of a test waybill over a test server, for a
// person to look at; with the argument "saved" after its values were saved
// once. Built, not run by the tests.

#include "docs/torg12/Torg12.h"
#include "docs/torg12/tests/Torg12Seed.h"
#include "testsupport/client/LookSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(torg12::torg12Seed());
    if (!look.isLoggedIn())
        return 1;
    TfrmTorg12 form;
    form.setConnection(&look.connection());
    form.LoadTemplate();
    form.SetOnDate(QDateTime::currentDateTime());
    form.SetID(torg12::Outgoing11);
    form.lSumStr->setText(QStringLiteral("Двести пятьдесят пять рублей 00 копеек"));
    if (app.arguments().value(1) == u"saved") {
        form.edNetto->setText(QStringLiteral("Двенадцать кг"));
        form.edPlaceCount->setText(QStringLiteral("Два"));
    }
    form.show();
    return QApplication::exec();
}
