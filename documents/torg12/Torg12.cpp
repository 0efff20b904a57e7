/*
 * Shows an outgoing waybill as an editable copy of the paper form, saves the values typed into it
 * and previews it as a report. ShowWBTorg12 drives the whole life of the form: connection,
 * template and persons, then SetID, then the total and positions, then the modal run. SetID fills
 * the widgets in layers, with later ones overriding earlier ones: defaults, the waybill itself,
 * then values saved for it before. The widgets hold the state that both outputs read: aSaveExecute
 * collects them for the save, and frDocGetValue answers the report's variables from them, so a
 * preview shows edits not yet saved. Input handlers mark the form modified unless m_loading says
 * that SetID is filling it.
 */
#include "documents/torg12/Torg12.h"

#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/objects/vtKAgent.h"
#include "core/rules/DocKinds.h"
#include "core/rules/InWords.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/FrameKinds.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ReportFiles.h"
#include "documents/base/StoredDocument.h"
#include "documents/editors/EditorControls.h"
#include "documents/print/PrintedPositions.h"
#include "documents/print/stored/StoredDocPrint.h"
#include "documents/torg12/Torg12Save.h"
#include "documents/torg12/Torg12Texts.h"
#include "documents/waybillout/StoredWaybill.h"
#include "kit/search/SlotErrors.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/xLabelEx.h"
#include "platform/data/TDataSource.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The section in which formText looks up this form's own captions; texts shared with other forms
// are fetched with their section named at the call.
const char *const Section = "frmTorg12";
const QString TemplateName = QStringLiteral("Waybill_Torg12.frf");
// The form code of the unified goods waybill, until other defaults are saved.
const QString FormOKUD = QStringLiteral("0330212");
// Handed to ShowModalRef as the view of the partner list that opens when the consignee's name is
// clicked.
constexpr int PartnersViewType = 8;
// Russian: the form is a Russian one whatever the program's language.
constexpr int RussianRepLang = 1;
// What the user may type into a field of the paper form; the calculators
// write longer words.
constexpr int TypedLength = 10;
// Milliseconds, as setToolTipDuration takes them: the hint over the partner lines stays for 10
// seconds.
constexpr int HintDuration = 10000;
const QSize ButtonSize(98, 25);

QString formText(const char *key)
{
    return text(Section, key);
}

// The object name matters here: SetCaptions finds these labels by it and, for most of them, uses
// the same name as the key of the text. Renaming a label means renaming it there too.
QLabel *caption(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setWordWrap(true);
    return label;
}

// A value of the paper form: underlined, as the lines it is written on.
QLabel *value(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("border-bottom: 1px solid gray;"));
    return label;
}

// A code cell of the form's right column.
QLabel *code(QWidget *parent, const char *name)
{
    auto *label = value(parent, name);
    label->setStyleSheet(QStringLiteral("border: 1px solid black; padding: 1px 3px;"));
    label->setMinimumWidth(90);
    return label;
}

// A plain setMaxLength would not do for these fields, because it also cuts text set by the
// program, and the calculators write phrases longer than TypedLength. The limit is therefore tied
// to textEdited, which setText does not emit.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *line = named(new QLineEdit(parent), name);
    // The user types at most TypedLength characters; longer words come from the calculators.
    QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
        const QString before = line->property("typed").toString();
        // Both tests must hold, so a long phrase from a calculator can still be shortened by hand:
        // deleting one character from 30 leaves 29, which is over 10 but not longer than before.
        if (text.size() > TypedLength && text.size() > before.size()) {
            line->setText(before);
            return;
        }
        line->setProperty("typed", text);
    });
    QObject::connect(line, &QLineEdit::textChanged, line,
                     [line](const QString &text) { line->setProperty("typed", text); });
    return line;
}

// A small number field beside a field of words. It starts blank, and connectInputs turns what is
// entered in it into the words of its neighbour.
TdnCalcEdit *calculator(QWidget *parent, const char *name)
{
    auto *calc = named(new TdnCalcEdit(parent), name);
    calc->setDecimalPlaces(3);
    calc->setFixedWidth(80);
    calc->setText(QString());
    return calc;
}

// Nothing is put between the lines, so any space or comma must already be in the captions: "A, "
// and "B" give "A, B".
QString joinedLines(const TxLabelEx &label)
{
    return label.Captions().join(QString());
}

// Keeps a null column apart from a stored number, 0 included, so that readSaved can leave a
// partner's address or account alone when none was saved.
std::optional<QVariant> integerOrNull(const TDataSet &row, QStringView field)
{
    const TField *column = row.fieldByName(field);
    return column->isNull() ? std::nullopt : std::optional<QVariant>(column->asInteger());
}

} // namespace

