/*
 * Lists price types with a running position and two text columns worked out from several fields of
 * the row. The constructor attaches methodText and percentText as formatters, so the grid asks for
 * these texts by row number. A type either stands alone or is based on a parent type, and the
 * parent id together with extratype decides the wording.
 */
#include "refbooks/frames/fmPriceTypes.h"

#include "common/LangText.h"
#include "kit/grid/dnDBGrid.h"
#include "refbooks/PriceMethod.h"

#include <QLocale>
#include <QPalette>

TfmPriceTypes::TfmPriceTypes(QWidget *parent)
    : RefBookList({.keyField = QStringLiteral("ptypeid"),
                   .dialogClass = QStringLiteral("TfrmEditPriceTypes"),
                   .listProvider = QStringLiteral("pPriceTypes_List"),
                   .titleKey = QStringLiteral("Title"),
                   .leftAligned = {QStringLiteral("colExtraDisc"), QStringLiteral("colExtra")},
                   .columnKeys = {{QStringLiteral("colNum"), QStringLiteral("Num")},
                                  {QStringLiteral("colName"), QStringLiteral("Name")},
                                  {QStringLiteral("colExtraDisc"), QStringLiteral("Type")},
                                  {QStringLiteral("colExtra"), QStringLiteral("ExtraDisc")}},
                   .findKeys = {{QStringLiteral("NameD"), QStringLiteral("name")}},
                   .minProvider = QStringLiteral("pPriceTypes_Min"),
                   .setDef1Provider = QStringLiteral("pPriceTypes_SetDef1")},
                  parent)
{
    setObjectName(QStringLiteral("fmPriceTypes"));
    // The field must exist before calcFields writes to it and before the position column refers to
    // it.
    cdsMain->addCalculatedField(QStringLiteral("numex"), TFieldType::Integer);
    GridColumn position = shownColumn(QStringLiteral("colNum"), QStringLiteral("numex"), 40);
    GridColumn method = shownColumn(QStringLiteral("colExtraDisc"), QStringLiteral("pptypeid"), 90);
    // The cell's own value is ignored because the wording also depends on extratype; the formatter
    // goes back to the row for both fields.
    method.getText = [this](const QVariant &, int row) { return methodText(row); };
    GridColumn percent = shownColumn(QStringLiteral("colExtra"), QStringLiteral("onvalue"), 220);
    percent.getText = [this](const QVariant &value, int row) { return percentText(value, row); };
    grdMain->setColumns({imageColumn(), position, shownColumn(QStringLiteral("colName"), QStringLiteral("name")),
                         method, percent, hiddenColumn(QStringLiteral("colID"), QStringLiteral("ptypeid")),
                         hiddenColumn(QStringLiteral("colDef"), QStringLiteral("def"))});
    // The list keeps the order of the position numbers.
    grdMain->setAllowSorting(false);
}

void TfmPriceTypes::calcFields(TDataSet &row)
{
    RefBookList::calcFields(row);
    // The position is the record's place in the data set and is not stored, so the numbers close
    // up after a delete.
    row.fieldByName(u"numex")->setValue(row.recNo());
}

QColor TfmPriceTypes::textColor(int row, const QString &column) const
{
    // The position is drawn in the palette's disabled text colour; other columns keep the colour
    // the base class picks.
    if (column == u"colNum")
        return palette().color(QPalette::Disabled, QPalette::Text);
    return RefBookList::textColor(row, column);
}

QString TfmPriceTypes::methodText(int row) const
{
    // A null parent is passed as an empty optional, so methodOf can tell it from a parent id of 0.
    // The percentage is given as 0 because just the kind of the result is used here.
    const PriceMethod method = methodOf({valueAt(row, u"pptypeid").isNull()
                                             ? std::nullopt
                                             : std::optional<int>(valueAt(row, u"pptypeid").toInt()),
                                         valueAt(row, u"extratype").toInt(), 0});
    const bool discount = method.kind == PriceMethodKind::DiscountFromType;
    return GetLangText(objectName(), discount ? QStringLiteral("Disc") : QStringLiteral("Extra"));
}

QString TfmPriceTypes::percentText(const QVariant &percent, int row) const
{
    const QString head = QLocale().toString(percent.toDouble()) + QStringLiteral("% ");
    const QString parentName = valueAt(row, u"pname").toString();
    const QVariant parent = valueAt(row, u"pptypeid");
    // Null and 0 both mean no parent, so the text ends without a name. With 10 percent and a
    // parent, the result is "10% ", a joining word and the parent's name.
    if (parent.isNull() || parent.toInt() == 0)
        return head + GetLangText(objectName(), QStringLiteral("ExtraText"));
    // The joining word for a markup comes from the fmMaterials section; the other texts here use
    // this frame's object name as their section, so renaming the object changes where they are
    // looked up.
    if (valueAt(row, u"extratype").toInt() == MarkupOverParentType)
        return head + GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("On")) + u' ' + parentName;
    return head + GetLangText(objectName(), QStringLiteral("From")) + u' ' + parentName;
}
