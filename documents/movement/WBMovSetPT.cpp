/*
 * Lets the user pick the price type a movement is to be printed with. The caller's connection is
 * set first, then the list is read and the default type preselected, and only then does the dialog
 * run modally. A type picked in the separate price types list comes back through the refresh slot
 * and becomes the combo's choice. Key 0 stands for no choice throughout, and it leaves the dialog
 * as an empty optional.
 */
#include "documents/movement/WBMovSetPT.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "documents/editors/EditorControls.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "platform/data/TDataSource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr int PriceTypesViewType = 13;

} // namespace

TfrmWBMovSetPT::TfrmWBMovSetPT(QWidget *parent)
    : TBaseDlg(parent), cdsPriceTypes(named(new TdnClientDataSet(this), "cdsPriceTypes")),
      lcbPriceTypes(named(new TdnDBLookupCombo(panMain), "lcbPriceTypes")),
      lPriceType(named(new QLabel(panMain), "lPriceType")), btnAddPT(newReferenceButton(panMain, "btnAddPT")),
      aAddPT(named(new QAction(this), "aAddPT")), m_priceTypes(new TDataSource(this))
{
    setObjectName(QStringLiteral("frmWBMovSetPT"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    // The provider lists the types of one goods item; unset, it lists them all.
    cdsPriceTypes->setProviderName(QStringLiteral("pPriceTypes_MatList"));
    m_priceTypes->setDataSet(cdsPriceTypes);
    lcbPriceTypes->setKeyField(QStringLiteral("ptypeid"));
    lcbPriceTypes->setListField(QStringLiteral("name"));
    lcbPriceTypes->setListSource(m_priceTypes);
    lPriceType->setBuddy(lcbPriceTypes);
    aAddPT->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aAddPT->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(aAddPT);
    // The button below triggers this same action, so the click and the shortcut share one path and
    // one error report.
    connect(aAddPT, &QAction::triggered, this, [this] { runReporting(this, [this] { aAddPTExecute(); }); });
    connect(btnAddPT, &QToolButton::clicked, aAddPT, &QAction::trigger);
    auto *layout = new QHBoxLayout(panMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(lPriceType);
    layout->addWidget(lcbPriceTypes, 1);
    layout->addWidget(btnAddPT);
    resize(380, 0);
    SetCaptions();
}

void TfrmWBMovSetPT::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("WBMonPrintPT2")));
    aAddPT->setToolTip(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("RefPT")));
    btnAddPT->setToolTip(aAddPT->toolTip());
    lPriceType->setText(GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("PriceType")) + u':');
}

void TfrmWBMovSetPT::OpenPriceTypes()
{
    // The connection must already be set on the dialog, as it is handed on to the data set before
    // opening.
    cdsPriceTypes->setConnection(&Connection());
    cdsPriceTypes->open();
    // The default type is the row whose def is 1. Without such a row the combo gets key 0, which
    // PriceType() reports as nothing.
    const bool hasDefault = cdsPriceTypes->locate(QStringLiteral("def"), {1});
    lcbPriceTypes->SetKeyValue(hasDefault ? cdsPriceTypes->fieldByName(u"ptypeid")->asInteger() : 0);
}

std::optional<int> TfrmWBMovSetPT::PriceType() const
{
    return lcbPriceTypes->KeyValue() > 0 ? std::optional<int>(lcbPriceTypes->KeyValue()) : std::nullopt;
}

void TfrmWBMovSetPT::WMRefresh(int id, int refreshCode)
{
    // Refresh messages of other kinds are ignored; fkPriceTypes is the kind aAddPTExecute() opens
    // the list with.
    if (refreshCode != fkPriceTypes)
        return;
    runReporting(this, [&] {
        // The list is read again before the combo takes the key, so that a type just added is
        // already among its rows.
        DSRefresh(cdsPriceTypes, QStringLiteral("ptypeid"), id);
        lcbPriceTypes->SetKeyValue(id);
    });
}

void TfrmWBMovSetPT::aAddPTExecute()
{
    lcbPriceTypes->setFocus();
    // The current choice is passed along, or 0 when there is none.
    ShowModalRef(this, fkPriceTypes, PriceTypesViewType, QStringLiteral("TfmPriceTypes"), OnDate,
                 PriceType().value_or(0), 0);
}

// Nothing to save: the opener reads the choice.
bool TfrmWBMovSetPT::FormCloseQuery(int &)
{
    return true;
}

// An empty result has two sources: the dialog was closed otherwise than with mrOk, or it was
// confirmed with no type chosen. Callers treat both as giving up.
std::optional<int> ChooseMovementPriceType(TdnSocketConnection &connection, const QDateTime &onDate)
{
    TfrmWBMovSetPT dialog;
    dialog.setConnection(&connection);
    dialog.SetOnDate(onDate);
    dialog.OpenPriceTypes();
    if (RunModal(dialog) != mrOk)
        return std::nullopt;
    return dialog.PriceType();
}