// Members are built in the order the header declares them, whatever the order of this list. The
// two buttons dereference aSave and aPreview, so the actions must stay declared above them.
// Widgets start as children of the form; those laid out on the paper or the button bar move to
// that parent when buildLayout places them.
TfrmTorg12::TfrmTorg12(QWidget *parent)
    : TfrmBaseIntfDlg(parent), kaShip(named(new TvtKAgent(this), "kaShip")), kaKA(named(new TvtKAgent(this), "kaKA")),
      kaEnt(named(new TvtKAgent(this), "kaEnt")), txtShipEx(named(new TxLabelEx(this), "txtShipEx")),
      txtKAEx(named(new TxLabelEx(this), "txtKAEx")), txtShipEnt(value(this, "txtShipEnt")),
      txtEnt(value(this, "txtEnt")), txtShipEntOKPO(code(this, "txtShipEntOKPO")),
      txtEntOKPO(code(this, "txtEntOKPO")), txtShipKAOKPO(code(this, "txtShipKAOKPO")),
      txtKAOKPO(code(this, "txtKAOKPO")), txtReason(value(this, "txtReason")), txtAttNum(value(this, "txtAttNum")),
      txtAttDate(value(this, "txtAttDate")), txtDir(value(this, "txtDir")), txtBuh(value(this, "txtBuh")),
      lDirector(caption(this, "lDirector")), lShipper(caption(this, "lShipper")), lSumStr(value(this, "lSumStr")),
      lD1(value(this, "lD1")), lD2(value(this, "lD2")), lCount(caption(this, "lCount")), edNum(edit(this, "edNum")),
      edDocDate(named(new QDateEdit(this), "edDocDate")), edOKUD(edit(this, "edOKUD")), edOKDP(edit(this, "edOKDP")),
      edAppx(edit(this, "edAppx")), edAppx2(edit(this, "edAppx2")), edNetto(edit(this, "edNetto")),
      edBrutto(edit(this, "edBrutto")), edPlaceCount(edit(this, "edPlaceCount")), edAtt(edit(this, "edAtt")),
      edNettoCalc(calculator(this, "edNettoCalc")), edBruttoCalc(calculator(this, "edBruttoCalc")),
      edPlaceCountCalc(calculator(this, "edPlaceCountCalc")), edAppxCalc(calculator(this, "edAppxCalc")),
      edAppx2Calc(calculator(this, "edAppx2Calc")), edDocCount(named(new QLineEdit(this), "edDocCount")),
      chbDefault(named(new QCheckBox(this), "chbDefault")), lcbShipper(named(new TdnDBLookupCombo(this), "lcbShipper")),
      cdsPersons(named(new TdnClientDataSet(this), "cdsPersons")),
      aSave(NewFormAction(this, QStringLiteral("aSave"), QStringLiteral("Сохранить"))),
      aPreview(NewFormAction(this, QStringLiteral("aPreview"), QStringLiteral("Просмотр"))),
      aHelp(NewFormAction(this, QStringLiteral("aHelp"), QString())),
      btnSave(NewActionButton(panButtons, QStringLiteral("btnSave"), *aSave, ButtonSize)),
      btnPreview(NewActionButton(panButtons, QStringLiteral("btnPreview"), *aPreview, ButtonSize)),
      m_persons(new TDataSource(this))
{
    // Must precede the next line, which takes the object name as the section under which the
    // window's placement is kept.
    setObjectName(QStringLiteral("frmTorg12"));
    FormStorage.IniSection = objectName();
    FormStorage.Active = true;
    mdReport.setObjectName(QStringLiteral("mdReport"));
    cdsPersons->setProviderName(QStringLiteral("p_Persons_List"));
    m_persons->setDataSet(cdsPersons);
    lcbShipper->setKeyField(QStringLiteral("kaid"));
    lcbShipper->setListField(QStringLiteral("name"));
    lcbShipper->setDisplayEmpty(QString());
    lcbShipper->setListSource(m_persons);
    edDocDate->setCalendarPopup(true);
    edDocDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The validator limits typing to whole numbers of up to seven digits. It still admits 0; the
    // narrower range comes from Torg12DocCount in connectInputs.
    edDocCount->setValidator(new QIntValidator(0, 9999999, edDocCount));
    edDocCount->setFixedWidth(70);
    edDocCount->setText(QStringLiteral("1"));
    edOKUD->setText(FormOKUD);
    for (TxLabelEx *label : {txtShipEx, txtKAEx}) {
        label->setToolTipDuration(HintDuration);
        label->setMinimumHeight(34);
    }
    // The report walks mdReport and reaches it under the name fsrcMaster, while other variables
    // come through the callback. The callback captures this, which is sound because frDoc is a
    // member and does not outlive the form.
    frDoc.setMainDataSet(&mdReport);
    frDoc.bindDataSet(QStringLiteral("fsrcMaster"), &mdReport);
    frDoc.setValueCallback([this](const QString &name) { return frDocGetValue(name); });

    // The order of these calls matters. connectInputs follows the initial texts set above, so they
    // do not mark the form modified, and SetCaptions comes after buildLayout because it looks up
    // labels created there.
    buildLayout();
    connectInputs();
    // Save takes the place of OK: aSaveExecute triggers aOK itself once the values are stored. The
    // hidden btnOK still serves buildLayout as the mark before which Preview and Save are
    // inserted.
    btnOK->hide();
    btnApply->hide();
    // Save answers Enter unless NextCtrlOnEnter() is true. With autoDefault off, a focused Preview
    // button does not take over as the dialog's default button.
    btnSave->setDefault(!NextCtrlOnEnter());
    btnSave->setAutoDefault(false);
    btnPreview->setAutoDefault(false);
    resize(980, 600);
    SetCaptions();
}

TfrmTorg12::~TfrmTorg12() = default;

// Asked anew at each use, so setConnection has to be called before LoadTemplate and SetID for them
// to read through the given connection.
TdnSocketConnection &TfrmTorg12::Connection() const
{
    return m_connection ? *m_connection : ClientSession::current().connection();
}

