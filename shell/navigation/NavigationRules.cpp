#include "shell/navigation/NavigationRules.h"

#include "kit/forms/dnBaseFrame.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

const QString ReportCentre = QStringLiteral("TfmAllReports");

const QSet<QString> &frameClassNames()
{
    static const QSet<QString> names{
        QStringLiteral("TfmMeasures"),    QStringLiteral("TfmCurrency"),    QStringLiteral("TfmTaxWB"),
        QStringLiteral("TfmOrders"),      QStringLiteral("TfmInvoices"),    QStringLiteral("TfmDiscCards"),
        QStringLiteral("TfmTaxes"),       QStringLiteral("TfmWBReestr"),    QStringLiteral("TfmMoneyMove"),
        QStringLiteral("TfmContr"),       QStringLiteral("TfmServices"),    QStringLiteral("TfmMatGroup"),
        QStringLiteral("TfmFinance"),     QStringLiteral("TfmCashDesks"),   QStringLiteral("TfmSvcGroup"),
        QStringLiteral("TfmEqType"),      QStringLiteral("TfmBank"),        QStringLiteral("TfmCountries"),
        QStringLiteral("TfmPriceList"),   QStringLiteral("TfmChargeType"),  ReportCentre,
        QStringLiteral("f_RepKA"),        QStringLiteral("f_RepWH"),        QStringLiteral("f_RepSvc"),
        QStringLiteral("f_RepContr"),     QStringLiteral("TfmWriteOff"),    QStringLiteral("TfmWaybillMov"),
        QStringLiteral("TfmMaterials"),   QStringLiteral("TfmKAgent"),      QStringLiteral("TfmWaybill"),
        QStringLiteral("TfmInventory"),   QStringLiteral("TfmWBRest"),      QStringLiteral("TfmAccOut"),
        QStringLiteral("TfmWaybillOut"),  QStringLiteral("TfmPayDoc"),      QStringLiteral("TfmAccountType"),
        QStringLiteral("TfmPriceTypes"),  QStringLiteral("TfmWMat"),        QStringLiteral("TfmWhouse"),
        QStringLiteral("TfmOperLog"),     QStringLiteral("TfmUsers"),       QStringLiteral("TfmSQLEditor"),
        QStringLiteral("TfmUserGroups"),  QStringLiteral("TfmRecycleBin"),  QStringLiteral("TfmUserMonitor"),
        QStringLiteral("TfmDB"),          QStringLiteral("TfmDCG"),         QStringLiteral("TfmWBReturnOut"),
        QStringLiteral("TfmWBReturnIn"),  QStringLiteral("TfmWebShops"),    QStringLiteral("TfmBundles"),
    };
    return names;
}

bool isReportPseudoName(const QString &className)
{
    return className.startsWith(QStringLiteral("f_Rep"));
}

} // namespace

bool IsFrameClassName(const QString &className)
{
    return frameClassNames().contains(className);
}

QString FrameClassFor(const QString &className)
{
    return isReportPseudoName(className) ? ReportCentre : className;
}

bool IsTaglessFrameClass(const QString &className)
{
    static const QSet<QString> names{QStringLiteral("TfmWMat"), QStringLiteral("TfmMaterials"),
                                     QStringLiteral("TfmKAgent"), QStringLiteral("TfmFinance")};
    return names.contains(className);
}

int OpenParamOf(const QString &frameClass)
{
    return frameClass == u"TfmCurrency" ? 1 : 0;
}

QString FrameClassOfChange(int code)
{
    static const QHash<int, QString> classes{
        {1, QStringLiteral("TfmMeasures")},   {2, QStringLiteral("TfmAccountType")}, {3, QStringLiteral("TfmWhouse")},
        {4, QStringLiteral("TfmBank")},       {5, QStringLiteral("TfmMaterials")},   {6, QStringLiteral("TfmKAgent")},
        {7, QStringLiteral("TfmCurrency")},   {8, QStringLiteral("TfmWMat")},        {9, QStringLiteral("TfmWaybill")},
        {10, QStringLiteral("TfmPayDoc")},    {11, QStringLiteral("TfmPayDoc")},     {12, QStringLiteral("TfmPriceTypes")},
        {13, QStringLiteral("TfmCountries")},
    };
    return classes.value(code);
}

std::optional<QSize> PickerSize(quint8 viewType, int screenWidth)
{
    struct Rule
    {
        bool wide;
        QList<int> views;
        QSize size;
    };
    static const QList<Rule> rules{
        {true, {5, 6, 16}, {900, 600}},
        {true, {8, 12, 17, 27, 30}, {800, 540}},
        {true, {7, 9, 10, 11, 14, 15, 18, 19}, {630, 420}},
        {false, {6, 16, 27}, {780, 560}},
        {false, {12, 17, 30}, {640, 440}},
        {false, {9, 10, 11, 14, 15, 18, 19}, {600, 400}},
    };
    const bool wide = screenWidth >= 1024;
    for (const Rule &rule : rules) {
        if (rule.wide == wide && rule.views.contains(viewType))
            return rule.size;
    }
    return std::nullopt;
}

bool ShowsTreePanel(quint8 viewType, bool isPicker)
{
    if (viewType == nvFinances)
        return !isPicker;
    return viewType <= 6 || viewType == 8 || viewType == 16 || (viewType >= 31 && viewType <= 35);
}

bool ShowsBottomFindPanel(quint8 viewType, bool isPicker)
{
    static const QSet<int> withoutPanel{7, 9, 11, 12, 14, 15, 17, 19, 30};
    if (isPicker && viewType == nvFinances)
        return false;
    return !withoutPanel.contains(viewType);
}

quint8 LocateTypeOfCriterion(int criterion)
{
    switch (criterion) {
    case fcWholeValue:
        return ltWholeValue;
    case fcSubstring:
        return ltContains;
    default:
        return ltBeginsWith;
    }
}

int CriterionOfLocateType(quint8 locateType)
{
    switch (locateType) {
    case ltWholeValue:
        return fcWholeValue;
    case ltContains:
        return fcSubstring;
    default:
        return fcFromBeginning;
    }
}

QString HelpTopicOfGType(int gtype)
{
    switch (gtype) {
    case 1:
        return QStringLiteral("Refs");
    case 2:
        return QStringLiteral("Documents");
    case 3:
        return QStringLiteral("Service");
    case 5:
        return QStringLiteral("Reports");
    default:
        return {};
    }
}
