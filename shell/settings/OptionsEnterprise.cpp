/*
 * Runs three settings sections: the enterprise's requisites, its logo and the switches of the
 * operation log. In each, load fills the section from an OptionsState and store copies it back, so
 * an edit reaches the state only through store. Between the two the logo lives as bytes in m_logo,
 * with a single undo copy beside it, not in a control. Check box handlers that hide or enable
 * dependent controls are also called by load itself, because toggled is silent when the loaded
 * value equals the one already shown.
 */
#include "shell/settings/OptionsEnterprise.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "kit/widgets/FileChoice.h"
#include "shell/settings/OptionsState.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The box and caption key of each table of OperLogTables(), in its order.
const std::pair<const char *, const char *> operLogBoxes[] = {
    {"chbWB", "WB"},           {"chbPayDoc", "PayDoc"},        {"chbTax", "Tax"},
    {"chbMat", "Mat"},         {"chbKA", "KA"},                {"chbCurrency", "Currency"},
    {"chbBanks", "Banks"},     {"chbMeasures", "Measures"},    {"chbWHouses", "WHouses"},
    {"chbAccTypes", "AccTypes"}, {"chbCountries", "Countries"}, {"chbMatGroups", "MatGroups"},
    {"chbPriceTypes", "PriceTypes"}};

// The picture of a file as bitmap bytes; empty when it is not a picture.
QByteArray readPicture(const QString &fileName)
{
    // A missing file has size 0 and passes this test; it then fails in the reader and also ends as
    // an empty result.
    if (QFileInfo(fileName).size() > TOptLogo::MaxFileSize)
        return {};
    QImageReader reader(fileName);
    // The limit counts megabytes of the decoded image, since a small compressed file can unpack to
    // far more than its size: 4096 by 4096 pixels at 4 bytes take 64 MB. It is static in
    // QImageReader, so it stays in force for later readers in the process too.
    reader.setAllocationLimit(64);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Whatever format was read, the logo is kept as BMP bytes. A failed save gives an empty array,
    // which LoadLogoFile treats like an unreadable picture.
    return image.save(&buffer, "BMP") ? bytes : QByteArray();
}

} // namespace

// ---- Requisites

TOptEnterprise::TOptEnterprise(QWidget *parent)
    : OptionsSection(QStringLiteral("gbEnt"), QStringLiteral("Ent"), parent),
      edEntName(addEdit(QStringLiteral("edEntName"), 0, 1)),
      memFullName(addMemo(QStringLiteral("memFullName"), 1)),
      memEntAddr(addMemo(QStringLiteral("memEntAddr"), 2)),
      edEntPhone(addEdit(QStringLiteral("edEntPhone"), 3, 1)),
      edEntINN(addEdit(QStringLiteral("edEntINN"), 4, 1)),
      edKPP(addEdit(QStringLiteral("edKPP"), 5, 1)),
      edEntOKPO(addEdit(QStringLiteral("edEntOKPO"), 6, 1)),
      edEntCertNum(addEdit(QStringLiteral("edEntCertNum"), 7, 1)),
      chbNDSPayer(addCheck(QStringLiteral("chbNDSPayer"), 8, 0, 4)),
      chbMultiCurrency(addCheck(QStringLiteral("chbMultiCurrency"), 9, 0, 4))
{
    // A label's index here is its grid row, so the order must match the rows of the fields above:
    // lEntINN at index 4 stands beside edEntINN in row 4.
    const char *labels[] = {"lEntName", "lFullName", "lEntAddr", "lEntPhone", "lEntINN", "lKPP", "lEntOKPO", "lEntCertNum"};
    for (int row = 0; row < int(std::size(labels)); ++row)
        addLabel(QString::fromLatin1(labels[row]), row, 0);
    connect(chbNDSPayer, &QCheckBox::toggled, this, &TOptEnterprise::chbNDSPayerClick);
}

QPlainTextEdit *TOptEnterprise::addMemo(const QString &name, int row)
{
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(name);
    memo->setFixedHeight(48);
    grid()->addWidget(memo, row, 1, 1, 3);
    // setPlainText in load emits textChanged as well. The focus test tells typing from such
    // filling, so loading a memo that lacks the focus reports no change.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (memo->hasFocus())
            emit changed();
    });
    return memo;
}