// The paper form's parts from the top: the parties with the codes beside
// them, the title with the number and date, then the lower left and right
// halves with weights, sheets, signatures and the attorney.
void TfrmTorg12::buildLayout()
{
    auto *paper = named(new QFrame(this), "panPaper");
    auto *page = new QVBoxLayout(paper);
    page->setContentsMargins(12, 10, 12, 6);
    page->setSpacing(8);

    auto *parties = new QGridLayout;
    parties->setHorizontalSpacing(8);
    parties->setVerticalSpacing(4);
    parties->setColumnStretch(1, 1);
    auto *codesTitle = caption(paper, "lCodes");
    codesTitle->setAlignment(Qt::AlignCenter);
    parties->addWidget(codesTitle, 0, 3);
    parties->addWidget(caption(paper, "lOKUD"), 1, 2, Qt::AlignRight);
    parties->addWidget(edOKUD, 1, 3);
    // Each party in the rows of its OKPO code; the shipper's spans the OKDP row too.
    struct Party
    {
        int row;
        const char *caption;
        QWidget *text;
        const char *codeCaption;
        QLabel *code;
    };
    // Row 3 is left out on purpose: columns 2 and 3 of it hold the OKDP code, and the text of the
    // party in row 2 reaches down over its column 1. A party added here needs a row that is still
    // free.
    const Party partyRows[]{{2, "lShipEnt", txtShipEnt, "lShipEntOKPO", txtShipEntOKPO},
                            {4, "lShipKA", txtShipEx, "lShipKAOKPO", txtShipKAOKPO},
                            {5, "lEnt", txtEnt, "lEntOKPO", txtEntOKPO},
                            {6, "lKA", txtKAEx, "lKAOKPO", txtKAOKPO}};
    for (const Party &party : partyRows) {
        parties->addWidget(caption(paper, party.caption), party.row, 0, Qt::AlignTop);
        parties->addWidget(party.text, party.row, 1, party.row == 2 ? 2 : 1, 1, Qt::AlignTop);
        parties->addWidget(caption(paper, party.codeCaption), party.row, 2, Qt::AlignRight);
        parties->addWidget(party.code, party.row, 3);
    }
    parties->addWidget(caption(paper, "lOKDP"), 3, 2, Qt::AlignRight);
    parties->addWidget(edOKDP, 3, 3);
    parties->addWidget(caption(paper, "lReason"), 7, 0);
    parties->addWidget(txtReason, 7, 1, 1, 3);
    page->addLayout(parties);

    auto *title = new QGridLayout;
    title->setHorizontalSpacing(8);
    auto *titleText = caption(paper, "lTitle");
    QFont bold = titleText->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    titleText->setFont(bold);
    title->addWidget(titleText, 0, 0, 2, 1, Qt::AlignVCenter);
    title->setColumnStretch(0, 1);
    title->addWidget(caption(paper, "lNum"), 0, 1, Qt::AlignCenter);
    title->addWidget(caption(paper, "lDocDate"), 0, 2, Qt::AlignCenter);
    title->addWidget(edNum, 1, 1);
    title->addWidget(edDocDate, 1, 2);
    edNum->setFixedWidth(140);
    edDocDate->setFixedWidth(140);
    page->addLayout(title);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(16);
    auto *left = new QGridLayout;
    left->setVerticalSpacing(4);
    left->setColumnStretch(1, 1);
    int row = 0;
    // Adds one line of caption, words, calculator and an optional closing caption. The row counter
    // is taken by reference and moved on, so calls in sequence stack downwards.
    const auto wordsRow = [&](QGridLayout *grid, int &at, const char *label, QLineEdit *words, TdnCalcEdit *calc,
                              const char *after) {
        grid->addWidget(caption(paper, label), at, 0);
        grid->addWidget(words, at, 1);
        grid->addWidget(calc, at, 2);
        if (after)
            grid->addWidget(caption(paper, after), at, 3);
        ++at;
    };
    wordsRow(left, row, "lAppx", edAppx, edAppxCalc, "lSheets");
    wordsRow(left, row, "lPlaceCount", edPlaceCount, edPlaceCountCalc, nullptr);
    wordsRow(left, row, "lNetto", edNetto, edNettoCalc, nullptr);
    wordsRow(left, row, "lBrutto", edBrutto, edBruttoCalc, nullptr);
    // From here each row is advanced by the row++ in its last widget; earlier widgets of the same
    // row must use plain row, or they would land on different lines.
    left->addWidget(caption(paper, "lSum"), row, 0, Qt::AlignTop);
    left->addWidget(lSumStr, row++, 1, 1, 3);
    left->addWidget(caption(paper, "lAllowed"), row, 0);
    left->addWidget(txtDir, row, 1);
    left->addWidget(lDirector, row++, 2, 1, 2);
    left->addWidget(caption(paper, "lBuh"), row, 0);
    left->addWidget(txtBuh, row++, 1, 1, 3);
    left->addWidget(caption(paper, "lShippedBy"), row, 0);
    left->addWidget(lcbShipper, row, 1);
    left->addWidget(lShipper, row++, 2, 1, 2);
    left->addWidget(lD1, row++, 1, 1, 3);
    // By now row is the first unused one: four lines of words and five more fill rows 0 to 8, so
    // row 9 takes the spare height and keeps the lines together at the top.
    left->setRowStretch(row, 1);

    auto *right = new QGridLayout;
    right->setVerticalSpacing(4);
    right->setColumnStretch(1, 1);
    // The counter starts again for the right grid, which ends with its stretch in row 6.
    row = 0;
    // The long caption of the attached papers stands above its fields.
    right->addWidget(caption(paper, "lAppx2"), row++, 0, 1, 4);
    right->addWidget(edAppx2, row, 0, 1, 2);
    right->addWidget(edAppx2Calc, row, 2);
    right->addWidget(caption(paper, "lSheets2"), row++, 3);
    right->addWidget(caption(paper, "lAttNum"), row, 0);
    right->addWidget(txtAttNum, row++, 1, 1, 3);
    right->addWidget(caption(paper, "lAttDate"), row, 0);
    right->addWidget(txtAttDate, row++, 1, 1, 3);
    right->addWidget(caption(paper, "lAtt"), row, 0);
    right->addWidget(edAtt, row++, 1, 1, 3);
    right->addWidget(lD2, row++, 1, 1, 3);
    right->setRowStretch(row, 1);
    // The halves keep their widths in the same ratio as the window is resized.
    lower->addLayout(left, 3);
    lower->addLayout(right, 2);
    page->addLayout(lower, 1);
    addBodyWidget(paper, 1);

    // Relies on the base dialog laying out panButtons with a QHBoxLayout; the cast does not check
    // it.
    auto *bar = static_cast<QHBoxLayout *>(panButtons->layout());
    bar->insertWidget(0, lCount);
    bar->insertWidget(1, edDocCount);
    // The spacing takes up an index of its own, which is why the check box goes in at 3.
    bar->insertSpacing(2, 12);
    bar->insertWidget(3, chbDefault);
    // The position of btnOK is looked up again for each insertion because the one before has
    // shifted it. The result reads Preview, Save, then the hidden OK.
    bar->insertWidget(bar->indexOf(btnOK), btnPreview);
    bar->insertWidget(bar->indexOf(btnOK), btnSave);

    // Tab goes down the paper as it reads: the title, the codes, the lower
    // left half, the lower right half, then the copies.
    QWidget *const order[]{edNum,       edDocDate,    edOKUD,        edOKDP,         edAppx,   edAppxCalc,
                           edPlaceCount, edPlaceCountCalc, edNetto, edNettoCalc, edBrutto, edBruttoCalc,
                           lcbShipper,  edAppx2,      edAppx2Calc,   edAtt,          edDocCount, chbDefault,
                           btnPreview,  btnSave,      btnCancel};
    // setTabOrder links one pair at a time, so the chain holds only when the pairs are set in
    // sequence, each starting from the widget that ended the previous one.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Wires the widgets so that a change by the user ends in setModified, while the same signals
// during SetID update dependent labels without marking anything.
void TfrmTorg12::connectInputs()
{
    connect(aSave, &QAction::triggered, this, [this] { runReporting(this, [this] { aSaveExecute(); }); });
    connect(aPreview, &QAction::triggered, this, [this] { runReporting(this, [this] { aPreviewExecute(); }); });
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(aHelp, &QAction::triggered, this, [this] { ShowHelpTopic(ClassName()); });
    // These handlers listen to textChanged, which setText emits as well. Words written by a
    // calculator therefore mark the form modified through the field they land in, and the
    // calculators need no call of their own.
    for (QLineEdit *line : {edOKUD, edOKDP, edNum, edAppx, edAppx2, edNetto, edBrutto, edAtt, edPlaceCount})
        connect(line, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                setModified();
        });
    connect(edDocCount, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool isNumber = false;
        const int count = text.toInt(&isNumber);
        // Setting the corrected number calls this handler again, and that inner call finds nothing
        // left to correct. Text that is no number, such as an empty field while the user retypes
        // it, is left alone.
        if (isNumber && count != Torg12DocCount(count))
            edDocCount->setText(QString::number(Torg12DocCount(count)));
        if (!m_loading)
            setModified();
    });
    connect(edDocDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // The date in words stands in both lower halves of the paper and follows the date field,
        // during loading too.
        lD1->setText(DateInWords(date));
        lD2->setText(lD1->text());
        if (!m_loading)
            setModified();
    });
    // Pairs each calculator with the field it writes to and the function that puts its number into
    // words. Both weights share one wording, and both sheet counts share another.
    const std::pair<TdnCalcEdit *, std::pair<QLineEdit *, std::optional<QString> (*)(const QString &)>> calcs[]{
        {edNettoCalc, {edNetto, Torg12WeightWords}},         {edBruttoCalc, {edBrutto, Torg12WeightWords}},
        {edPlaceCountCalc, {edPlaceCount, Torg12CountWords}}, {edAppxCalc, {edAppx, Torg12SheetWords}},
        {edAppx2Calc, {edAppx2, Torg12SheetWords}}};
    for (const auto &[calc, target] : calcs) {
        // The field pointer and the function are copied into the lambda, since calcs is a local
        // array that is gone by the time a signal arrives. When the function returns nothing, the
        // words already in the field stay.
        connect(calc, &QLineEdit::textChanged, this, [words = target.first, toWords = target.second](const QString &text) {
            if (const std::optional<QString> written = toWords(text))
                words->setText(*written);
        });
    }
    connect(lcbShipper, &TdnDBLookupCombo::OnChange, this, [this] {
        showShipper();
        if (!m_loading)
            setModified();
    });
    connect(txtShipEx, &TxLabelEx::itemClicked, this,
            [this](int line) { runReporting(this, [this, line] { partnerLineClicked(*kaShip, *txtShipEx, line); }); });
    connect(txtKAEx, &TxLabelEx::itemClicked, this,
            [this](int line) { runReporting(this, [this, line] { partnerLineClicked(*kaKA, *txtKAEx, line); }); });
}

