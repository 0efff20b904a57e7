// Shows the goods waybill form of a test waybill over a test server, for a
// person to look at, with weights and places written in; with the arguments
// "pdf" and a file path it writes the printed form there instead. Built, not
// run by the tests.

#include "core/session/LangSettings.h"
#include "core/session/ReportFiles.h"
#include "documents/torg12/Torg12.h"
#include "documents/torg12/tests/Torg12Seed.h"
#include "kit/widgets/ModalRunner.h"
#include "platform/report/PageRenderer.h"
#include "testsupport/client/LookSession.h"

#include <QDir>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(torg12::torg12Seed());
    if (!look.isLoggedIn())
        return 1;
    if (app.arguments().value(1) == u"pdf") {
        const QString path = app.arguments().value(2);
        CurrentLangSelection().RepLang = QStringLiteral("RUS");
        CurrentLangSelection().RepLangIndex = 1;
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/RUS/"));
        SetReportPreview([&path](report::Report &report) { report::exportPdf(report.prepare(), path); });
        SetModalAnswerer([](QDialog &dialog) {
            auto &form = static_cast<TfrmTorg12 &>(dialog);
            form.edNetto->setText(QStringLiteral("Двенадцать кг"));
            form.edPlaceCount->setText(QStringLiteral("Два"));
            form.aPreview->trigger();
        });
        return ShowWBTorg12(look.connection(), torg12::Outgoing11) ? 0 : 1;
    }
    TfrmTorg12 form;
    form.setConnection(&look.connection());
    form.LoadTemplate();
    form.SetOnDate(QDateTime::currentDateTime());
    form.SetID(torg12::Outgoing11);
    form.lSumStr->setText(QStringLiteral("Двести пятьдесят пять рублей 00 копеек"));
    form.edNetto->setText(QStringLiteral("Двенадцать кг"));
    form.edPlaceCount->setText(QStringLiteral("Два"));
    form.show();
    return QApplication::exec();
}