void TOptEnterprise::SetCaptions()
{
    OptionsSection::SetCaptions();
    const std::pair<const char *, const char *> labels[] = {
        {"lEntName", "Name"}, {"lFullName", "FullName"}, {"lEntAddr", "Addr"},   {"lEntPhone", "Phone"},
        {"lEntINN", "INN"},   {"lKPP", "KPP"},           {"lEntOKPO", "OKPO"},   {"lEntCertNum", "CertNum"}};
    for (const auto &[label, key] : labels)
        setCaption(QString::fromLatin1(label), labelText(QString::fromLatin1(key)));
    chbNDSPayer->setText(text(QStringLiteral("NDSPayer")));
    chbMultiCurrency->setText(text(QStringLiteral("MultiCurrency")));
}

// Only visibility changes: hidden fields keep their text and store still writes it, so clearing
// the box and checking it again loses nothing. The names must match those in the constructor, as
// the pointers found are used directly.
void TOptEnterprise::chbNDSPayerClick()
{
    const bool payer = chbNDSPayer->isChecked();
    for (const char *name : {"lEntINN", "edEntINN", "lEntCertNum", "edEntCertNum"})
        findChild<QWidget *>(QString::fromLatin1(name))->setVisible(payer);
}

void TOptEnterprise::load(const OptionsState &state)
{
    const EnterpriseParams &ent = state.enterprise;
    edEntName->setText(ent.name);
    memFullName->setPlainText(ent.fullName);
    memEntAddr->setPlainText(ent.addr);
    edEntPhone->setText(ent.phone);
    edEntINN->setText(ent.inn);
    edKPP->setText(ent.kpp);
    edEntOKPO->setText(ent.okpo);
    edEntCertNum->setText(ent.certNum);
    chbNDSPayer->setChecked(ent.ndsPayer);
    chbMultiCurrency->setChecked(state.profile.OptMultiCurrency);
    chbNDSPayerClick();
}

void TOptEnterprise::store(OptionsState &state) const
{
    EnterpriseParams &ent = state.enterprise;
    ent.name = edEntName->text();
    ent.fullName = memFullName->toPlainText();
    ent.addr = memEntAddr->toPlainText();
    ent.phone = edEntPhone->text();
    ent.inn = edEntINN->text();
    ent.kpp = edKPP->text();
    ent.okpo = edEntOKPO->text();
    ent.certNum = edEntCertNum->text();
    ent.ndsPayer = chbNDSPayer->isChecked();
    state.profile.OptMultiCurrency = chbMultiCurrency->isChecked();
}

// ---- Logo