// May run again later, for it rewrites texts without touching entered values. Each name listed
// must belong to a label made in buildLayout, because the result of findChild is used at once.
void TfrmTorg12::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    setWindowTitle(text("fmWaybill", "Torg12"));
    aCancel->setText(text("Common", "Cancel"));
    aSave->setText(text("Common", "Save"));
    aPreview->setText(text("fmPayDoc", "Preview"));
    lCount->setText(text("fmPayDoc", "DocCount"));
    chbDefault->setText(text("fmPayDoc", "SetDefault"));
    const QString hint = text("fmWaybill", "Torg12ShipHint");
    txtShipEx->setToolTip(hint);
    txtKAEx->setToolTip(hint);
    static const char *const captions[]{"lCodes",  "lOKUD",   "lOKDP",      "lShipEnt",  "lShipKA",    "lEnt",
                                        "lKA",     "lReason", "lTitle",     "lNum",      "lDocDate",   "lAppx",
                                        "lSheets", "lAppx2",  "lSheets2",   "lPlaceCount", "lNetto",   "lBrutto",
                                        "lSum",    "lBuh",    "lShippedBy", "lAllowed", "lAttNum",   "lAttDate",   "lAtt"};
    for (const char *name : captions)
        findChild<QLabel *>(QLatin1StringView(name))->setText(formText(name));
    // Four labels with names of their own share the single text lOKPO, so they cannot go through
    // the loop above, which uses the name as the key.
    for (const char *name : {"lShipEntOKPO", "lShipKAOKPO", "lEntOKPO", "lKAOKPO"})
        findChild<QLabel *>(QLatin1StringView(name))->setText(formText("lOKPO"));
    // The post above the director's name, until a chosen person names another.
    if (lDirector->text().isEmpty())
        lDirector->setText(text("fmKAgent", "Director"));
}

// The paper keeps its white: the form is a copy of a printed one.
void TfrmTorg12::LoadSkin()
{
    // Starts from the form's palette and changes the window colour alone. The frame needs
    // autoFillBackground as well, since a child widget does not otherwise paint its own
    // background.
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    findChild<QFrame *>(QStringLiteral("panPaper"))->setPalette(paper);
    findChild<QFrame *>(QStringLiteral("panPaper"))->setAutoFillBackground(true);
}

void TfrmTorg12::ActionListUpdate()
{
    // Saving needs a change and a document number; a number made of spaces counts as empty.
    aSave->setEnabled(!edNum->text().trimmed().isEmpty() && m_modified);
}

// Every change is one the save may be offered for at once.
void TfrmTorg12::setModified()
{
    m_modified = true;
    ActionListUpdate();
}

void TfrmTorg12::showEvent(QShowEvent *event)
{
    // Placement is restored on the first show alone, so hiding and showing the form again does not
    // undo a move or resize made in between.
    if (!m_placementRestored) {
        m_placementRestored = true;
        FormStorage.RestoreFormPlacement(*this);
    }
    TfrmBaseIntfDlg::showEvent(event);
}

// Accepting and rejecting a QDialog both pass through done(), so the placement is kept whichever
// way the user leaves.
void TfrmTorg12::done(int modalResult)
{
    FormStorage.SaveFormPlacement(*this);
    TfrmBaseIntfDlg::done(modalResult);
}

// Has to run before SetID: showShipper searches cdsPersons for the chosen person's post, and the
// persons are opened here.
bool TfrmTorg12::LoadTemplate()
{
    cdsPersons->setConnection(&Connection());
    cdsPersons->open();
    return ShowRep(frDoc, TemplateName, false, true);
}

void TfrmTorg12::SetID(int id)
{
    m_loading = true;
    // The guard ends the loading state even when a read throws; otherwise later edits would never
    // enable Save. On the normal path it runs after m_modified is cleared, so Save starts
    // disabled.
    const auto loaded = qScopeGuard([this] {
        m_loading = false;
        ActionListUpdate();
    });
    m_wbillid = id;
    m_shipEntId = 0;
    // The partners need their connection before readWaybill and readSaved load them.
    for (TvtKAgent *partner : {kaShip, kaKA, kaEnt})
        partner->SetRemoteServer(&Connection());
    // The order decides which value wins. The form code, for example, starts as the constructor's
    // constant, is replaced by the stored default if there is one, and then by the code saved with
    // this waybill.
    readDefaults();
    readWaybill(id, invoiceAccount(id));
    readSaved(id);
    // Set directly as well, because dateChanged is not emitted when the loaded date equals the one
    // already shown.
    lD1->setText(DateInWords(edDocDate->date()));
    lD2->setText(lD1->text());
    m_modified = false;
}

void TfrmTorg12::readDefaults()
{
    const auto defaults = OpenProvider(Connection(), QStringLiteral("pWBTorg12Params_Get"));
    if (!defaults->isEmpty()) {
        edOKUD->setText(defaults->fieldByName(u"okud")->asString());
        edOKDP->setText(defaults->fieldByName(u"okdp")->asString());
        edDocCount->setText(QString::number(defaults->fieldByName(u"doccount")->asInteger()));
    }
    // Covers both a stored count of 0 and text that is no number, since toInt() gives 0 for
    // either.
    if (edDocCount->text().toInt() == 0)
        edDocCount->setText(QStringLiteral("1"));
}