TOptLogo::TOptLogo(QWidget *parent)
    : OptionsSection(QStringLiteral("gbLogo"), QStringLiteral("Logo"), parent),
      imgLogo(new QLabel(this)),
      lLogoText(addLabel(QStringLiteral("lLogoText"), 0, 0)),
      btnLogo(new QPushButton(this)),
      btnClear(new QPushButton(this)),
      btnUndo(new QPushButton(this))
{
    // addLabel has already placed the label in one cell; it is taken out and added again across
    // four columns to give the wrapped text the full width.
    grid()->removeWidget(lLogoText);
    grid()->addWidget(lLogoText, 0, 0, 1, 4);
    lLogoText->setWordWrap(true);
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("imgBevel"));
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setMinimumSize(120, 80);
    auto *bevelLayout = new QHBoxLayout(bevel);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    bevelLayout->addWidget(imgLogo);
    grid()->addWidget(bevel, 1, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    const std::pair<QPushButton *, const char *> named[] = {{btnLogo, "btnLogo"}, {btnClear, "btnClear"}, {btnUndo, "btnUndo"}};
    for (const auto &[button, name] : named) {
        button->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    grid()->addLayout(buttons, 2, 0, 1, 4);
    connect(btnLogo, &QPushButton::clicked, this, &TOptLogo::btnLogoClick);
    connect(btnClear, &QPushButton::clicked, this, &TOptLogo::btnClearClick);
    connect(btnUndo, &QPushButton::clicked, this, &TOptLogo::btnUndoClick);
}

void TOptLogo::SetCaptions()
{
    OptionsSection::SetCaptions();
    lLogoText->setText(text(QStringLiteral("LogoText")));
    btnLogo->setText(text(QStringLiteral("LogoLoad")));
    btnClear->setText(text(QStringLiteral("LogoClear")));
    btnUndo->setText(text(QStringLiteral("LogoUndo")));
}

void TOptLogo::load(const OptionsState &state)
{
    m_logo = state.enterprise.logo;
    // Dropping the copy keeps Undo from bringing back a logo that belongs to the state loaded
    // before.
    m_undo.clear();
    m_canUndo = false;
    showLogo();
}

void TOptLogo::store(OptionsState &state) const
{
    state.enterprise.logo = m_logo;
}

bool TOptLogo::LoadLogoFile(const QString &fileName)
{
    const QByteArray picture = readPicture(fileName);
    if (picture.isEmpty()) {
        ShowMessageDlg(text(QStringLiteral("LogoLoadError")) + u'\n' + fileName, mdkError, mdbOk);
        return false;
    }
    setLogo(picture);
    return true;
}

void TOptLogo::btnLogoClick()
{
    const QString fileName =
        ChooseFileToOpen(this, QString(), QString(), QStringLiteral("Windows Bitmap (*.bmp)"));
    if (!fileName.isEmpty())
        LoadLogoFile(fileName);
}

void TOptLogo::btnClearClick()
{
    setLogo({});
}

// The logo that Undo replaces is not kept, so there is no redo. After loading B over A and then C
// over B, one undo gives B, and A is gone.
void TOptLogo::btnUndoClick()
{
    if (!m_canUndo)
        return;
    m_logo = m_undo;
    m_canUndo = false;
    showLogo();
    emit changed();
}

void TOptLogo::setLogo(const QByteArray &logo)
{
    // The old bytes must be saved before m_logo is overwritten. Clearing passes through here with
    // an empty array, so a cleared logo can be restored too.
    m_undo = m_logo;
    m_canUndo = true;
    m_logo = logo;
    showLogo();
    emit changed();
}

// An empty array decodes to a null image, which blanks the label and disables Clear. Undo goes by
// m_canUndo rather than by the content of m_undo, because the logo before may itself have been
// empty.
void TOptLogo::showLogo()
{
    const QImage picture = QImage::fromData(m_logo);
    imgLogo->setPixmap(QPixmap::fromImage(picture));
    btnClear->setEnabled(!picture.isNull());
    btnUndo->setEnabled(m_canUndo);
}

// ---- Operation log

TOptOperLog::TOptOperLog(QWidget *parent)
    : OptionsSection(QStringLiteral("gbOperLog"), QStringLiteral("OperLog"), parent),
      chbOperLog(addCheck(QStringLiteral("chbOperLog"), 0, 0, 4))
{
    // Row 0 holds the main switch, so a table in row n takes entry n - 1 of operLogBoxes: the
    // first table gets chbWB in row 1. The array must follow the order of OperLogTables() and have
    // an entry for each of its tables.
    int row = 1;
    for (const QString &table : OperLogTables()) {
        QCheckBox *box = addCheck(QString::fromLatin1(operLogBoxes[row - 1].first), row, 0, 4);
        box->setContentsMargins(20, 0, 0, 0);
        tableBoxes.insert(table, box);
        ++row;
    }
    connect(chbOperLog, &QCheckBox::toggled, this, &TOptOperLog::chbOperLogClick);
}

void TOptOperLog::SetCaptions()
{
    OptionsSection::SetCaptions();
    chbOperLog->setText(text(QStringLiteral("EnOperLog")));
    for (const auto &[box, key] : operLogBoxes)
        setCaption(QString::fromLatin1(box), text(QString::fromLatin1(key)));
}

// Switching the log off greys the table boxes but keeps their checks, and store writes them
// regardless, so the choice per table survives.
void TOptOperLog::chbOperLogClick()
{
    for (QCheckBox *box : std::as_const(tableBoxes))
        box->setEnabled(chbOperLog->isChecked());
}

void TOptOperLog::load(const OptionsState &state)
{
    for (auto box = tableBoxes.cbegin(); box != tableBoxes.cend(); ++box)
        box.value()->setChecked(state.operLog.value(box.key()));
    chbOperLog->setChecked(state.operLogOn);
    chbOperLogClick();
    // A disabled parent overrides the boxes that chbOperLogClick has just enabled. For user IDs
    // other than 0, store therefore hands back the switches as they were loaded.
    setEnabled(state.profile.UserID == 0);
}

void TOptOperLog::store(OptionsState &state) const
{
    state.operLogOn = chbOperLog->isChecked();
    for (auto box = tableBoxes.cbegin(); box != tableBoxes.cend(); ++box)
        state.operLog[box.key()] = box.value()->isChecked();
}