// The own bank account named by the invoice to the customer that the waybill
// ships, 0 when there is none.
int TfrmTorg12::invoiceAccount(int id)
{
    // Two steps: find the linked invoice, then read its header, whose defnum field is the account.
    // An invoice without a header gives 0, which readWaybill takes as no account to set.
    const int invoice = LinkedWaybillOf(Connection(), id, wtypeOf(DocKind::AccountOut));
    if (invoice <= 0)
        return 0;
    const auto header = OpenProvider(Connection(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), invoice}});
    return header->isEmpty() ? 0 : header->fieldByName(u"defnum")->asInteger();
}

void TfrmTorg12::readWaybill(int id, int account)
{
    const std::optional<WaybillOutHeader> stored = ReadWaybillOutHeader(Connection(), id);
    if (!stored)
        return;
    // Fills the form from the waybill as if nothing had been saved for it yet; readSaved then
    // replaces what the user changed earlier. Without a header nothing is touched.
    edNum->setText(stored->num);
    edDocDate->setDate(stored->ondate.date());
    m_consigneeId = stored->kaid;
    // Payer and consignee start as the same partner but in separate objects, so another address,
    // account or consignee can be chosen for one without altering the other.
    loadPartner(*kaKA, stored->kaid);
    loadPartner(*kaShip, stored->kaid);
    // With no data module the current enterprise counts as 0. It matters only for a waybill
    // without a positive entid: entid 7 loads 7, while a missing one or 0 loads the current
    // enterprise.
    const int current = dmData() ? dmData()->CurrentEnt().GetID() : 0;
    loadPartner(*kaEnt, stored->entid.value_or(0) > 0 ? *stored->entid : current);
    // Must come between loading the enterprise and showEnterprise, whose text includes the account
    // chosen at that moment.
    if (account > 0)
        kaEnt->SetAccountID(account);
    showEnterprise();
    showConsignee();
    showPayer();
    txtReason->setText(stored->reason);
    edAtt->setText(stored->received);
    txtAttNum->setText(stored->attnum);
    txtAttDate->setText(stored->attdate.isValid() ? DateInWords(stored->attdate) : QString());
    if (stored->personid)
        lcbShipper->SetKeyValue(*stored->personid);
    else
        clearShipper();
}

void TfrmTorg12::readSaved(int id)
{
    const auto saved = OpenProvider(Connection(), QStringLiteral("pWBTorg12_Get"), {{QStringLiteral("wbillid"), id}});
    if (saved->isEmpty())
        return;
    // The saved consignee may differ from the waybill's customer, so kaShip is loaded again. kaKA
    // keeps the partner from readWaybill and gets only its saved address and account below.
    m_consigneeId = saved->fieldByName(u"shipkaid")->asInteger();
    // Not shown or edited here: it is kept so that the next save writes the same id back.
    m_shipEntId = saved->fieldByName(u"shipentid")->asInteger();
    loadPartner(*kaShip, m_consigneeId);
    for (const auto &[partner, address, account] : {std::tuple{kaShip, u"shipkaaddrid", u"shipkaaccid"},
                                                    std::tuple{kaKA, u"kaaddrid", u"kaaccid"}}) {
        if (const auto addrid = integerOrNull(*saved, address))
            partner->SetAddressID(addrid->toInt());
        if (const auto accid = integerOrNull(*saved, account))
            partner->SetAccountID(accid->toInt());
    }
    // The lines are built from the address and account selected in each partner, so they are drawn
    // again after those are set.
    showConsignee();
    showPayer();
    const std::pair<QLineEdit *, QStringView> texts[]{
        {edNum, u"docnum"},   {edAppx, u"appx"},     {edAppx2, u"appx2"},   {edOKUD, u"okud"},
        {edOKDP, u"okdp"},    {edNetto, u"netto"},   {edBrutto, u"brutto"}, {edPlaceCount, u"placecount"},
        {edAtt, u"att"}};
    for (const auto &[line, field] : texts)
        line->setText(saved->fieldByName(field)->asString());
    edDocDate->setDate(saved->fieldByName(u"docdate")->asDateTime().date());
    if (const int shipper = saved->fieldByName(u"shipid")->asInteger(); shipper != 0)
        lcbShipper->SetKeyValue(shipper);
    else
        clearShipper();
}

void TfrmTorg12::loadPartner(TvtKAgent &partner, int kaid)
{
    // Has to be set before Load, as it tells the partner what to load; the form shows nothing from
    // contracts.
    partner.setLoadContracts(false);
    partner.Load(kaid);
}

// Rebuilds the lines and the code from the current state of kaShip. Call it after each change of
// the partner, its address or its account, for the label does not follow by itself.
void TfrmTorg12::showConsignee()
{
    txtShipEx->setCaptions(Torg12PartnerLines(kaShip->values(), kaShip->GetAddressText(),
                                              kaShip->GetAccountText(RussianRepLang)));
    txtShipKAOKPO->setText(kaShip->values().okpo);
}

void TfrmTorg12::showPayer()
{
    txtKAEx->setCaptions(
        Torg12PartnerLines(kaKA->values(), kaKA->GetAddressText(), kaKA->GetAccountText(RussianRepLang)));
    txtKAOKPO->setText(kaKA->values().okpo);
}

void TfrmTorg12::showEnterprise()
{
    const QString text =
        Torg12EnterpriseText(kaEnt->values(), kaEnt->GetAddressText(), kaEnt->GetAccountText(RussianRepLang));
    // The own enterprise appears twice on the paper, as shipper and as supplier, and both places
    // get the same text and code.
    txtShipEnt->setText(text);
    txtEnt->setText(text);
    txtShipEntOKPO->setText(kaEnt->values().okpo);
    txtEntOKPO->setText(kaEnt->values().okpo);
    txtDir->setText(kaEnt->values().director);
    txtBuh->setText(kaEnt->values().chiefAccountant);
}

// The chosen person's post beside the name; a director or chief accountant
// also names the signature above as theirs.
void TfrmTorg12::showShipper()
{
    // Without a chosen person, or with one not in the persons list, the post is blank and the
    // title above the director's name stays as it was.
    if (lcbShipper->KeyValue() <= 0 || !cdsPersons->locate(QStringLiteral("kaid"), {lcbShipper->KeyValue()})) {
        lShipper->clear();
        return;
    }
    lShipper->setText(cdsPersons->fieldByName(u"job")->asString());
    const TField *jobType = cdsPersons->fieldByName(u"jobtype");
    // Type 0 is the director and 1 the chief accountant; others leave lDirector unchanged. Null is
    // ruled out first so that a person without a type is not taken for type 0.
    if (!jobType->isNull() && jobType->asInteger() == 0)
        lDirector->setText(text("fmKAgent", "Director"));
    else if (!jobType->isNull() && jobType->asInteger() == 1)
        lDirector->setText(text("fmKAgent", "Buh"));
}

void TfrmTorg12::clearShipper()
{
    // Clears the post directly rather than counting on the combo to report a change. lDirector is
    // left as it is.
    lcbShipper->SetKeyValue(0);
    lShipper->clear();
}

void TfrmTorg12::partnerLineClicked(TvtKAgent &partner, TxLabelEx &label, int line)
{
    if (line == 0 && &partner == kaShip) {
        ShowModalRef(this, fkPartners, PartnersViewType, QStringLiteral("TfmKAgent"), m_onDate, m_consigneeId, 0);
    } else if (line == 1) {
        partner.NextAddress();
    } else if (line == 2 && label.Captions().size() == 3) {
        partner.NextAccount();
    }
    if (&partner == kaShip)
        showConsignee();
    else
        showPayer();
    setModified();
}

void TfrmTorg12::WMRefresh(int id, int refreshCode)
{
    // Other frame kinds and ids of 0 or less are ignored, so the consignee changes only on a real
    // choice from the partner list.
    if (refreshCode != fkPartners || id <= 0)
        return;
    runReporting(this, [this, id] {
        // The id is kept beside the partner because aSaveExecute stores m_consigneeId and the next
        // opening of the list starts from it.
        m_consigneeId = id;
        loadPartner(*kaShip, id);
        showConsignee();
        setModified();
    });
}

// In the form's fields 0 or less means nothing is chosen, while the stored row holds null for
// that: 5 stays 5, 0 becomes null.
QVariant TfrmTorg12::idOrNull(int id) const
{
    return id > 0 ? QVariant(id) : QVariant();
}

// The form's values replace those saved before, and the codes the defaults
// when asked, through the form's save plan: a failure keeps what was saved.
void TfrmTorg12::aSaveExecute()
{
    // A key counts only when the combo also shows a name, so a key with an empty text is saved as
    // null.
    const QVariant shipper = lcbShipper->KeyValue() > 0 && !lcbShipper->currentText().isEmpty()
                                 ? QVariant(lcbShipper->KeyValue())
                                 : QVariant();
    // Values are taken from the widgets as they stand. The date is stored with midnight as its
    // time, which is what QDateTime makes of a valid date with an empty QTime. Default codes and
    // the copy count travel along, with keepsDefaults telling whether the user asked to keep them.
    const Torg12Values values{
        .wbillid = m_wbillid,
        .form = {{QStringLiteral("docnum"), edNum->text()},
                 {QStringLiteral("okud"), edOKUD->text()},
                 {QStringLiteral("docdate"), QDateTime(edDocDate->date(), QTime())},
                 {QStringLiteral("okdp"), edOKDP->text()},
                 {QStringLiteral("appx"), edAppx->text()},
                 {QStringLiteral("appx2"), edAppx2->text()},
                 {QStringLiteral("netto"), edNetto->text()},
                 {QStringLiteral("brutto"), edBrutto->text()},
                 {QStringLiteral("att"), edAtt->text()},
                 {QStringLiteral("placecount"), edPlaceCount->text()},
                 {QStringLiteral("shipkaid"), idOrNull(m_consigneeId)},
                 {QStringLiteral("shipentid"), idOrNull(m_shipEntId)},
                 {QStringLiteral("shipid"), shipper},
                 {QStringLiteral("dirid"), QVariant()},
                 {QStringLiteral("buhid"), QVariant()},
                 {QStringLiteral("shipkaaddrid"), idOrNull(kaShip->AddrID())},
                 {QStringLiteral("shipkaaccid"), idOrNull(kaShip->AccID())},
                 {QStringLiteral("kaaddrid"), idOrNull(kaKA->AddrID())},
                 {QStringLiteral("kaaccid"), idOrNull(kaKA->AccID())}},
        .keepsDefaults = chbDefault->isChecked(),
        .okud = edOKUD->text(),
        .okdp = edOKDP->text(),
        .doccount = Torg12DocCount(edDocCount->text().toInt())};
    const BusyCursor busy;
    // If run() throws, the lines below are skipped: the form stays open and still counts as
    // modified, so the user can try again.
    Torg12Save(Connection(), values).run();
    m_modified = false;
    aOK->trigger();
}

void TfrmTorg12::aPreviewExecute()
{
    // Puts the positions back on the first record before the report starts to walk them.
    mdReport.first();
    PreviewReport(frDoc);
}

std::optional<QVariant> TfrmTorg12::frDocGetValue(const QString &name) const
{
    // Template names may come in any case, while the table's keys are written in lower case:
    // "DocNum" is looked up as "docnum". New keys must be lower case too.
    const QString lower = name.toLower();
    // Position values are tried first, so a name known there hides an entry of the same name
    // below.
    if (std::optional<QVariant> position = Torg12PositionValue(mdReport, lower))
        return position;
    const QDate date = edDocDate->date();
    // The table holds functions rather than values, so only the one asked for is evaluated. An
    // unknown name gives nothing, which differs from a known name whose text is empty.
    const QHash<QString, std::function<QVariant()>> values{
        {QStringLiteral("docnum"), [this] { return edNum->text(); }},
        {QStringLiteral("docdate"), [date] { return date.toString(QStringLiteral("dd.MM.yyyy")); }},
        {QStringLiteral("date_str"), [date] { return DateInWords(date); }},
        {QStringLiteral("ent"), [this] { return txtEnt->text(); }},
        {QStringLiteral("shipent"), [this] { return txtShipEnt->text(); }},
        {QStringLiteral("ka"), [this] { return joinedLines(*txtKAEx); }},
        {QStringLiteral("shipka"), [this] { return joinedLines(*txtShipEx); }},
        {QStringLiteral("entokpo"), [this] { return txtEntOKPO->text(); }},
        {QStringLiteral("shipentokpo"), [this] { return txtShipEntOKPO->text(); }},
        {QStringLiteral("kaokpo"), [this] { return txtKAOKPO->text(); }},
        {QStringLiteral("shipkaokpo"), [this] { return txtShipKAOKPO->text(); }},
        {QStringLiteral("okud"), [this] { return edOKUD->text(); }},
        {QStringLiteral("okdp"), [this] { return edOKDP->text(); }},
        {QStringLiteral("reason"), [this] { return txtReason->text(); }},
        {QStringLiteral("attnum"), [this] { return txtAttNum->text(); }},
        {QStringLiteral("attdate"), [this] { return txtAttDate->text(); }},
        {QStringLiteral("att"), [this] { return edAtt->text(); }},
        {QStringLiteral("placecount"), [this] { return edPlaceCount->text(); }},
        {QStringLiteral("netto"), [this] { return edNetto->text(); }},
        {QStringLiteral("brutto"), [this] { return edBrutto->text(); }},
        {QStringLiteral("appx"), [this] { return edAppx->text(); }},
        {QStringLiteral("appx2"), [this] { return edAppx2->text(); }},
        {QStringLiteral("poscountstr"), [this] { return PropisRus(mdReport.recordCount(), rgMasculine, false).trimmed(); }},
        {QStringLiteral("propis"), [this] { return lSumStr->text(); }},
        {QStringLiteral("director"), [this] { return txtDir->text(); }},
        {QStringLiteral("buh"), [this] { return txtBuh->text(); }},
        {QStringLiteral("shipper"), [this] { return lcbShipper->KeyValue() > 0 ? lcbShipper->currentText() : QString(); }},
        {QStringLiteral("shipperjob"), [this] { return lShipper->text(); }},
        {QStringLiteral("directorjob"), [this] { return lDirector->text(); }},
    };
    const auto found = values.constFind(lower);
    return found == values.constEnd() ? std::nullopt : std::optional<QVariant>((*found)());
}

bool ShowWBTorg12(TdnSocketConnection &connection, int wbillid)
{
    // The stored waybill is read before any form is built, because its total in words and its
    // positions come from this print object and not from SetID.
    const std::unique_ptr<WaybillOutPrint> print =
        ReadStoredWaybillOutPrint(connection, wbillid, {}, WaybillOutForm::Torg12);
    if (!print)
        return false;
    TfrmTorg12 form;
    form.setConnection(&connection);
    // The connection is already set here, and the persons opened by this call are needed by SetID
    // below.
    if (!form.LoadTemplate())
        return false;
    form.SetOnDate(QDateTime::currentDateTime());
    form.SetID(wbillid);
    // The total is shown in a label the user cannot edit, and the template's propis variable reads
    // it back from there. A missing value leaves it blank.
    form.lSumStr->setText(print->value(QStringLiteral("propis")).value_or(QVariant()).toString());
    // The form gets its own copy of the positions, which its report was bound to in the
    // constructor.
    CopyPositions(print->mdReport, form.mdReport, {});
    form.mdReport.first();
    // The result says that the form was shown, not that anything was saved: closing it with Cancel
    // also returns true.
    RunModal(form);
    return true;
}
